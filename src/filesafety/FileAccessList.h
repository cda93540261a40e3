#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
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

    // Whether nobody may open the file at `path` (its status `info`, no
    // link followed) for writing who may not write this one, nor for
    // reading who may neither read nor write this one: each user that an
    // entry of its permissions or ACL lets open it may do so here, each
    // group's members may (by a group entry here that grants it, or, for a
    // group named nowhere here, as others may where every group entry here
    // grants it too; with every user and group that an entry here denies it
    // named there too), and others only where everybody not named here may.
    // Its owner is not judged here.
    bool OpensNoWiderThanThisFile(const std::string& path, const struct stat& info);

    // Gives `fd`, an empty lock file that the effective user made beside
    // this one, the permissions (an ACL where there is more to say than its
    // mode can) that let exactly those open it to read and to write whom
    // this file's entries let write, and to read alone those whom they let
    // only read: its maker, this file's owner by a named entry, each user
    // and group this file names as they may use it, its group (the file
    // gets this file's group where the maker may give it; another group
    // gets what others get, where that is what each of its members gets
    // here) and others likewise. Best effort: where the file system keeps no
    // ACLs, fewer may open it.
    void GiveLockFileAccess(int fd);

private:
    // Whether a group entry here lets `group` do one of `wanted`.
    bool GroupMay(gid_t group, std::uint16_t wanted) const;
    // Whether every member of `group`, which no group entry here names, may
    // do one of `wanted` but for the users named here: as others may, and
    // as each group entry here lets.
    bool MembersMayAsOthers(gid_t group, std::uint16_t wanted) const;
    bool UserMay(uid_t user, std::uint16_t wanted);

    struct stat m_info;
    std::vector<AccessListEntry> m_entries;
    std::map<std::pair<uid_t, std::uint16_t>, bool> m_decided;
};

// Gives `copy`, a file the effective user made to hold the bytes of the open
// file `fd` (status `info`), or a record of it, read access for exactly
// those whom the file grants read: the file's owner (by a named entry of an
// ACL when she is not the copy's maker), each user and group its ACL names,
// with or without read, its group (named where the maker may not give the
// copy that group; the copy's own group then grants its members what the
// file grants them as others, where no group entry of the file denies it,
// else nothing) and others.
// Nobody but the maker may write the copy. Where the file system keeps no
// ACLs, the permission bits grant nobody more than the file does, and may
// grant fewer.
void GiveReadAccessOf(int fd, const struct stat& info, int copy);
