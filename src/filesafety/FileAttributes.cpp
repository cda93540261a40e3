#include "filesafety/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The attribute names that `list` (a call of the listxattr kind that takes
// a buffer and its size) gives; none where the file system keeps none.
template <class List>
std::optional<std::vector<std::string>> AttributeNames(List list)
{
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t listed = list(names.data(), names.size());
        if (listed < 0 && errno == ERANGE)
            continue; // an attribute came meanwhile
        if (listed < 0)
            return std::nullopt;
        std::vector<std::string> result;
        for (std::string_view rest(names.data(), static_cast<std::size_t>(listed)); !rest.empty();) {
            const std::size_t end = rest.find('\0');
            result.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        return result;
    }
}

bool GiveExtendedAttributesOf(const std::string& from, int to)
{
    const auto wanted = AttributeNames([&](char* names, std::size_t size) {
        return ::llistxattr(from.c_str(), names, size);
    });
    const auto present = AttributeNames([&](char* names, std::size_t size) {
        return ::flistxattr(to, names, size);
    });
    if (!wanted || !present)
        return false;
    for (const std::string& name : *present)
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : *wanted) {
        const std::optional<std::string> value = ExtendedAttribute(from, name);
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// The value that `get` (a getxattr of one attribute) gives; nothing when
// there is none or it cannot be read.
template <class Get>
std::optional<std::string> AttributeValue(Get get)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue; // it grew meanwhile
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

} // namespace

std::optional<std::string> ExtendedAttribute(const std::string& path, const std::string& name)
{
    return AttributeValue([&](void* value, std::size_t size) {
        return ::lgetxattr(path.c_str(), name.c_str(), value, size);
    });
}

std::optional<std::string> ExtendedAttribute(int fd, const std::string& name)
{
    return AttributeValue(
        [&](void* value, std::size_t size) { return ::fgetxattr(fd, name.c_str(), value, size); });
}

bool GiveAttributesOf(const std::string& from, const struct stat& info, int to)
{
    // The owner first: a change of owner takes away the set-user-ID and
    // set-group-ID bits and file capabilities, which the rest gives back.
    return ::fchown(to, info.st_uid, info.st_gid) == 0 && GiveExtendedAttributesOf(from, to)
        && ::fchmod(to, info.st_mode & 07777) == 0;
}
