// Who may read what a save leaves beside a project (the copy of its old
// bytes, that copy while it is made, the record of a completed save, the new
// file before its rename): exactly those who may read the project, at every
// system call a save may be killed at, whichever user saves (a file yet
// empty may be its maker's alone). Each file is
// opened as each user; named users and groups, the mask and the mode's
// classes all count.

#include "filesafety/FileIo.h"
#include "support/BesideReaders.h"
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
        const Person owner = ProjectOwner(c.ownerInGroup);
        const Person& saver = c.rootSaves ? kRoot : c.memberSaves ? kMember : owner;
        const std::vector<Person> people = {owner, kNobody, kMember, kOutsider};
        QTemporaryDir dir;
        const std::string folder = Folder(dir, "f", 01777);
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/p.opf";
        const auto fresh = [&] { return SharedProject(folder, owner, c.mode, c.acl, old, &other); };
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
