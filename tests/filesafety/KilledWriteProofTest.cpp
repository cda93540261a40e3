// What the open of a file may remove beside it, and where a copy of old
// bytes goes back: a read that fails proves nothing, a file under a copy's
// name is the user's unless it is proven the program's unfinished copy,
// and a copy goes back through any name of its file, renamed too.

#include "filesafety/FileIo.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 4096;

// The number of calls named `name` among `calls`.
long CallsNamed(const std::vector<std::string>& calls, const std::string& name)
{
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return CallName(call) == name; });
}

} // namespace

// A save of a hard-linked project was killed, leaving in the file its first
// block written, a block torn at a sector, its new bytes whole, or nothing
// written. An open whose every read of the copy and of the file, in turn,
// fails with an I/O error removes no copy: a read that failed proves
// nothing. The next open, whose reads succeed, gives the old or the new
// bytes, or leaves the file and names the copy.
TEST(KilledWriteProof, ReadErrorAtAnyReadOfTheOpenKeepsTheCopy)
{
    const std::string old = Pattern(3 * kBlock + 700, 'o');
    const std::string newer = Pattern(4 * kBlock + 100, 'n');
    const struct {
        const char* name;
        std::string left;
    } states[] = {
        {"first block written", Overwritten(old, newer, kBlock)},
        {"a block torn at a sector", Overwritten(old, newer, 512)},
        {"new bytes whole", newer},
        {"nothing written", old},
    };
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
    const auto open = [&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ASSERT_FALSE(KilledSaveIn(folder, old, newer, state.left).empty());
        const TracedRun plain = RunTraced(open);
        if (!plain.traced)
            GTEST_SKIP() << "strace cannot trace a child here";
        const long reads = CallsNamed(plain.calls, "pread64");
        EXPECT_GT(reads, 0);
        for (long n = 1; n <= reads; ++n) {
            SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads) + " fails");
            const std::string copy = KilledSaveIn(folder, old, newer, state.left);
            ASSERT_FALSE(copy.empty());
            ASSERT_TRUE(RunTraced(open, {"-e", "inject=pread64:error=EIO:when=" + std::to_string(n)}).traced);
            EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{copy});

            EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
            const std::optional<std::string> bytes = ReadTestFile(path);
            const bool whole = bytes == old || bytes == newer;
            EXPECT_TRUE(whole || bytes == state.left);
            EXPECT_EQ(CopiesIn(folder), whole ? std::vector<std::string>{} : std::vector<std::string>{copy});
        }
    }
}

// The refusal of a file that a killed save tore names the copy of its old
// bytes whichever read of the copy fails, saying so where one did.
TEST(KilledWriteProof, RefusalSaysWhichCopyCouldNotBeRead)
{
    const std::string old = Pattern(3 * kBlock + 700, 'o');
    const std::string newer = Pattern(4 * kBlock + 100, 'n');
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
    const std::string copy = KilledSaveIn(folder, old, newer, Overwritten(old, newer, 512));
    ASSERT_FALSE(copy.empty());
    // 0: named as readable, 1: named as unread, 2: not named.
    const auto named = [&] {
        const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
        if (kept.size() != 1 || kept[0].path != copy)
            return 2;
        return kept[0].state == KeptCopy::State::ReadFailed ? 1 : 0;
    };
    const TracedRun plain = RunTraced(named);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    EXPECT_EQ(plain.exitCode, 0);
    int unread = 0;
    for (long n = 1; n <= CallsNamed(plain.calls, "pread64"); ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        const TracedRun run = RunTraced(named, {"-e", "inject=pread64:error=EIO:when=" + std::to_string(n)});
        EXPECT_NE(run.exitCode, 2);
        unread += run.exitCode == 1;
    }
    EXPECT_GT(unread, 0);
}

// Files under copies' names beside a project: projects the user saved there
// (the old project that a refusal's copy gave, saved under the copy's own
// name, which a umask of 002 leaves writable by the group; another project;
// one of a second name; one shorter than any copy; the start of the
// project's bytes, as an earlier version's save killed while it made its
// copy left them). The open and the next save keep each of them, byte for
// byte: none is proven the program's unfinished copy. Only those that hold
// nothing, empty or zeros alone, go.
TEST(KilledWriteProof, OnlyAFileThatHoldsNothingGoesFromACopysName)
{
    const std::string old = Pattern(3 * kBlock + 700, 'o');
    const struct {
        const char* name;
        std::string bytes;
        mode_t mode;
        bool linked;
        bool removed;
    } files[] = {
        {"the old project", old, 0644, false, false},
        {"the old project, writable by the group", old, 0664, false, false},
        {"another project", Pattern(2 * kBlock + 9, 'x'), 0600, false, false},
        {"a project of two names", Pattern(kBlock, 'y'), 0600, true, false},
        {"a short project", "p", 0600, false, false},
        {"the start of the old project", old.substr(0, 2 * kBlock), 0600, false, false},
        {"zeros", std::string(kBlock + 3, '\0'), 0600, false, true},
        {"an empty file", "", 0600, false, true},
    };
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, old));
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < std::size(files); ++k) {
        names.push_back(folder + "/p.opf.tmp" + std::string(15, '0') + std::to_string(k) + ".old");
        ASSERT_TRUE(PutBytes(names[k], files[k].bytes));
        ASSERT_EQ(chmod(names[k].c_str(), files[k].mode), 0);
        if (files[k].linked)
            ASSERT_EQ(link(names[k].c_str(), (folder + "/also" + std::to_string(k)).c_str()), 0);
    }
    const auto check = [&] {
        for (std::size_t k = 0; k < std::size(files); ++k) {
            SCOPED_TRACE(files[k].name);
            EXPECT_EQ(ReadTestFile(names[k]), files[k].removed ? std::nullopt : std::optional(files[k].bytes));
        }
    };
    EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
    EXPECT_EQ(ReadTestFile(path), old);
    check();
    EXPECT_TRUE(WriteFileAtomically(path, "later project"));
    EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
    EXPECT_EQ(ReadTestFile(folder + "/link"), std::optional<std::string>("later project"));
    check();
}

// A save of a hard-linked project was killed after its first block, and the
// project was then renamed within its folder: one of its names, or both.
// The open of any of its names puts the old bytes back, and the copy goes;
// so too a copy named as earlier versions named theirs, whose name does
// not tell which file it copies, also among many such copies of projects
// gone from the folder.
TEST(KilledWriteProof, CopyOfARenamedProjectGoesBack)
{
    const std::string old = Pattern(3 * kBlock + 700, 'o');
    const std::string newer = Pattern(4 * kBlock + 100, 'n');
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> moves;
        std::string opened;
        bool earlierVersionsName = false;
        int othersGone = 0; // earlier versions' copies of projects gone
    } cases[] = {
        {"renamed, opened by its new name", {{"p.opf", "q.opf"}}, "q.opf"},
        {"renamed, opened by its other name", {{"p.opf", "q.opf"}}, "link"},
        {"both names renamed", {{"p.opf", "q.opf"}, {"link", "r.opf"}}, "r.opf"},
        {"both names renamed, the copy of an earlier version", {{"p.opf", "q.opf"}, {"link", "r.opf"}}, "r.opf",
         true},
        {"the same among 40 other such copies", {{"p.opf", "q.opf"}, {"link", "r.opf"}}, "r.opf", true, 40},
    };
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = KilledSaveIn(folder, old, newer, Overwritten(old, newer, kBlock));
        ASSERT_FALSE(copy.empty());
        if (c.earlierVersionsName) {
            ASSERT_EQ(rename(copy.c_str(), (folder + "/p.opf.tmp0123456789abcdef.old").c_str()), 0);
        }
        std::vector<std::string> others;
        for (int k = 0; k < c.othersGone; ++k) {
            others.push_back(folder + "/gone" + std::to_string(k) + ".opf.tmp0123456789abcdef.old");
            ASSERT_TRUE(PutBytes(others.back(), Pattern(kBlock, 'g')));
        }
        for (const auto& [from, to] : c.moves)
            ASSERT_EQ(rename((folder + "/" + from).c_str(), (folder + "/" + to).c_str()), 0);

        EXPECT_TRUE(PutBackKilledWrite(folder + "/" + c.opened).Succeeded());
        EXPECT_EQ(ReadTestFile(folder + "/" + c.opened), old);
        std::vector<std::string> left = CopiesIn(folder);
        std::sort(left.begin(), left.end());
        std::sort(others.begin(), others.end());
        EXPECT_EQ(left, others);
    }
}

// Sparse files of a terabyte under the project's copies' names: zeros alone,
// and zeros but for a byte at the end. The open reads their data alone: at
// once it removes the first, which holds nothing, and keeps the second.
TEST(KilledWriteProof, SparseFileAtACopysNameCostsItsDataAlone)
{
    constexpr off_t kTerabyte = off_t(1) << 40;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "project"));
    const std::string zeros = path + ".tmp0000000000000000.old";
    const std::string marked = path + ".tmp0000000000000001.old";
    for (const std::string& name : {zeros, marked}) {
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool made = fd >= 0 && ftruncate(fd, kTerabyte) == 0
            && (name == zeros || pwrite(fd, "x", 1, kTerabyte - 1) == 1);
        close(fd);
        if (!made)
            GTEST_SKIP() << "the file system takes no sparse file of a terabyte";
    }

    const pid_t opener = fork();
    if (opener == 0)
        _exit(PutBackKilledWrite(path).Succeeded() ? 0 : 1);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ended = waitpid(opener, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        kill(opener, SIGKILL);
        waitpid(opener, &status, 0);
        FAIL() << "the open still reads after 20 s";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info {};
    EXPECT_NE(stat(zeros.c_str(), &info), 0);
    ASSERT_EQ(stat(marked.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, kTerabyte);
}
