#pragma once

// For tests of who may read what a save leaves beside a project "p.opf":
// people of several users and groups, and each file beside the project
// opened as each of them, against the project. Needs root to act as those
// users. Header-only.

#include "support/KilledWrites.h"
#include "support/UnprivilegedUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The project's group, a group of its owner's own, and one of somebody in
// no group of the project.
constexpr gid_t kProjectGroup = 64101;
constexpr gid_t kOwnersGroup = 64102;
constexpr gid_t kOutsidersGroup = 64103;

struct Person {
    const char* name;
    uid_t user;
    gid_t group;
    std::vector<gid_t> groups;
};

// The project's owner (`inGroup`: a member of the project's group too),
// nobody and another user, each a member of the project's group and of
// nogroup, somebody in no group of the project, and a member of the owner's
// own group who is in no group of the project either.
inline Person ProjectOwner(bool inGroup)
{
    return {"owner", kOwner, kOwnersGroup,
        inGroup ? std::vector<gid_t>{kOwnersGroup, kProjectGroup} : std::vector<gid_t>{kOwnersGroup}};
}
inline const Person kNobody{"nobody, a member", kUnprivilegedUser, kUnprivilegedGroup, {kProjectGroup}};
inline const Person kMember{"another member", kStranger, kUnprivilegedGroup, {kProjectGroup}};
inline const Person kOutsider{"outsider", 64104, kOutsidersGroup, {kOutsidersGroup}};
inline const Person kOwnersGroupMate{"member of the owner's group", 64105, kOwnersGroup, {kOwnersGroup}};
inline const Person kRoot{"root", 0, 0, {}};

inline bool MayOpen(const Person& person, const std::string& path)
{
    bool opened = false;
    const bool ran = AsUser(
        person.user, person.group,
        [&] {
            const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            opened = fd >= 0;
            if (fd >= 0)
                close(fd);
        },
        person.groups);
    return ran && opened;
}

// The files a save made beside the project in `folder`: the new file, the
// copy of the old bytes (while it is made too), the record, and with
// `locks` the lock files.
inline std::vector<std::string> MadeBeside(const std::string& folder, bool locks)
{
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("p.opf.tmp") && (locks || !name.ends_with(".lock")))
            made.push_back(entry.path().string());
    }
    return made;
}

// Fails the test for each file beside the project in `folder` that somebody
// may open who may not open the project, or, once it holds bytes (a lock
// file once it has its name), the other way round: a file is private to its
// maker until it is given its readers, and only then gets its bytes. Where
// the file system keeps no ACLs (`aclsKept` false) the mode of a file whose
// owner or group is not the project's cannot say who else reads: it may
// only let fewer read, and only that is checked of it; so it is of
// `mayReadFewer`, whom no ACL can let in exactly.
inline void ExpectReadersOfTheProject(const std::string& folder, const std::vector<Person>& people,
                                      bool locks = false, bool aclsKept = true,
                                      const std::vector<Person>& mayReadFewer = {})
{
    const std::string project = folder + "/p.opf";
    struct stat projectInfo {};
    if (lstat(project.c_str(), &projectInfo) != 0)
        return;
    for (const std::string& file : MadeBeside(folder, locks)) {
        struct stat info {};
        if (lstat(file.c_str(), &info) != 0)
            continue; // gone since the listing
        const bool given = info.st_size > 0 || file.ends_with(".lock");
        const bool sayable = aclsKept || (info.st_uid == projectInfo.st_uid && info.st_gid == projectInfo.st_gid);
        for (const std::vector<Person>* group : {&people, &mayReadFewer})
            for (const Person& person : *group) {
                const bool readsProject = MayOpen(person, project);
                const bool readsFile = MayOpen(person, file);
                const bool exact = sayable && group == &people;
                EXPECT_TRUE(readsProject || !readsFile) << person.name << " reads " << file;
                EXPECT_TRUE(readsFile || !readsProject || !given || !exact) << person.name << " may not read " << file;
            }
    }
}

// A save of `bytes` to `path` as `saver`, run in the calling child.
inline int SaveAs(const Person& saver, const std::string& path, const std::string& bytes)
{
    if (saver.user != 0
        && (setgroups(saver.groups.size(), saver.groups.data()) != 0 || setgid(saver.group) != 0
            || setuid(saver.user) != 0))
        return 125;
    return WriteFileAtomically(path, bytes) ? 0 : 1;
}

// Makes `folder` anew, sticky and open to all, holding a project "p.opf" of
// two names (so saved in place) with `old`, of `owner` and `group`, of
// `mode` and of setfacl's entries `acl` (or none). With `other`,
// the owner's save is then killed once its copy is made and another program
// puts `other` in the file: the copy stays, and every later save in place
// leaves a record too.
inline bool SharedProject(const std::string& folder, const Person& owner, mode_t mode, const char* acl,
                          const std::string& old, const std::string* other, gid_t group = kProjectGroup)
{
    const std::string path = folder + "/p.opf";
    std::filesystem::remove_all(folder);
    if (mkdir(folder.c_str(), 01777) != 0 || chmod(folder.c_str(), 01777) != 0 || !PutBytes(path, old)
        || link(path.c_str(), (folder + "/link").c_str()) != 0 || chown(path.c_str(), owner.user, group) != 0
        || chmod(path.c_str(), mode) != 0
        || (acl && std::system(("setfacl -m '" + std::string(acl) + "' '" + path + "'").c_str()) != 0))
        return false;
    return !other
        || (LimitedSave(owner.user, owner.group, path, std::string(old.size() + (64 << 10), 'k'),
                        old.size() + 16384, true)
                == kKilled
            && PutBytes(path, *other, O_TRUNC) && CopiesIn(folder).size() == 1);
}
