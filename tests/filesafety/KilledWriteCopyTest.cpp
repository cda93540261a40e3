// Where the copy of old bytes that a killed write in place left goes back,
// and where it never does: onto another project put at the name, onto the
// new bytes whole, into a file that the name leads to only later; and what
// other users' files beside a project cost the owner's open and save.

#include "filesafety/FileIo.h"
#include "support/FileLocks.h"
#include "support/HeapUse.h"
#include "support/KilledWrites.h"
#include "support/MachineSetting.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// A project with a second name (so saved in place) in `folder`.
bool LinkedProject(const std::string& folder, const std::string& bytes)
{
    return WriteFileAtomically(folder + "/p.opf", bytes)
        && link((folder + "/p.opf").c_str(), (folder + "/link").c_str()) == 0;
}

// Makes `folder` anew, holding a project of two names with `bytes`.
bool FreshLinkedProject(const std::string& folder, const std::string& bytes)
{
    std::filesystem::remove_all(folder);
    return mkdir(folder.c_str(), 0755) == 0 && LinkedProject(folder, bytes);
}

// What a save in place writes in one system call: a run of 256 blocks. A
// file of several runs is written in several calls, so that a kill between
// them leaves a mixture of old and new bytes.
constexpr std::size_t kRun = 256 * 4096;

// The strace options that kill a save (`plain`: the calls of one that ran
// to its end) at the cut that ends its new bytes, and just before it, at
// the last write of them.
std::vector<std::vector<std::string>> KillsAroundTheCut(const std::vector<std::string>& plain)
{
    const auto cut = std::find_if(plain.begin(), plain.end(),
                                  [](const std::string& call) { return CallName(call) == "ftruncate"; });
    const std::vector<std::vector<std::string>> kills = KillBeforeEachCall(plain);
    const std::size_t at = static_cast<std::size_t>(cut - plain.begin());
    if (cut == plain.end() || at == 0)
        return {};
    return {kills[at - 1], kills[at]};
}

// Of the strace options that kill a run before each call, those before a
// call that changes files: a kill anywhere else leaves what one of these
// leaves.
std::vector<std::vector<std::string>> KillsBeforeChanges(const std::vector<std::string>& calls)
{
    const std::vector<std::string> changes = {"openat", "write", "pwrite64", "ftruncate", "fsync", "unlink",
        "unlinkat", "rename", "fchown", "fchmod", "fsetxattr", "fremovexattr"};
    std::vector<std::vector<std::string>> kills = KillBeforeEachCall(calls);
    std::erase_if(kills, [&](const std::vector<std::string>& kill) {
        return std::none_of(changes.begin(), changes.end(),
                            [&](const std::string& name) { return kill[1].starts_with("inject=" + name + ":"); });
    });
    return kills;
}

} // namespace

// A save of a hard-linked project is killed at the cut that ends its new
// bytes, or just before it, so that the file is broken and a complete copy
// of its old bytes stands beside it. Then the user puts another project at
// the name: renamed over it, copied into it, or after removing it. The open
// of the name leaves the other project as it is, byte for byte. The copy
// stays, the only place left of the old bytes: named where the broken file
// is refused under its other name (whose open does not look at copies made
// under a name that now leads to another file), and opening as the old
// bytes.
TEST(KilledWriteCopy, GoesBackOnlyOntoWhatTheKilledSaveLeft)
{
    const std::string old = Pattern(2 * kRun + 5 * 4096 + 300, 'o');
    const std::string newer = Pattern(kRun + 3 * 4096 + 100, 'n');
    const std::string other = Pattern(4 * 4096 + 7, 'x');
    const struct {
        const char* name;
        std::function<bool(const std::string& folder)> put;
        bool sameFile; // the other project went into the broken file itself
    } ways[] = {
        {"renamed over it",
            [&](const std::string& folder) {
                return PutBytes(folder + "/other", other)
                    && rename((folder + "/other").c_str(), (folder + "/p.opf").c_str()) == 0;
            },
            false},
        {"copied into it", [&](const std::string& folder) { return PutBytes(folder + "/p.opf", other, O_TRUNC); },
            true},
        {"removed, then another moved there",
            [&](const std::string& folder) {
                return unlink((folder + "/p.opf").c_str()) == 0 && PutBytes(folder + "/other", other)
                    && rename((folder + "/other").c_str(), (folder + "/p.opf").c_str()) == 0;
            },
            false},
    };
    QTemporaryDir planDir;
    const std::string planFolder = planDir.path().toStdString();
    ASSERT_TRUE(LinkedProject(planFolder, old));
    const TracedRun plain = RunTraced([&] { return WriteFileAtomically(planFolder + "/p.opf", newer) ? 0 : 1; });
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    const std::vector<std::vector<std::string>> kills = KillsAroundTheCut(plain.calls);
    ASSERT_EQ(kills.size(), 2u);

    for (const std::vector<std::string>& kill : kills) {
        for (const auto& way : ways) {
            SCOPED_TRACE(kill[1] + ", another project " + way.name);
            QTemporaryDir dir;
            const std::string folder = dir.path().toStdString();
            const std::string path = folder + "/p.opf";
            ASSERT_TRUE(LinkedProject(folder, old));
            const TracedRun run = RunTraced([&] { return WriteFileAtomically(path, newer) ? 0 : 1; }, kill);
            ASSERT_TRUE(run.killed);
            ASSERT_EQ(CopiesIn(folder).size(), 1u);
            const std::optional<std::string> broken = ReadTestFile(path);
            ASSERT_TRUE(broken != old && broken != newer);
            ASSERT_TRUE(way.put(folder));

            const std::string copy = CopiesIn(folder)[0];

            EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
            EXPECT_TRUE(ReadTestFile(path) == other);
            const std::optional<std::string> linked = way.sameFile ? std::optional(other) : broken;
            EXPECT_TRUE(ReadTestFile(folder + "/link") == linked);
            EXPECT_TRUE(PutBackKilledWrite(folder + "/link").Succeeded());
            EXPECT_TRUE(ReadTestFile(folder + "/link") == linked);
            EXPECT_TRUE(ReadTestFile(path) == other);
            EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{copy});
            const std::vector<KeptCopy> named = CopiesKeptBeside(folder + "/link");
            ASSERT_EQ(named.size(), 1u);
            EXPECT_EQ(named[0].path, copy);
            EXPECT_TRUE(OldBytesKeptIn(copy, {4 * kRun}) == old);
        }
    }
}

// Saves of files of several blocks, longer and shorter than before (the
// longer of more than a run), are killed before each of their system calls
// that change files in turn, and so is, in one of those states, the putting
// back of the old bytes. Every state opens as the old or the new bytes,
// under both names, and nothing is left beside them.
TEST(KilledWriteCopy, EveryKillLeavesTheOldOrTheNewBytes)
{
    const struct {
        std::size_t oldSize;
        std::size_t newSize;
    } sizes[] = {{4096 + 10, kRun + 3 * 4096 + 3000}, {kRun + 3 * 4096 + 3000, 4096 + 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.oldSize) + " bytes, then " + std::to_string(size.newSize));
        const std::string old = Pattern(size.oldSize, 'o');
        const std::string newer = Pattern(size.newSize, 'n');
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/f";
        const std::string path = folder + "/p.opf";
        const auto fresh = [&] { return FreshLinkedProject(folder, old); };
        const auto save = [&] { return WriteFileAtomically(path, newer) ? 0 : 1; };
        const auto reopen = [&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; };
        const auto wholeAfterOpen = [&] {
            EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
            const std::optional<std::string> bytes = ReadTestFile(path);
            EXPECT_TRUE(bytes == old || bytes == newer);
            EXPECT_TRUE(ReadTestFile(folder + "/link") == bytes);
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
            return bytes;
        };
        ASSERT_TRUE(fresh());
        const TracedRun plainSave = RunTraced(save);
        if (!plainSave.traced)
            GTEST_SKIP() << "strace cannot trace a child here";
        int putBack = 0;
        std::vector<std::string> brokenKill;
        for (const std::vector<std::string>& kill : KillsBeforeChanges(plainSave.calls)) {
            SCOPED_TRACE(kill[1]);
            ASSERT_TRUE(fresh());
            ASSERT_TRUE(RunTraced(save, kill).traced);
            const bool broken = ReadTestFile(path) != old && ReadTestFile(path) != newer;
            if (broken && brokenKill.empty())
                brokenKill = kill;
            putBack += broken && wholeAfterOpen() == old;
        }
        EXPECT_GT(putBack, 0);

        const auto brokenState = [&] { return fresh() && RunTraced(save, brokenKill).killed; };
        ASSERT_TRUE(brokenState());
        const TracedRun plainOpen = RunTraced(reopen);
        ASSERT_EQ(plainOpen.exitCode, 0);
        for (const std::vector<std::string>& kill : KillsBeforeChanges(plainOpen.calls)) {
            SCOPED_TRACE("open killed at " + kill[1]);
            ASSERT_TRUE(brokenState());
            ASSERT_TRUE(RunTraced(reopen, kill).traced);
            wholeAfterOpen();
        }
    }
}

// A save of a hard-linked project is killed once its new bytes are on the
// disk, before it removed the copy of the old ones. The next save, onto a
// file system too full for it, fails and leaves the new project whole: the
// copy never goes back over it.
TEST(KilledWriteCopy, NeverGoesBackOverTheNewBytesWhole)
{
    QTemporaryDir dir;
    const SmallFileSystem disk(dir, "16m");
    if (!disk.Mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const std::string folder = disk.Folder();
    const std::string path = folder + "/p.opf";
    const std::string old = Pattern(3 << 20, 'o');
    const std::string newer = Pattern(1 << 20, 'n');
    ASSERT_TRUE(LinkedProject(folder, old));
    const std::vector<std::string> removal = {"-e", "inject=unlink,unlinkat:signal=KILL:when=1"};
    const TracedRun run = RunTraced([&] { return WriteFileAtomically(path, newer) ? 0 : 1; }, removal);
    if (!run.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    ASSERT_TRUE(run.killed);
    ASSERT_TRUE(ReadTestFile(path) == newer);
    ASSERT_EQ(CopiesIn(folder).size(), 1u);
    ASSERT_TRUE(disk.FillLeaving(folder + "/filler", 512 << 10));

    // Larger than the room left even once the copy is removed.
    EXPECT_FALSE(WriteFileAtomically(path, Pattern(6 << 20, 'x')));
    EXPECT_TRUE(ReadTestFile(path) == newer);
    EXPECT_TRUE(ReadTestFile(folder + "/link") == newer);
    EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
    EXPECT_TRUE(ReadTestFile(path) == newer);
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

namespace {

// The owner's name swap of the test below, made once from a signal handler
// of root's open (a child process): as the owner, a hard link to root's file
// takes the project's name. Only calls that a handler may make.
struct Swap {
    const char* secret;
    const char* link;
    const char* name;
};
Swap g_swap;

void SwapNameForLink(int)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool swapped = setgid(kOwner) == 0 && setuid(kOwner) == 0 && link(g_swap.secret, g_swap.link) == 0
            && rename(g_swap.link, g_swap.name) == 0;
        _exit(swapped ? 0 : 1);
    }
    waitpid(child, nullptr, 0);
}

} // namespace

// In a sticky folder, a user's hard-linked project broke when her save was
// killed. Root opens it, and the owner swaps its name for a hard link to a
// file of root's while root's open runs (the system's protection of hard
// links off): at each of the open's system calls in turn. Root's open never
// writes root's file; it writes, if anything, the file it checked.
TEST(KilledWriteCopy, RootsOpenWritesTheFileItChecked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const MachineSetting unprotected("fs/protected_hardlinks", "0");
    if (!unprotected.On())
        GTEST_SKIP() << unprotected.Why();
    const std::string old = Pattern(3 * 4096 + 5, 'o');
    const std::string secret = "root's own bytes";
    QTemporaryDir dir;
    const std::string shared = Folder(dir, "shared", 01777);
    const std::string rootsFolder = Folder(dir, "root", 0755);
    const std::string rootsFile = rootsFolder + "/secret";
    const std::string path = shared + "/p.opf";
    // The link is made in the owner's folder: in the sticky one she could
    // not move a name of root's file.
    const std::string swapLink = Folder(dir, "hers", 0755, kOwner, kOwner) + "/swap";
    g_swap = {rootsFile.c_str(), swapLink.c_str(), path.c_str()};
    const auto broken = [&] {
        std::filesystem::remove_all(shared);
        return mkdir(shared.c_str(), 0700) == 0 && chmod(shared.c_str(), 01777) == 0
            && InChildAs(kOwner, kOwner, [&] { return LinkedProject(shared, old) ? 0 : 1; }) == 0
            && LimitedSave(kOwner, kOwner, path, Pattern(6 * 4096, 'n'), 4 * 4096, true) == kKilled
            && CopiesIn(shared).size() == 1;
    };
    const auto rootsOpen = [&] {
        std::signal(SIGUSR1, SwapNameForLink);
        return PutBackKilledWrite(path).Succeeded() ? 0 : 1;
    };
    ASSERT_TRUE(PutBytes(rootsFile, secret));
    ASSERT_EQ(chmod(rootsFile.c_str(), 0600), 0);
    ASSERT_TRUE(broken());
    const TracedRun plain = RunTraced(rootsOpen);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    ASSERT_TRUE(ReadTestFile(path) == old);

    int swapped = 0;
    for (const std::vector<std::string>& swap : SignalAtEachCall(plain.calls, "USR1")) {
        SCOPED_TRACE(swap[1]);
        ASSERT_TRUE(broken());
        ASSERT_TRUE(RunTraced(rootsOpen, swap).traced);
        EXPECT_TRUE(ReadTestFile(rootsFile) == secret);
        const std::optional<std::string> linked = ReadTestFile(shared + "/link");
        EXPECT_TRUE(linked == old || CopiesIn(shared).size() == 1);
        struct stat named {};
        struct stat root {};
        swapped += lstat(path.c_str(), &named) == 0 && stat(rootsFile.c_str(), &root) == 0 && named.st_ino == root.st_ino;
    }
    // Every swap but those after the open's last calls took place.
    EXPECT_GT(swapped, static_cast<int>(plain.calls.size()) / 2);
}

// Files of other users beside a project never stop its owner's open and
// save, and cost them next to nothing: an empty file under a copy's name
// (what a group member's save killed in its first calls leaves), in her own
// folder and in a sticky one, and 2,000 files under copies' names while she
// may keep no more than 1,024 files open, with the copy of her own killed
// save listed last. Each time her open gives her project back and her save
// saves.
TEST(KilledWriteCopy, OtherUsersFilesDoNotStopTheOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const std::string old = "her old project";
    const std::string newer = "her new project";
    const struct {
        const char* name;
        mode_t folderMode;
        int planted; // files of others under copies' names
        bool killed; // her own save was killed first
    } cases[] = {
        {"empty file in her folder", 0770, 1, false},
        {"empty file in a sticky folder", 01777, 1, false},
        {"2,000 files, her own copy last", 01777, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // A tmpfs lists the newest file first: her copy, made before the
        // others' files, comes last.
        const SmallFileSystem disk(dir, "64m");
        if (!disk.Mounted())
            GTEST_SKIP() << "a tmpfs cannot be mounted here";
        const std::string folder = disk.Folder() + "/f";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderMode & S_ISVTX ? 0 : kOwner, kUnprivilegedGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const std::string path = folder + "/p.opf";
        const auto asOwner = [&](auto action) { return InChildAs(kOwner, kUnprivilegedGroup, action); };
        ASSERT_EQ(asOwner([&] { return LinkedProject(folder, old) && chmod(path.c_str(), 0660) == 0 ? 0 : 1; }), 0);
        if (c.killed) {
            ASSERT_EQ(LimitedSave(kOwner, kUnprivilegedGroup, path, std::string(64 << 10, 'm'), 4096, true), kKilled);
            ASSERT_TRUE(ReadTestFile(path) != old);
        }
        ASSERT_EQ(InChildAs(kUnprivilegedUser, kUnprivilegedGroup,
                            [&] {
                                for (int k = 0; k < c.planted; ++k) {
                                    char name[64];
                                    std::snprintf(name, sizeof name, "/p.opf.tmp%016x.old", k + 1);
                                    // What a save killed in its first calls
                                    // leaves is private to its maker.
                                    const mode_t mode = c.planted == 1 ? 0600 : 0644;
                                    const int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
                                    const bool made = fd >= 0 && (c.planted == 1 || write(fd, name, 60) == 60);
                                    if (close(fd) != 0 || !made)
                                        return 1;
                                }
                                return 0;
                            }),
                  0);

        const auto limited = [&](auto action) {
            return asOwner([&] {
                const rlimit files{1024, 1024};
                return setrlimit(RLIMIT_NOFILE, &files) == 0 ? action() : 125;
            });
        };
        EXPECT_EQ(limited([&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; }), 0);
        EXPECT_TRUE(ReadTestFile(path) == old);
        EXPECT_EQ(limited([&] { return WriteFileAtomically(path, newer) ? 0 : 1; }), 0);
        EXPECT_TRUE(ReadTestFile(path) == newer);
        EXPECT_TRUE(ReadTestFile(folder + "/link") == newer);
        EXPECT_EQ(TemporariesIn(folder).size(), static_cast<std::size_t>(c.planted));
    }
}

// Under a file-size limit that is not a multiple of the block size, a save
// of a hard-linked project grows the file to the limit, inside a block, and
// is killed by the next write. The open gives the old project back and
// removes the copy: the part of the block that the limit let through lies
// past the old end, where none of the old bytes ever were.
TEST(KilledWriteCopy, SaveCutInsideABlockByAFileSizeLimitGoesBack)
{
    const std::string old = Pattern(2 * 4096 + 100, 'o');
    const std::string newer = Pattern(8 * 4096, 'n');
    for (const rlim_t limit : {3 * 4096 + 1000, 5 * 4096 + 17, 7 * 4096 + 4095}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(LinkedProject(folder, old));
        ASSERT_EQ(LimitedSave(geteuid(), getegid(), path, newer, limit, true), kKilled);
        ASSERT_EQ(std::filesystem::file_size(path), limit);
        ASSERT_EQ(CopiesIn(folder).size(), 1u);

        EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
        EXPECT_EQ(ReadTestFile(path), old);
        EXPECT_EQ(ReadTestFile(folder + "/link"), old);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}

namespace {

// What a crash or a file-size limit leaves of the block that a killed save
// was writing: torn (its first sectors the new bytes', the rest as they
// were), zeroed, or cut short after its first bytes.
enum class BlockDamage { Torn, Zeroed, Cut };

// Damages the block that the save of `newer`, killed, left the file at
// `path` writing: the first block that does not hold the new bytes. False
// when every block does.
bool DamageNextBlock(const std::string& path, const std::string& newer, BlockDamage damage)
{
    const std::optional<std::string> bytes = ReadTestFile(path);
    std::size_t at = 0;
    while (bytes && at < newer.size() && bytes->compare(at, 4096, newer, at, 4096) == 0)
        at += 4096;
    if (!bytes || at >= newer.size())
        return false;
    const std::string block = newer.substr(at, 4096);
    const std::string written = damage == BlockDamage::Zeroed ? std::string(block.size(), '\0')
        : damage == BlockDamage::Torn                          ? block.substr(0, 1024)
                                                               : block.substr(0, block.size() / 2 + 3);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const auto size = static_cast<ssize_t>(written.size());
    bool done = fd >= 0 && pwrite(fd, written.data(), written.size(), static_cast<off_t>(at)) == size;
    // A torn block's unwritten sectors past the old end hold zeros.
    if (damage == BlockDamage::Torn && bytes->size() < at + block.size())
        done = done && ftruncate(fd, static_cast<off_t>(at + block.size())) == 0;
    return close(fd) == 0 && done;
}

} // namespace

// A save of a hard-linked project is killed before each of its calls that
// change files, and the block it was writing is then torn, zeroed or cut
// short, as a crash or a file-size limit leaves it. The open gives the old
// or the new bytes whole (a zeroed block, or a cut past the old end, always
// gives the old back), or leaves the file as it is, its copy kept and named
// for its refusal. A copy goes only with the file whole.
TEST(KilledWriteCopy, DamagedBlockAfterEachKillGoesBackOrStaysNamed)
{
    const std::string old = Pattern(3 * 4096 + 700, 'o');
    const std::string newer = Pattern(5 * 4096 + 300, 'n');
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
    const auto fresh = [&] { return FreshLinkedProject(folder, old); };
    const auto save = [&] { return WriteFileAtomically(path, newer) ? 0 : 1; };
    ASSERT_TRUE(fresh());
    const TracedRun plain = RunTraced(save);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    int cameBack = 0;
    int named = 0;
    for (const std::vector<std::string>& kill : KillsBeforeChanges(plain.calls)) {
        for (const BlockDamage damage : {BlockDamage::Torn, BlockDamage::Zeroed, BlockDamage::Cut}) {
            SCOPED_TRACE(kill[1] + ", damage " + std::to_string(static_cast<int>(damage)));
            ASSERT_TRUE(fresh());
            ASSERT_TRUE(RunTraced(save, kill).traced);
            const std::vector<std::string> copies = CopiesIn(folder);
            if (copies.size() != 1 || !OldBytesKeptIn(copies[0], {1 << 20}) || !DamageNextBlock(path, newer, damage))
                continue; // no complete copy yet, or nothing left to damage
            const std::optional<std::string> damaged = ReadTestFile(path);
            const bool pastTheOldEnd
                = damaged->size() > old.size() && damaged->compare(0, old.size(), newer, 0, old.size()) == 0;

            EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
            const std::optional<std::string> bytes = ReadTestFile(path);
            EXPECT_EQ(ReadTestFile(folder + "/link"), bytes);
            if (bytes == old || bytes == newer) {
                EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
                ++cameBack;
                continue;
            }
            EXPECT_TRUE(damage == BlockDamage::Torn || (damage == BlockDamage::Cut && !pastTheOldEnd));
            EXPECT_EQ(bytes, damaged);
            EXPECT_EQ(CopiesIn(folder), copies);
            const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].path, copies[0]);
            ++named;
        }
    }
    EXPECT_GT(cameBack, 0);
    EXPECT_GT(named, 0);
}

// A broken project is moved with all its names to another folder, and
// another project is saved under its old name, twice. The copy of the
// broken project's old bytes stays, the only place left of them; brought
// back beside it, the broken file is refused naming the copy.
TEST(KilledWriteCopy, CopyOfAProjectMovedAwayStays)
{
    const std::string old = Pattern(3 * 4096 + 5, 'o');
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string away = dir.path().toStdString() + "/away";
    const std::string path = folder + "/p.opf";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(away.c_str(), 0755), 0);
    ASSERT_TRUE(LinkedProject(folder, old));
    ASSERT_EQ(LimitedSave(geteuid(), getegid(), path, Pattern(6 * 4096, 'n'), 5 * 4096 + 300, true), kKilled);
    const std::vector<std::string> copies = CopiesIn(folder);
    ASSERT_EQ(copies.size(), 1u);
    for (const char* name : {"/p.opf", "/link"})
        ASSERT_EQ(rename((folder + name).c_str(), (away + name).c_str()), 0);

    EXPECT_TRUE(WriteFileAtomically(path, "another project"));
    EXPECT_TRUE(WriteFileAtomically(path, "another project, saved again"));
    EXPECT_EQ(CopiesIn(folder), copies);
    EXPECT_TRUE(OldBytesKeptIn(copies[0], {1 << 20}) == old);

    ASSERT_EQ(rename((away + "/link").c_str(), (folder + "/link").c_str()), 0);
    const std::vector<KeptCopy> kept = CopiesKeptBeside(folder + "/link");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, copies[0]);
}

// A killed save of a project left its copy; the project was removed and a
// new one made at its name got its inode, as a file system gives a freed
// inode to the next file (the copy is made here as of another file, born
// elsewhere, whose inode the new project then has). Whatever the new
// project holds, even what the killed save could have left, and whether its
// file is of one name or two, its open gives it as it is and finds it
// whole; the dead project's copy stays.
TEST(KilledWriteCopy, NewProjectAtADeadProjectsInodeOpensAsItself)
{
    const std::string old = Pattern(3 * 4096 + 5, 'o');
    const std::string newer = Pattern(5 * 4096, 'n');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"like the killed save's first block", Overwritten(old, newer, 4096)},
        {"its new bytes cut short", newer.substr(0, 4 * 4096)},
        {"another project", Pattern(2 * 4096 + 9, 'x')},
    };
    for (const auto& c : cases)
        for (const bool twoNames : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (twoNames ? ", two names" : ", one name"));
            QTemporaryDir dir;
            const std::string path = dir.path().toStdString() + "/p.opf";
            const std::string dead = dir.path().toStdString() + "/dead.opf";
            ASSERT_TRUE(PutBytes(path, c.bytes));
            if (twoNames)
                ASSERT_EQ(link(path.c_str(), (dir.path().toStdString() + "/link").c_str()), 0);
            const std::string copyPath = CopyOfADeadProjectAtItsInode(path, dead, old, newer);
            ASSERT_FALSE(copyPath.empty());

            for (int open = 0; open < 2; ++open) {
                bool unfinished = true;
                EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
                EXPECT_FALSE(unfinished);
                EXPECT_TRUE(ReadTestFile(path) == c.bytes);
            }
            EXPECT_TRUE(OldBytesKeptIn(copyPath, {1 << 20}) == old);
            EXPECT_TRUE(WriteFileAtomically(path, newer));
            EXPECT_TRUE(ReadTestFile(path) == newer);
            EXPECT_TRUE(OldBytesKeptIn(copyPath, {1 << 20}) == old);
        }
}

// A killed save left its project part-written (a first sector new, a block
// torn) and the copy of its old bytes beside it. The folder is then copied
// (cp -r, cp -a), packed and unpacked, or moved to another file system, or
// another program saves the project's bytes by a rename: the project is
// another inode now. Its open never finds it whole: it stays as it is,
// refused, and names the copy beside it.
TEST(KilledWriteCopy, TornProjectCarriedWithItsCopyIsNeverOpenedWhole)
{
    const std::string old = Pattern(3 * 4096 + 5, 'o');
    const std::string newer = Pattern(5 * 4096, 'n');
    QTemporaryDir dir;
    const std::string at = dir.path().toStdString();
    const SmallFileSystem other(dir, "16m");
    const struct {
        const char* name;
        std::string command; // run in `at`: the folder "f" goes to `to`
        std::string to;
    } cases[] = {
        {"cp -r", "cp -r f g", "g"},
        {"cp -a", "cp -a f g", "g"},
        {"tar and untar", "tar -cf f.tar f && mkdir g && tar -C g -xf f.tar", "g/f"},
        {"moved to another file system", "mv f small/f", "small/f"},
        {"renamed over by another program", "mv f g && cp g/p.opf g/p.new && mv g/p.new g/p.opf", "g"},
    };
    // A first block written whole (the copy would go back onto it), and a
    // block torn.
    for (const std::string& left : {Overwritten(old, newer, 4096), Overwritten(old, newer, 4096 + 1024)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.to.starts_with("small") && !other.Mounted())
                continue;
            for (const char* made : {"/f", "/g", "/f.tar", "/small/f"})
                std::filesystem::remove_all(at + made);
            ASSERT_FALSE(KilledSaveIn(at + "/f", old, newer, left).empty());
            ASSERT_EQ(std::system(("cd '" + at + "' && " + c.command).c_str()), 0);
            std::filesystem::remove_all(at + "/f");
            const std::string path = at + "/" + c.to + "/p.opf";
            bool unfinished = false;
            EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
            EXPECT_TRUE(unfinished);
            EXPECT_TRUE(ReadTestFile(path) == left);
            const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(OldBytesKeptIn(kept[0].path, {1 << 20}) == old);
        }
    }
}

namespace {

// FNV-1a, the hash of the previous version's copies.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t value = 14695981039346656037u;
    for (const char c : bytes)
        value = (value ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return value;
}

void AddU64Le(std::string& out, std::uint64_t value)
{
    for (int k = 0; k < 8; ++k)
        out += static_cast<char>(value >> (8 * k));
}

// The copy that the previous version's save of `newer` in place of `old`
// made beside the file of status `file`: the old bytes, the FNV-1a hash of
// each block of the new ones (the old ones' length is a whole number of
// blocks, so that the blocks are the pieces), and its mark: the magic text,
// both lengths, the file's device and inode, and the FNV-1a checksum of all
// before it.
std::string PreviousVersionsCopy(const std::string& old, const std::string& newer, const struct stat& file)
{
    std::string copy = old;
    for (std::size_t at = 0; at < newer.size(); at += 4096)
        AddU64Le(copy, Fnv1a(std::string_view(newer).substr(at, 4096)));
    copy += "VX50cpy\n";
    AddU64Le(copy, old.size());
    AddU64Le(copy, newer.size());
    AddU64Le(copy, file.st_dev);
    AddU64Le(copy, file.st_ino);
    AddU64Le(copy, Fnv1a(copy));
    return copy;
}

// What a save of `newer` over `old` leaves once it has written its first
// `blocks` blocks, before it cuts the file at the new bytes' end.
std::string FirstBlocksWritten(const std::string& old, const std::string& newer, std::size_t blocks)
{
    const std::size_t written = std::min(blocks * 4096, newer.size());
    std::string bytes = newer.substr(0, written);
    return written < old.size() ? bytes + old.substr(written) : bytes;
}

// Whether the process `pid` is stopped in a call that removes a name.
bool InRemoval(pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    call >> number;
    return number == std::to_string(SYS_unlink) || number == std::to_string(SYS_unlinkat);
}

} // namespace

// A save of the previous version, killed after each of its blocks, left its
// copy of the old bytes (hashed by bytes, where this version hashes by
// words): the open puts the old bytes back from it. Onto the new bytes
// whole, or the old, it does not go; the copy is removed either way.
TEST(KilledWriteCopy, PreviousVersionsCopyStillGoesBack)
{
    const std::string old = Pattern(3 * 4096, 'o');
    const std::string newer = Pattern(5 * 4096 + 7, 'n');
    for (std::size_t blocks = 0; blocks <= 6; ++blocks) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks written");
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(LinkedProject(folder, old));
        struct stat file {};
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        const std::string copy = folder + "/p.opf.tmp0123456789abcdef.old";
        ASSERT_TRUE(PutBytes(copy, PreviousVersionsCopy(old, newer, file)));
        ASSERT_EQ(chmod(copy.c_str(), 0600), 0);
        const std::string left = FirstBlocksWritten(old, newer, blocks);
        ASSERT_TRUE(PutBytes(path, left, O_TRUNC));

        EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
        EXPECT_TRUE(ReadTestFile(path) == (left == newer ? newer : old));
        EXPECT_TRUE(ReadTestFile(folder + "/link") == ReadTestFile(path));
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}

namespace {

// The offset and the length that the line of a pwrite64 call gives.
std::pair<std::uint64_t, std::uint64_t> WrittenAt(const std::string& call)
{
    const std::size_t close = call.rfind(')');
    const std::size_t offsetAt = call.rfind(", ", close) + 2;
    const std::size_t lengthAt = call.rfind(", ", offsetAt - 3) + 2;
    return {std::stoull(call.substr(offsetAt)), std::stoull(call.substr(lengthAt))};
}

} // namespace

// A save in place of a large file, killed at the cut that ends its new
// bytes, and the open that puts the old bytes back write the file in few
// system calls, each from a block's start and each but the last a whole
// number of blocks: a kill leaves whole blocks.
TEST(KilledWriteCopy, LargeFileGoesInAFewRunsOfWholeBlocks)
{
    const std::string old = Pattern((5 << 20) + 7, 'o');
    const std::string newer = Pattern((3 << 20) + 100, 'n');
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(LinkedProject(folder, old));
    TracedRun save = RunTraced([&] { return WriteFileAtomically(path, newer) ? 0 : 1; },
                               {"-e", "inject=ftruncate:signal=KILL:when=1"});
    if (!save.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    ASSERT_TRUE(save.killed);
    TracedRun open = RunTraced([&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; });
    ASSERT_EQ(open.exitCode, 0);
    ASSERT_TRUE(ReadTestFile(path) == old);
    for (TracedRun* run : {&save, &open})
        std::erase_if(run->calls, [](const std::string& call) { return CallName(call) != "pwrite64"; });

    const struct {
        const char* name;
        const TracedRun& run;
        std::uint64_t length;
    } writes[] = {{"save", save, newer.size()}, {"put-back", open, old.size()}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        EXPECT_LE(w.run.calls.size(), w.length / (1 << 20) + 1);
        std::uint64_t end = 0;
        for (const std::string& call : w.run.calls) {
            const auto [at, length] = WrittenAt(call);
            EXPECT_EQ(at, end) << call;
            EXPECT_EQ(at % 4096, 0u) << call;
            EXPECT_TRUE(length % 4096 == 0 || at + length == w.length) << call;
            end = at + length;
        }
        EXPECT_EQ(end, w.length);
    }
}

// The open removes what killed saves left (an unfinished new file, a copy
// cut short before its mark) while it holds the file's lock, and lets it go
// only once the name is gone: a save that made a file under that name and
// takes its lock in between must find it removed, never keep a file whose
// name is about to go. The removal is slowed down here, and another process
// tries the lock meanwhile.
TEST(KilledWriteCopy, OpenHoldsALeftoversLockThroughItsRemoval)
{
    for (const char* ending : {"", ".old"}) {
        SCOPED_TRACE(std::string("p.opf.tmp0123456789abcdef") + ending);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/p.opf";
        const std::string leftover = path + ".tmp0123456789abcdef" + ending;
        ASSERT_TRUE(WriteFileAtomically(path, "project"));
        ASSERT_TRUE(PutBytes(leftover, ""));
        ASSERT_EQ(chmod(leftover.c_str(), 0600), 0);

        int pidPipe[2];
        ASSERT_EQ(pipe(pidPipe), 0);
        const pid_t probe = fork();
        if (probe == 0) {
            const int fd = open(leftover.c_str(), O_RDWR | O_CLOEXEC);
            pid_t opener = 0;
            if (fd < 0 || read(pidPipe[0], &opener, sizeof opener) != sizeof opener)
                _exit(3);
            for (int wait = 0; wait < 20000; ++wait) {
                if (InRemoval(opener)) {
                    struct stat info {};
                    const bool taken = HoldWriteLock(fd);
                    _exit(taken && fstat(fd, &info) == 0 && info.st_nlink > 0 ? 1 : 0);
                }
                usleep(500);
            }
            _exit(2);
        }
        const TracedRun run = RunTraced(
            [&] {
                const pid_t self = getpid();
                const bool told = write(pidPipe[1], &self, sizeof self) == sizeof self;
                return told && PutBackKilledWrite(path).Succeeded() ? 0 : 1;
            },
            {"-e", "inject=unlink,unlinkat:delay_enter=1000000"});
        if (!run.traced) {
            kill(probe, SIGKILL);
            EndOf(probe);
            GTEST_SKIP() << "strace cannot trace a child here";
        }
        close(pidPipe[0]);
        close(pidPipe[1]);
        EXPECT_EQ(EndOf(probe), 0) << "the lock was free while the name was still there (1), "
                                      "or the removal was not seen (2, 3)";
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}

namespace {

// How many of the system calls of an open and of a save of the project at
// `path`, each run traced, `counted` picks; nothing when strace cannot trace
// a child here. Both must succeed.
template <class Pick>
std::optional<long> CallsOfOpenAndSave(const std::string& path, Pick counted)
{
    const TracedRun open = RunTraced([&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; });
    if (!open.traced)
        return std::nullopt;
    const TracedRun save = RunTraced([&] { return WriteFileAtomically(path, "saved project") ? 0 : 1; });
    EXPECT_EQ(open.exitCode, 0);
    EXPECT_EQ(save.exitCode, 0);
    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("saved project"));
    long count = 0;
    for (const TracedRun* run : {&open, &save})
        count += std::count_if(run->calls.begin(), run->calls.end(), counted);
    return count;
}

} // namespace

// Names too long to stand beside a project unchanged (the names of their
// copies are cut) cost the listing of the project's leftovers no allocation
// of their own.
TEST(KilledWriteCopy, LongNamesCostNoAllocationOfTheirOwn)
{
#ifndef VX50_HEAP_COUNTED_BY_ASAN
    GTEST_SKIP() << "counts the heap with AddressSanitizer's hooks";
#else
    constexpr std::size_t kNames = 5000;
    constexpr std::size_t kLength = 240;
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "project"));
    for (std::size_t k = 0; k < kNames; ++k)
        ASSERT_TRUE(PutBytes(folder + "/" + std::string(kLength, 'l') + std::to_string(k), ""));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    std::size_t found = 1;
    const std::size_t bytes = HeapAllocatedDuring(
        [&] { found = LeftoversBeside(path, &info, NamesBeside::NamesOfTheFile).size(); });
    EXPECT_EQ(found, 0u);
    EXPECT_LT(bytes, kNames * kLength / 10);
#endif
}

// Copies beside a project that cannot be of it cost its open and its save
// no system call of their own: the copies that killed saves of 1,000 other
// projects left, those projects still in the folder or gone from it since
// (moved away or removed). Nothing but its name tells that such a copy is
// not of the project renamed, so a few names that chance makes alike may
// be looked at.
TEST(KilledWriteCopy, OtherProjectsCopiesCostNoSystemCall)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "their projects gone" : "their projects beside");
        QTemporaryDir dir(InMemoryFolderTemplate());
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(WriteFileAtomically(path, "project"));
        for (int k = 0; k < 1000; ++k) {
            const std::string other = folder + "/other" + std::to_string(k) + ".opf";
            ASSERT_TRUE(PutBytes(other, "another project"));
            ASSERT_FALSE(CopyOfASaveKilledBeforeItsWrite(other, "its new bytes").empty());
            ASSERT_TRUE(!gone || unlink(other.c_str()) == 0);
        }
        std::set<std::string> lookedAt;
        const std::optional<long> calls = CallsOfOpenAndSave(path, [&](const std::string& call) {
            const std::size_t at = call.find("other");
            if (at != std::string::npos)
                lookedAt.insert(call.substr(at, call.find('.', at) - at));
            return at != std::string::npos;
        });
        if (!calls)
            GTEST_SKIP() << "strace cannot trace a child here";
        EXPECT_LE(lookedAt.size(), 10u) << *calls << " calls";
    }
}

// Beside a project that lets nobody but its owner write it, files of 100
// other users under its copies' names cost its open and its save no look-up
// in the user database: none of them may write the project, so none of
// their files can go back into it.
TEST(KilledWriteCopy, MakersOfOtherUsersFilesAreNotLookedUp)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(LinkedProject(folder, "project"));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    for (int k = 0; k < 100; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "/p.opf.tmp%016x.old", k + 1);
        ASSERT_TRUE(PutBytes(folder + name, std::string(100, 'c')));
        ASSERT_EQ(chown((folder + name).c_str(), 60000 + k, 60000), 0);
    }
    const std::optional<long> lookups = CallsOfOpenAndSave(path, [](const std::string& call) {
        return call.find("/etc/passwd") != std::string::npos || call.find("/etc/group") != std::string::npos
            || call.find("nscd") != std::string::npos;
    });
    if (!lookups)
        GTEST_SKIP() << "strace cannot trace a child here";
    EXPECT_EQ(*lookups, 0);
    EXPECT_EQ(ReadTestFile(folder + "/link"), std::optional<std::string>("saved project"));
}
