#pragma once

// For tests of what a user may and may not do: runs an action without root's
// rights, as the unprivileged user "nobody" (its group "nogroup", and the
// supplementary groups given), so that the files' own permissions decide.
// When the tests do not run as root, the action runs as the user they run as.
// Header-only; Qt Tests include it too.

#include <algorithm>
#include <cstddef>
#include <vector>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Runs `action` in this process as `user` of group `group` (its effective
// ids), with `groups` as its supplementary groups, then gives root back.
// False, with nothing run, when the user cannot be taken on. When the tests
// do not run as root, the action runs as the user they run as.
template <typename Action>
[[nodiscard]] bool AsUser(uid_t user, gid_t group, Action action, const std::vector<gid_t>& groups = {})
{
    if (geteuid() != 0) {
        action();
        return true;
    }
    const int rootGroupCount = getgroups(0, nullptr);
    std::vector<gid_t> rootGroups(static_cast<std::size_t>(std::max(rootGroupCount, 0)));
    if (rootGroupCount < 0 || getgroups(rootGroupCount, rootGroups.data()) != rootGroupCount)
        return false;
    if (setgroups(groups.size(), groups.data()) != 0 || setegid(group) != 0 || seteuid(user) != 0) {
        seteuid(0);
        setegid(0);
        setgroups(rootGroups.size(), rootGroups.data());
        return false;
    }
    action();
    return seteuid(0) == 0 && setegid(0) == 0 && setgroups(rootGroups.size(), rootGroups.data()) == 0;
}

// Runs `action` as the unprivileged user with `groups` as its supplementary
// groups, then gives root back. False, with nothing run, when that user
// cannot be taken on.
template <typename Action>
[[nodiscard]] bool AsUnprivilegedUser(Action action, const std::vector<gid_t>& groups = {})
{
    return AsUser(kUnprivilegedUser, kUnprivilegedGroup, action, groups);
}
