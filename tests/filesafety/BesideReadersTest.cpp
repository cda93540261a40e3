// Who may read what a save leaves beside a project (the copy of its old
// bytes, that copy while it is made, the record of a completed save, the new
// file before its rename): exactly those who may read the project, at every
// system call a save may be killed at, whichever user saves (a file yet
// empty may be its maker's alone). Each file is
// opened as each user; named users and groups, the mask and the mode's
// classes all count.

#include "filesafety/FileIo.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The project's group, and a group of its owner's own.
constexpr gid_t kProjectGroup = 64101;
constexpr gid_t kOwnersGroup = 64102;
constexpr gid_t kOutsidersGroup = 64103;

struct Person {
    const char* name;
    uid_t user;
    gid_t group;
    std::vector<gid_t> groups;
};

// The owner (`inGroup`: a member of the project's group too), a member whom
// the ACLs below deny by name, another member, and somebody in no group of
// the project.
Person Owner(bool inGroup)
{
    return {"owner", kOwner, kOwnersGroup,
        inGroup ? std::vector<gid_t>{kOwnersGroup, kProjectGroup} : std::vector<gid_t>{kOwnersGroup}};
}
const Person kDenied {"member denied by name", kUnprivilegedUser, kUnprivilegedGroup, {kProjectGroup}};
const Person kMember {"member", kStranger, kUnprivilegedGroup, {kProjectGroup}};
const Person kOutsider {"outsider", 64104, kOutsidersGroup, {kOutsidersGroup}};
const Person kRoot {"root", 0, 0, {}};

bool MayOpen(const Person& person, const std::string& path)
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

// The files a save made beside the project (not its lock files, which take
// turns and hold no bytes of it).
std::vector<std::string> MadeBeside(const std::string& folder)
{
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("p.opf.tmp") && !name.ends_with(".lock"))
            made.push_back(entry.path().string());
    }
    return made;
}

// Fails the test for each file beside the project that somebody may open
// who may not open the project, or, once it holds bytes, the other way
// round: a file is private to its maker until it is given its readers, and
// only then gets its bytes.
void ExpectReadersOfTheProject(const std::string& folder, const std::vector<Person>& people)
{
    for (const std::string& file : MadeBeside(folder)) {
        const bool holdsBytes = std::filesystem::file_size(file) > 0;
        for (const Person& person : people) {
            const bool readsProject = MayOpen(person, folder + "/p.opf");
            const bool readsFile = MayOpen(person, file);
            EXPECT_TRUE(readsProject || !readsFile) << person.name << " reads " << file;
            EXPECT_TRUE(readsFile || !readsProject || !holdsBytes) << person.name << " may not read " << file;
        }
    }
}

// A save of `bytes` to `path` as `saver`, run in the calling child.
int SaveAs(const Person& saver, const std::string& path, const std::string& bytes)
{
    if (saver.user != 0
        && (setgroups(saver.groups.size(), saver.groups.data()) != 0 || setgid(saver.group) != 0
            || setuid(saver.user) != 0))
        return 125;
    return WriteFileAtomically(path, bytes) ? 0 : 1;
}

} // namespace

// A project of two names (so saved in place) in a sticky shared folder,
// whose owner's earlier save was killed and whose bytes another program then
// replaced, so that the copy of that save stays beside it and every later
// save in place leaves a record too. A save by each case's user is killed
// before it writes the project, when its copy and record are complete (in
// one case before each system call that changes a file), and run to its
// end: each time every file beside the project opens for exactly those whom
// the project opens for.
TEST(BesideReaders, ExactlyTheProjectsReaders)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    if (std::system("setfacl --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setfacl (Debian package acl) is needed";
    const struct {
        const char* name;
        mode_t mode;
        const char* acl; // setfacl's entries, or nothing
        bool ownerInGroup;
        bool memberSaves; // the member saves, else the owner (or root)
        bool rootSaves;
        bool everyCall; // killed before each call that changes a file
    } cases[] = {
        {"named deny, the owner outside the group", 0640, "u:65534:---", false, false, false, false},
        {"named deny, the owner in the group", 0640, "u:65534:---", true, false, false, false},
        {"named deny, root saving", 0640, "u:65534:---", false, false, true, false},
        {"named deny, a member saving", 0660, "u:65534:---", false, true, false, true},
        {"the group denied by the mode", 0604, nullptr, false, false, false, false},
        {"a named group denied, the mask", 0644, "g:64103:---,m::r--", false, false, false, false},
    };
    const std::string old = Pattern(10112, 'o');
    const std::string other = Pattern(9000, 'x');
    const std::string newer = Pattern(12000, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Person owner = Owner(c.ownerInGroup);
        const Person& saver = c.rootSaves ? kRoot : c.memberSaves ? kMember : owner;
        const std::vector<Person> people = {owner, kDenied, kMember, kOutsider};
        QTemporaryDir dir;
        const std::string folder = Folder(dir, "f", 01777);
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/p.opf";
        const auto fresh = [&] {
            std::filesystem::remove_all(folder);
            if (mkdir(folder.c_str(), 01777) != 0 || chmod(folder.c_str(), 01777) != 0 || !PutBytes(path, old)
                || link(path.c_str(), (folder + "/link").c_str()) != 0
                || chown(path.c_str(), owner.user, kProjectGroup) != 0 || chmod(path.c_str(), c.mode) != 0
                || (c.acl && std::system(("setfacl -m '" + std::string(c.acl) + "' '" + path + "'").c_str()) != 0))
                return false;
            // The owner's save killed once its copy is made, then another
            // program's bytes in the file: the copy stays.
            return LimitedSave(owner.user, owner.group, path, std::string(64 << 10, 'k'), 16384, true) == kKilled
                && PutBytes(path, other, O_TRUNC) && CopiesIn(folder).size() == 1;
        };
        const auto save = [&] { return SaveAs(saver, path, newer); };
        ASSERT_TRUE(fresh());
        ExpectReadersOfTheProject(folder, people);
        const TracedRun plain = RunTraced(save);
        if (!plain.traced)
            GTEST_SKIP() << "strace cannot trace a child here";
        ASSERT_EQ(plain.exitCode, 0);
        ASSERT_TRUE(ReadTestFile(path) == newer);
        ExpectReadersOfTheProject(folder, people);
        // Who may read a file beside, and what it holds, change at these
        // calls (a file is made private and empty): a kill at any other
        // leaves what a kill at the next of these leaves.
        const std::vector<std::string> changes = {"write", "pwrite64", "ftruncate", "unlink", "unlinkat", "rename",
            "renameat2", "fchown", "fchmod", "fsetxattr", "fremovexattr", "linkat"};
        const std::vector<std::string> writesOfTheProject = {"pwrite64"};
        for (const std::vector<std::string>& kill : KillBeforeEachCall(plain.calls)) {
            const auto before = [&](const std::vector<std::string>& calls) {
                return std::any_of(calls.begin(), calls.end(),
                                   [&](const std::string& call) { return kill[1].starts_with("inject=" + call + ":"); });
            };
            if (!before(c.everyCall ? changes : writesOfTheProject))
                continue;
            SCOPED_TRACE(kill[1]);
            ASSERT_TRUE(fresh());
            ASSERT_TRUE(RunTraced(save, kill).traced);
            ExpectReadersOfTheProject(folder, people);
            if (HasFailure())
                return;
        }
    }
}
