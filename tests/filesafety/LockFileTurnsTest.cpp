// Turns through lock files while another program holds a read lock on a
// project, with a run stalled, or killed, at each system call of its own
// turn: every lock file under its name opens for every writer, the other
// writers' saves stay ordered and land whole, and a user who may only read
// the project never opens a save in place half done.

#include "filesafety/FileIo.h"
#include "filesafety/FileLock.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/StoppedAtCall.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Someone who runs a save or an open.
struct Runner {
    uid_t user;
    gid_t group;
};

// The files under lock files' names in `folder`.
std::vector<std::string> LockFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".lock"))
            found.push_back(entry.path().string());
    return found;
}

// Takes on `runner`'s ids for good, in a child: false when it cannot.
bool Become(const Runner& runner)
{
    return runner.user == geteuid()
        || (setgroups(0, nullptr) == 0 && setgid(runner.group) == 0 && setuid(runner.user) == 0);
}

// Whether `runner` may open the file at `path` with `flags`.
bool MayOpen(const Runner& runner, const std::string& path, int flags)
{
    return InChildAs(runner.user, runner.group, [&] {
        const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0 && close(fd) == 0 ? 0 : 1;
    }) == 0;
}

// Whether `runner`'s turn of the file at `path` is ordered with every other.
bool TakesAnOrderedTurn(const Runner& runner, const std::string& path)
{
    return InChildAs(runner.user, runner.group, [&] {
        struct stat info {};
        const LockedFile turn = OpenLockedFile(path, O_RDWR | O_NOFOLLOW, info);
        return turn.Get() >= 0 && turn.Ordered() ? 0 : 1;
    }) == 0;
}

// Each of `writers` saves its bytes of `versions` to `path` at once, held at
// a gate until all have started: whether each said it saved.
bool SaveAtOnce(const std::string& path, const std::vector<Runner>& writers, const std::vector<std::string>& versions)
{
    int gate[2];
    if (pipe(gate) != 0)
        return false;
    std::vector<pid_t> savers;
    for (std::size_t k = 0; k < writers.size(); ++k)
        savers.push_back(StartAs(writers[k].user, writers[k].group, [&] {
            close(gate[1]);
            char open = 0;
            return read(gate[0], &open, 1) == 0 && WriteFileAtomically(path, versions[k]) ? 0 : 1;
        }));
    close(gate[0]);
    close(gate[1]);
    bool saved = true;
    for (const pid_t saver : savers)
        saved = EndOf(saver) == 0 && saved;
    return saved;
}

// `reader` opens the project at `path` again and again while the object
// lives; each open must read one of `versions` whole, or be told that the
// project is busy.
class OpensMeanwhile {
public:
    OpensMeanwhile(const std::string& path, const Runner& reader, const std::vector<std::string>& versions)
    {
        if (pipe(m_stop) != 0)
            return;
        m_opener = StartAs(reader.user, reader.group, [&] {
            close(m_stop[1]);
            pollfd stopped{m_stop[0], POLLIN, 0};
            do {
                const FileContents read = ReadBoundedFile(path, {std::numeric_limits<std::uint64_t>::max()});
                const bool whole
                    = read.IsRead() && std::find(versions.begin(), versions.end(), read.bytes) != versions.end();
                if (!whole && read.status != FileContents::Status::Busy)
                    return 1;
            } while (poll(&stopped, 1, 0) == 0);
            return 0;
        });
    }
    ~OpensMeanwhile() { EachWhole(); }
    OpensMeanwhile(const OpensMeanwhile&) = delete;
    OpensMeanwhile& operator=(const OpensMeanwhile&) = delete;

    // Stops the opens: whether each read one version whole or was told to
    // try again.
    bool EachWhole()
    {
        close(std::exchange(m_stop[1], -1));
        close(std::exchange(m_stop[0], -1));
        return m_opener > 0 && EndOf(std::exchange(m_opener, -1)) == 0;
    }

private:
    int m_stop[2] = {-1, -1};
    pid_t m_opener = -1;
};

// A folder and a project in it with a second name, so that every save
// writes it in place, while another program holds a read lock on it.
struct Setting {
    const char* name;
    mode_t folderMode;
    gid_t folderGroup;
    uid_t owner;
    gid_t projectGroup;
    mode_t projectMode;
    Runner maker;                // whose turn is stalled, then killed
    std::vector<Runner> writers; // who save at once afterwards
    Runner lockHolder;           // the other program's user
    Runner reader;               // who may only read the project; -1: nobody
};

const Setting kSettings[] = {
    // The project is the owner's and her group's, in a folder whose new
    // files get the folder's group: a member of that group makes the lock
    // file, and another member may write the project as anybody may.
    {"a group folder, the project writable by all", 02777, kUnprivilegedGroup, kOwner, kOwner, 0666,
     {kUnprivilegedUser, kUnprivilegedGroup}, {{kOwner, kOwner}, {kStranger, kUnprivilegedGroup}},
     {kStranger, kStranger}, {static_cast<uid_t>(-1), 0}},
    // The project is the owner's, and her group's to write: a member of the
    // group makes the lock file, root saves too, and another user may only
    // read it.
    {"the project's group writes it", 0777, 0, kOwner, kUnprivilegedGroup, 0664,
     {kUnprivilegedUser, kUnprivilegedGroup}, {{kOwner, kOwner}, {0, 0}}, {kStranger, kStranger},
     {kStranger, kStranger}},
};

// The calls of a turn that make, take, give access to, rename or remove
// files beside the project, from the first that names one on.
std::vector<std::pair<std::string, int>> CallsOfTheTurn(const std::vector<std::string>& calls)
{
    const std::vector<std::pair<std::string, int>> counted = EachCallCounted(calls);
    const auto names = [](const std::string& call) { return call.find(".tmp") != std::string::npos; };
    const auto first = std::find_if(calls.begin(), calls.end(), names);
    std::vector<std::pair<std::string, int>> turn;
    for (auto call = first; call != calls.end(); ++call) {
        const std::string name = CallName(*call);
        if (names(*call) || name == "fsetxattr" || name == "fchown")
            turn.push_back(counted[static_cast<std::size_t>(call - calls.begin())]);
    }
    return turn;
}

} // namespace

// A run that takes a turn through lock files is stalled at each system call
// of it in turn, then killed there. While it is stalled, each file under a
// lock file's name opens for reading and writing for each of the project's
// writers: in a group folder too, where the lock file gets the folder's
// group and a member of that group writes the project as anybody may.
// Once it is killed, each writer's turn is ordered with every other, and
// two saves at once land one after the other, each whole, none held back,
// while a user who may only read the project opens it again and again:
// each open reads one version whole, or is told to try again.
TEST(LockFileTurns, EveryWriterOpensALockFileWhereverItsMakerStops)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const std::string old = Pattern(3 * 4096 + 100, 'o');
    const std::vector<std::string> versions = {Pattern(5 * 4096 + 7, 'a'), Pattern(4 * 4096 + 3000, 'b')};
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        QTemporaryDir dir(InMemoryFolderTemplate());
        const std::string folder = Folder(dir, "f", s.folderMode, 0, s.folderGroup);
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(WriteFileAtomically(path, old));
        ASSERT_TRUE(chown(path.c_str(), s.owner, s.projectGroup) == 0 && chmod(path.c_str(), s.projectMode) == 0);
        ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
        const ReaderHolding reader(path, {ReaderLock::OpenFileRead, LockRange::WholeFile}, s.lockHolder.user,
                                   s.lockHolder.group);
        ASSERT_TRUE(reader.Holds());
        const auto turn = [&] {
            if (!Become(s.maker))
                return 125;
            struct stat info {};
            const LockedFile held = OpenLockedFile(path, O_RDWR | O_NOFOLLOW, info);
            return held.Get() >= 0 && held.Ordered() ? 0 : 1;
        };
        const std::vector<std::string> calls = CallsOfAction(turn);
        if (calls.empty())
            GTEST_SKIP() << "needs strace";

        for (const auto& [call, when] : CallsOfTheTurn(calls)) {
            SCOPED_TRACE(call + " " + std::to_string(when));
            StoppedAtCall maker(turn, call, when);
            ASSERT_TRUE(maker.Stopped());
            for (const std::string& lock : LockFilesIn(folder))
                for (const Runner& writer : s.writers)
                    EXPECT_TRUE(MayOpen(writer, lock, O_RDWR)) << lock << " for " << writer.user;
            maker.Kill();
            for (const Runner& writer : s.writers)
                EXPECT_TRUE(TakesAnOrderedTurn(writer, path)) << writer.user;
            std::vector<std::string> opened = versions;
            opened.push_back(ReadTestFile(path).value_or(""));
            std::optional<OpensMeanwhile> opens;
            if (s.reader.user != static_cast<uid_t>(-1))
                opens.emplace(path, s.reader, opened);
            EXPECT_TRUE(SaveAtOnce(path, s.writers, versions));
            EXPECT_TRUE(!opens || opens->EachWhole());
            const std::optional<std::string> bytes = ReadTestFile(path);
            EXPECT_TRUE(bytes == versions[0] || bytes == versions[1]);
            EXPECT_EQ(ReadTestFile(folder + "/link"), bytes);
        }
    }
}

namespace {

// Whether process `child` has ended, or waits in a sleep: it looked, and
// found it must wait.
bool EndedOrSleeps(pid_t child)
{
    siginfo_t ended {};
    if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == child)
        return true; // left to be waited for
    std::ifstream syscall("/proc/" + std::to_string(child) + "/syscall");
    std::string call;
    return syscall >> call && ( call == std::to_string(SYS_clock_nanosleep) || call == std::to_string(SYS_nanosleep));
}

// Waits until the coarse clock that stamps changes has passed the change
// time of the file at `path`: a read that starts then tells a later change.
void PassChangeTimeOf(const std::string& path)
{
    struct stat info {};
    struct timespec now {};
    while (stat(path.c_str(), &info) == 0 && clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0
           && (now.tv_sec < info.st_ctim.tv_sec
               || (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec <= info.st_ctim.tv_nsec)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// The owner saves her project in place (it has a second name), runs of a
// megabyte at a time, while another program holds a read lock on it, so
// that her turn goes through a lock file; she is stopped after her first
// run. A user who may only read the project opens it then: he does not get
// the half save, but waits, and once her save goes on, gets the new project
// whole.
TEST(LockFileTurns, AReaderNeverOpensAStoppedSaveInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const std::string old = Pattern(3 * 1024 * 1024 + 100, 'o');
    const std::string saved = Pattern(3 * 1024 * 1024 + 5000, 'n');
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 0777);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, old));
    ASSERT_TRUE(chown(path.c_str(), kOwner, kOwner) == 0 && chmod(path.c_str(), 0644) == 0);
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
    const ReaderHolding lockHolder(path, {ReaderLock::OpenFileRead, LockRange::WholeFile}, kStranger, kStranger);
    ASSERT_TRUE(lockHolder.Holds());

    const auto save = [&] { return Become({kOwner, kOwner}) && WriteFileAtomically(path, saved) ? 0 : 1; };
    const std::vector<std::string> calls = CallsOfAction(save);
    if (calls.empty())
        GTEST_SKIP() << "needs strace";
    // The second write of the project: the copy of its old bytes is written
    // before it is renamed to a copy's name, the project after.
    const auto copied = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return CallName(call).starts_with("rename") && call.find(".old\"") != std::string::npos;
    });
    ASSERT_NE(copied, calls.end());
    const auto firstRun = std::find_if(copied, calls.end(), [](const std::string& c) { return CallName(c) == "pwrite64"; });
    ASSERT_NE(firstRun, calls.end());
    const auto secondRun = std::find_if(firstRun + 1, calls.end(), [](const std::string& c) { return CallName(c) == "pwrite64"; });
    ASSERT_NE(secondRun, calls.end());
    const int when = EachCallCounted(calls)[static_cast<std::size_t>(secondRun - calls.begin())].second;
    ASSERT_TRUE(WriteFileAtomically(path, old)); // as it was before the save that told the calls

    StoppedAtCall owner(save, "pwrite64", when);
    ASSERT_TRUE(owner.Stopped());
    PassChangeTimeOf(path);
    const pid_t reader = StartAs(kUnprivilegedUser, kUnprivilegedGroup, [&] {
        const FileContents read = ReadBoundedFile(path, {std::numeric_limits<std::uint64_t>::max()});
        return read.status == FileContents::Status::Busy ? 2 : read.IsRead() && read.bytes == saved ? 0 : 1;
    });
    while (!EndedOrSleeps(reader))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const TracedRun run = owner.GoOn();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(EndOf(reader), 0);
    EXPECT_EQ(ReadTestFile(path), saved);
}

namespace {

// What the calls after the first write to descriptor -1 (a call that does
// nothing, which a traced action makes to tell where the part that counts
// starts) cost: the reads of the folder's names, and of files' status.
struct Cost {
    std::size_t listing = 0;
    std::size_t status = 0;
};

Cost CostAfterMark(const std::vector<std::string>& calls)
{
    Cost cost;
    bool counts = false;
    for (const std::string& call : calls) {
        const std::string name = CallName(call);
        cost.listing += counts && name == "getdents64";
        cost.status += counts && (name == "newfstatat" || name == "statx" || name == "lstat" || name == "stat");
        counts = counts || call.starts_with("write(-1, \"mark\"");
    }
    return cost;
}

void Mark()
{
    (void)!write(-1, "mark", 4);
}

// Whether the file at `path`, opened as the editor opens a project (what a
// killed save left put back, then the file read, in one turn), holds
// `bytes`.
bool OpensAs(const std::string& path, const std::string& bytes)
{
    const KeptTurn turn;
    if (!PutBackKilledWrite(path).Succeeded())
        return false;
    const FileContents read = ReadBoundedFile(path, {std::numeric_limits<std::uint64_t>::max()});
    return read.IsRead() && read.bytes == bytes;
}

} // namespace

// Another user who may only read the project (in a folder open to all,
// sticky as /tmp is) puts 10,000 files of his own at names of its lock
// files, and holds a read lock on it, so that turns go through lock files.
// A save in place by the owner, and an open (the put-back and the read),
// each of two turns, then list the folder no more often than they do
// without his read lock (the listing that checks the lock files serves the
// looks at the files beside the project too), and read the status of none
// of his files: a run reads each once, at its first turn, and not again
// after a save in another folder, whose turns list that one. The counts are
// of the save and the open after a first one and that other save.
TEST(LockFileTurns, OthersFilesAtLockFilesNamesCostNoListingMore)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    constexpr int kPlanted = 10000;
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 01777);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, Pattern(5 * 4096, 'o')));
    ASSERT_TRUE(chown(path.c_str(), kOwner, kOwner) == 0 && chmod(path.c_str(), 0644) == 0);
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
    ASSERT_EQ(InChildAs(kStranger, kStranger, [&] {
        for (int k = 0; k < kPlanted; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/p.opf.tmp%016x.lock", k);
            const int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || close(fd) != 0)
                return 1;
        }
        return 0;
    }), 0);

    // A project in another folder, which the reader holds too.
    const std::string otherFolder = Folder(dir, "g", 01777);
    ASSERT_FALSE(otherFolder.empty());
    const std::string other = otherFolder + "/q.opf";
    ASSERT_TRUE(WriteFileAtomically(other, Pattern(4096, 'q')));
    ASSERT_TRUE(chown(other.c_str(), kOwner, kOwner) == 0 && chmod(other.c_str(), 0644) == 0);

    const std::string saved = Pattern(6 * 4096, 's');
    // What the second save and the second open of a run cost.
    const auto costs = [&] {
        Cost costs[2];
        for (const bool opens : {false, true}) {
            const auto action = [&] {
                if (!Become({kOwner, kOwner}))
                    return 125;
                for (int run = 0; run < 2; ++run) {
                    if (run == 1 && !WriteFileAtomically(other, saved))
                        return 2;
                    if (run == 1)
                        Mark();
                    if (opens ? !OpensAs(path, saved) : !WriteFileAtomically(path, saved))
                        return 1;
                }
                return 0;
            };
            const TracedRun run = RunTraced(action);
            EXPECT_TRUE(run.traced && run.exitCode == 0);
            costs[opens] = CostAfterMark(run.calls);
        }
        return std::pair(costs[0], costs[1]);
    };
    const TracedRun listing = RunTraced([&] {
        Mark();
        std::filesystem::directory_iterator names(folder);
        return static_cast<int>(std::distance(names, {}) > kPlanted ? 0 : 1);
    });
    if (!listing.traced)
        GTEST_SKIP() << "needs strace";
    const std::size_t aListing = CostAfterMark(listing.calls).listing;
    const auto [saveAlone, openAlone] = costs();
    const ReaderHolding reader(path, {ReaderLock::OpenFileRead, LockRange::WholeFile}, kStranger, kStranger);
    const ReaderHolding otherReader(other, {ReaderLock::OpenFileRead, LockRange::WholeFile}, kStranger, kStranger);
    ASSERT_TRUE(reader.Holds() && otherReader.Holds());
    const auto [save, open] = costs();
    // A listing shows the lock file as well: its last call may come one
    // call later.
    EXPECT_LT(save.listing, saveAlone.listing + aListing / 2) << aListing << " calls a listing";
    EXPECT_LT(open.listing, openAlone.listing + aListing / 2) << aListing << " calls a listing";
    // Beyond the project, its folder and the lock files of the turns.
    constexpr std::size_t kFewMore = 40;
    EXPECT_LE(save.status, saveAlone.status + kFewMore);
    EXPECT_LE(open.status, openAlone.status + kFewMore);
}
