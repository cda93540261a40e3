// What a write keeps of the file it replaces besides its bytes: everything a
// user or another program may rely on, whoever saves it.

#include "filesafety/FileIo.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65533;
// A group the unprivileged user is a member of besides its own.
constexpr gid_t kSharedGroup = 4242;

bool RunCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string Output(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

// What a write must keep of the file at `path`: its owner, group,
// permissions, number of names, access control list as getfacl shows it,
// and its other extended attributes.
std::string Kept(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "missing";
    char head[128];
    std::snprintf(head, sizeof head, "owner %u group %u mode %04o names %lu\n", info.st_uid, info.st_gid,
                  info.st_mode & 07777, static_cast<unsigned long>(info.st_nlink));
    std::string text = head + Output("getfacl --absolute-names --numeric --omit-header '" + path + "'");
    char list[4096];
    const ssize_t length = llistxattr(path.c_str(), list, sizeof list);
    std::vector<std::string> names;
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(names.back().size()) + 1)
        names.emplace_back(list + at);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.starts_with("system.posix_acl_"))
            continue; // shown by getfacl
        char value[1024];
        const ssize_t size = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        text += name + "=" + std::string(value, static_cast<std::size_t>(std::max<ssize_t>(size, 0))) + "\n";
    }
    return text;
}

using MakeFile = std::function<bool(const std::string& path)>;

// A file made to have something a save must keep.
struct KeptCase {
    const char* name;
    MakeFile make;
    // Saved by the unprivileged user in these groups; by the user the tests
    // run as without.
    std::optional<std::vector<gid_t>> userGroups;
};

MakeFile Mode(mode_t bits)
{
    return [bits](const std::string& path) { return chmod(path.c_str(), bits) == 0; };
}

MakeFile Owned(uid_t user, gid_t group, mode_t bits)
{
    return [=](const std::string& path) {
        return chown(path.c_str(), user, group) == 0 && chmod(path.c_str(), bits) == 0;
    };
}

// Each case's file, saved, has the owner, group, permissions, ACL and
// extended attributes it had, and every name of it shows the new bytes.
void ExpectSavesKeep(const std::vector<KeptCase>& cases)
{
    ASSERT_TRUE(RunCommand("getfacl --version >/dev/null && setfacl --version >/dev/null"))
        << "getfacl and setfacl (Debian package acl) are needed";
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/case";
        // Open to every user, so that the unprivileged one may save there.
        ASSERT_EQ(chmod(dir.path().toStdString().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        const std::string path = folder + "/project.opf";
        ASSERT_TRUE(WriteFileAtomically(path, "old bytes"));
        ASSERT_TRUE(c.make(path)) << c.name;
        const std::string before = Kept(path);

        bool written = false;
        const auto save = [&] { written = WriteFileAtomically(path, "new bytes"); };
        if (c.userGroups)
            ASSERT_TRUE(AsUnprivilegedUser(save, *c.userGroups)) << c.name;
        else
            save();

        EXPECT_TRUE(written) << c.name;
        EXPECT_EQ(Kept(path), before) << c.name;
        // Every name shows the new bytes, and nothing else is left.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(ReadTestFile(entry.path()), std::optional<std::string>("new bytes"))
                << c.name << ": " << entry.path();
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << c.name << ": " << entry.path();
        }
    }
}

} // namespace

// A save of the user's own file keeps what it had, whoever runs the tests;
// one with another name is written in place.
TEST(WriteKeeps, WhatTheReplacedFileHad)
{
    ExpectSavesKeep({
        {"mode 600", Mode(0600), std::nullopt},
        {"mode 640", Mode(0640), std::nullopt},
        {"mode 664", Mode(0664), std::nullopt},
        {"ACL with a named user",
            [](const std::string& path) {
                return chmod(path.c_str(), 0660) == 0
                    && RunCommand("setfacl -m u:" + std::to_string(kOtherUser) + ":rw,g::---,m::rw '" + path + "'");
            },
            std::nullopt},
        {"no ACL, in a folder whose default ACL gives one",
            [](const std::string& path) {
                const std::string folder = std::filesystem::path(path).parent_path();
                return RunCommand("setfacl -d -m u:" + std::to_string(kOtherUser) + ":rwx '" + folder + "'");
            },
            std::nullopt},
        {"user extended attribute",
            [](const std::string& path) { return setxattr(path.c_str(), "user.vx50.origin", "kept", 4, 0) == 0; },
            std::nullopt},
        {"hard link", [](const std::string& path) { return link(path.c_str(), (path + ".link").c_str()) == 0; },
            std::nullopt},
    });
}

// A save of another user's file keeps what it had: by root, by a user its
// ACL names and by a member of its group (where a new file cannot be given
// its owner, the file is written in place). Only root can give files to
// other users.
TEST(WriteKeeps, WhatAnotherUsersReplacedFileHad)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    ExpectSavesKeep({
        {"another user's file, saved by a user its ACL names",
            [](const std::string& path) {
                return chown(path.c_str(), kOtherUser, kOtherUser) == 0 && chmod(path.c_str(), 0640) == 0
                    && RunCommand("setfacl -m u:" + std::to_string(kUnprivilegedUser) + ":rw '" + path + "'");
            },
            std::vector<gid_t>{}},
        {"group that is the user's supplementary group", Owned(kUnprivilegedUser, kSharedGroup, 0660),
            std::vector{kSharedGroup}},
        {"another user's file, saved by root", Owned(kUnprivilegedUser, kUnprivilegedGroup, 0600), std::nullopt},
        {"another user's file, saved by a member of its group", Owned(kOtherUser, kSharedGroup, 0660),
            std::vector{kSharedGroup}},
    });
}
