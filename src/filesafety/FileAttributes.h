#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

// Gives the open file `to` all that the file at `from` (no symbolic link;
// `info` its status) has besides its bytes: its owner and group, its
// permissions and its extended attributes, a POSIX ACL among them (Linux
// keeps it as the attribute "system.posix_acl_access"). An attribute that
// `to` has and `from` lacks, such as an ACL taken from the folder's default
// one, is taken away. False when any of them cannot be given: the user may
// not give that owner or group, or the file system refuses an attribute.
bool GiveAttributesOf(const std::string& from, const struct stat& info, int to);

// The value of the extended attribute `name` of the file at `path` (no
// symbolic link followed); nothing when it has none or it cannot be read.
std::optional<std::string> ExtendedAttribute(const std::string& path, const std::string& name);
// The same of the open file `fd`.
std::optional<std::string> ExtendedAttribute(int fd, const std::string& name);
