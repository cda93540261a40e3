#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// Who may do what with a file, by its permission bits and its POSIX ACL
// (Linux keeps it as the attribute "system.posix_acl_access"), the way the
// system decides it.

// Whether the effective user may write the file or folder at `path` (its
// status `info`). The system lets root write anything; a file or folder
// that grants nobody write is still taken as write-protected then, as
// root's own tools do. errno tells why not.
bool EffectiveUserMayWrite(const std::string& path, const struct stat& info);

// One entry of an ACL: its tag, its permission bits and the user or group it
// names (for the tags that name one).
struct AccessListEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id = 0xFFFFFFFF;
};

// Who may write one open file by its permissions: root, its owner (who may
// change them), or a user whom its permission bits or ACL grant write. A
// user's groups are those that the user database gives it (its own and its
// supplementary groups), as a login gets them. The permissions are read
// once; each user is decided once, and the user database is asked only when
// the file grants write to somebody besides its owner.
class WriteAccess {
public:
    // Of the open file `fd` (status `info`).
    WriteAccess(int fd, const struct stat& info);
    bool MayWrite(uid_t user);

private:
    struct stat m_info;
    std::vector<AccessListEntry> m_entries;
    bool m_othersMayWrite;
    std::map<uid_t, bool> m_decided;
};

// Gives `copy`, a file the effective user made to hold the bytes of the open
// file `fd` (status `info`), the file's group and read access for those
// whom the file grants read: the file's owner (by a named entry of an ACL
// when she is not the copy's maker), the users and groups its ACL names,
// its group and others, as far as they may read it. Nobody but the maker
// may write the copy. Best effort: where the user may not give the file's
// group, or the file system keeps no ACLs, fewer may read the copy.
void GiveReadAccessOf(int fd, const struct stat& info, int copy);
