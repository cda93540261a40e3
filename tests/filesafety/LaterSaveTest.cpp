// A save in place that completes after a killed save of the same file left
// the copy of its old bytes beside it: the next open gives the later save as
// it was, whatever bytes it holds and whoever made it, and the copy stays,
// the only place left of the old bytes.

#include "filesafety/FileIo.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 4096;

// Whether the opens of `names`, each twice, give `bytes` and find the file
// whole; what failed goes to the test's failures.
void EachOpenGives(const std::vector<std::string>& names, const std::string& bytes)
{
    for (int open = 0; open < 2; ++open)
        for (const std::string& name : names) {
            SCOPED_TRACE("open " + std::to_string(open + 1) + " of " + name);
            bool unfinished = true;
            EXPECT_TRUE(PutBackKilledWrite(name, &unfinished).Succeeded());
            EXPECT_FALSE(unfinished);
            EXPECT_TRUE(ReadTestFile(name) == bytes);
        }
}

// Whether the copy at `copy` still holds `old` and the refusal of the file
// at `path` would name it.
bool KeptAndNamed(const std::string& copy, const std::string& path, const std::string& old)
{
    const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
    return OldBytesKeptIn(copy, {1 << 20}) == old
        && std::any_of(kept.begin(), kept.end(), [&](const KeptCopy& k) { return k.path == copy; });
}

// A project's old bytes and the new ones of its killed save, a later save
// that looks like what the killed save could have left (its first two
// blocks written), and the folder "f" for it.
class LaterSave : public testing::Test {
protected:
    const std::string old = Pattern(3 * kBlock + 700, 'o');
    const std::string newer = Pattern(4 * kBlock + 100, 'n');
    const std::string later = Overwritten(old, newer, 2 * kBlock);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
};

} // namespace

// A save of a hard-linked project that others may write, by a user who may
// write it, was killed and a crash tore its first block, so that the copy
// of its old bytes stays. The user then saves in place bytes that look like
// what the killed save could have left (its first block written, the file
// cut past the old end): shorter than the old project, as long, longer
// inside its last block and across a block boundary. Each open, by either
// name, gives the later save; the copy stays, named. A further save of the
// same kind opens as itself too and leaves one record beside the copy; once
// the copy is removed, the next open removes that record as well.
TEST_F(LaterSave, OpensAsItselfWhateverItsLength)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the copy to another user";
    const std::string longer = Pattern(6 * kBlock + 100, 'n');
    const std::string shorter = Pattern(2 * kBlock + 300, 'm');
    const struct {
        const char* name;
        std::string newer; // what the killed save wrote
        std::string later;
    } cases[] = {
        {"shorter", shorter, Overwritten(old, shorter, kBlock).substr(0, shorter.size())},
        {"as long", longer, Overwritten(old, longer, kBlock)},
        {"longer, inside its last block", longer, old + longer.substr(old.size(), 200)},
        {"longer, across a block boundary", longer, old + longer.substr(old.size(), 2 * kBlock)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = KilledSaveIn(folder, old, c.newer, Overwritten(old, c.newer, 512));
        ASSERT_FALSE(copy.empty());
        // Another user's: no save of this user supersedes it.
        ASSERT_EQ(chown(copy.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);

        EXPECT_TRUE(WriteFileAtomically(path, c.later));
        EachOpenGives({path, folder + "/link"}, c.later);
        EXPECT_TRUE(KeptAndNamed(copy, path, old));

        const std::string again = Overwritten(old, c.newer, 2 * kBlock);
        EXPECT_TRUE(WriteFileAtomically(folder + "/link", again));
        EachOpenGives({path}, again);
        EXPECT_TRUE(KeptAndNamed(copy, path, old));
        EXPECT_EQ(TemporariesIn(folder).size(), 2u);

        ASSERT_EQ(unlink(copy.c_str()), 0);
        EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}

// Twice a save of a hard-linked project is killed and a crash tears a
// block, so that its open is refused, naming the copy of the old bytes; the
// user opens that copy and saves what it holds, edited. Each such save takes
// the copy it supersedes with it: one copy at a time is named, and once
// saved the project opens as itself with nothing left beside it.
TEST_F(LaterSave, RecoveringSaveTakesItsOwnCopyWithIt)
{
    std::string current = old;
    ASSERT_FALSE(KilledSaveIn(folder, old, newer, Overwritten(old, newer, kBlock + 1024)).empty());
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle + 1));
        if (cycle > 0) {
            ASSERT_FALSE(CopyOfASaveKilledBeforeItsWrite(path, newer).empty());
            ASSERT_TRUE(PutBytes(path, Overwritten(current, newer, kBlock + 1024), O_TRUNC));
        }
        bool unfinished = false;
        EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
        EXPECT_TRUE(unfinished);
        const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
        ASSERT_EQ(kept.size(), 1u);
        const std::optional<std::string> recovered = OldBytesKeptIn(kept[0].path, {1 << 20});
        ASSERT_TRUE(recovered == current);

        current = *recovered + "edited " + std::to_string(cycle);
        EXPECT_TRUE(WriteFileAtomically(path, current));
        EachOpenGives({path, folder + "/link"}, current);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}

// The owner's save of her hard-linked project was killed and a crash tore a
// block. A member of the project's group then saves it (in place: he may
// not give a new file her as its owner), in her folder shared with the
// group and in root's sticky folder, where he may not remove her copy: one
// sector edited, or a block as her killed save would have written it. Her
// open and his give his save; her copy stays.
TEST_F(LaterSave, GroupMembersSaveOpensAsItselfForBothUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const struct {
        const char* name;
        std::string later;
    } saves[] = {
        {"one sector edited", old.substr(0, 1024) + newer.substr(1024, 512) + old.substr(1536)},
        {"a block as her save would have written it", Overwritten(old, newer, kBlock)},
    };
    for (const bool sticky : {false, true})
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(sticky ? "root's sticky folder, " : "her folder, ") + save.name);
            std::filesystem::remove_all(folder);
            ASSERT_EQ(sticky ? Folder(dir, "f", 01777) : Folder(dir, "f", 0770, kOwner, kUnprivilegedGroup), folder);
            const auto asOwner = [&](auto action) { return AsUser(kOwner, kUnprivilegedGroup, action); };
            const auto asMember = [&](auto action) { return AsUnprivilegedUser(action); };
            std::string copy;
            ASSERT_TRUE(asOwner([&] {
                ASSERT_TRUE(WriteFileAtomically(path, old));
                ASSERT_EQ(chmod(path.c_str(), 0660), 0);
                ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
                copy = CopyOfASaveKilledBeforeItsWrite(path, newer);
                ASSERT_EQ(chmod(copy.c_str(), 0640), 0); // the group may read it, as the file
                ASSERT_TRUE(PutBytes(path, Overwritten(old, newer, 512), O_TRUNC));
            }));
            ASSERT_FALSE(copy.empty());

            ASSERT_TRUE(asMember([&] { EXPECT_TRUE(WriteFileAtomically(path, save.later)); }));
            ASSERT_TRUE(asOwner([&] { EachOpenGives({path}, save.later); }));
            ASSERT_TRUE(asMember([&] { EachOpenGives({path, folder + "/link"}, save.later); }));
            ASSERT_TRUE(asOwner([&] { EXPECT_TRUE(KeptAndNamed(copy, path, old)); }));
        }
}

// On a file system without ACLs (a ramfs), in root's sticky folder, the
// save of a hard-linked project 660 of a group its owner is not in was
// killed and a crash tore a block; a member of the group then saves it in
// place, leaving a record that its owner may not read. Her open cannot tell
// whether that record names her copy: it keeps his save and refuses it,
// naming her copy. His open gives his save.
TEST_F(LaterSave, RecordTheOwnerMayNotReadKeepsTheLaterSave)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    constexpr gid_t kOwnersGroup = 64102;
    const SmallFileSystem disk(dir, "", "ramfs");
    if (!disk.Mounted())
        GTEST_SKIP() << "a ramfs cannot be mounted here";
    const std::string shared = disk.Folder() + "/f";
    const std::string project = shared + "/p.opf";
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string saved = Overwritten(old, newer, kBlock);
    const auto asOwner = [&](auto action) { return AsUser(kOwner, kOwnersGroup, action); };
    const auto asMember = [&](auto action) { return AsUnprivilegedUser(action); };
    std::string copy;
    ASSERT_TRUE(asOwner([&] {
        ASSERT_TRUE(WriteFileAtomically(project, old));
        ASSERT_EQ(link(project.c_str(), (shared + "/link").c_str()), 0);
    }));
    ASSERT_EQ(chown(project.c_str(), kOwner, kUnprivilegedGroup), 0);
    ASSERT_EQ(chmod(project.c_str(), 0660), 0);
    ASSERT_TRUE(asOwner([&] {
        copy = CopyOfASaveKilledBeforeItsWrite(project, newer);
        ASSERT_TRUE(PutBytes(project, Overwritten(old, newer, 512), O_TRUNC));
    }));
    ASSERT_FALSE(copy.empty());

    ASSERT_TRUE(asMember([&] { EXPECT_TRUE(WriteFileAtomically(project, saved)); }));
    ASSERT_TRUE(asOwner([&] {
        bool unfinished = false;
        EXPECT_TRUE(PutBackKilledWrite(project, &unfinished).Succeeded());
        EXPECT_TRUE(unfinished);
        EXPECT_TRUE(KeptAndNamed(copy, project, old));
    }));
    EXPECT_TRUE(ReadTestFile(project) == saved);
    ASSERT_TRUE(asMember([&] { EachOpenGives({project, shared + "/link"}, saved); }));
}

// A save of a hard-linked project is under way, its copy of the old bytes
// made and locked, and another program holds a read lock on the project,
// so that a second save goes on beside the first without the project's
// lock. The second save completes; then the first is killed before it wrote
// more. The open gives the second save, though it looks like what the
// first could have left, and the copy stays.
TEST_F(LaterSave, SaveBesideALiveSavesCopyOpensAsItself)
{
    const std::string copy = KilledSaveIn(folder, old, newer, Overwritten(old, newer, kBlock));
    ASSERT_FALSE(copy.empty());
    const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int live = open(copy.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(TakeReaderLock(reader, ReaderLock::OpenFileRead));
    ASSERT_TRUE(HoldWriteLock(live));

    EXPECT_TRUE(WriteFileAtomically(path, later));
    close(live);
    close(reader);
    EachOpenGives({path, folder + "/link"}, later);
    EXPECT_TRUE(KeptAndNamed(copy, path, old));
}

// A save of a hard-linked project was killed after its first block, and
// the next save's read of the copy of the old bytes, or of the file, fails:
// at each of its reads in turn. That copy then stays (a read that failed
// proves nothing), and the open after the save gives the save, though it
// looks like what the killed save could have left. A save whose putting
// back of the old bytes fails fails too, and the open then puts them back.
TEST_F(LaterSave, ReadErrorAtTheLaterSavesReadsOpensAsItself)
{
    const auto killed = [&] { return KilledSaveIn(folder, old, newer, Overwritten(old, newer, kBlock)); };
    const auto save = [&] { return WriteFileAtomically(path, later) ? 0 : 1; };
    ASSERT_FALSE(killed().empty());
    const TracedRun plain = RunTraced(save);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    const long reads = std::count_if(plain.calls.begin(), plain.calls.end(),
                                     [](const std::string& call) { return CallName(call) == "pread64"; });
    EXPECT_GT(reads, 0);
    for (long n = 1; n <= reads; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads) + " fails");
        ASSERT_FALSE(killed().empty());
        const TracedRun run = RunTraced(save, {"-e", "inject=pread64:error=EIO:when=" + std::to_string(n)});
        ASSERT_TRUE(run.traced);
        EachOpenGives({path}, run.exitCode == 0 ? later : old);
    }
}
