// What a test that changes a machine-wide setting leaves behind when its run
// ends, however it ends: the setting as it was before the run, at once, not
// only after a later run; how long it waits for another run's change; and
// what another user can do to it through the names of its lock.

#include "support/MachineSetting.h"
#include "support/MachineWideLock.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kSetting[] = "fs/protected_hardlinks";

std::string SettingNow(const std::string& setting = kSetting)
{
    std::ifstream in("/proc/sys/" + setting);
    std::string now;
    std::getline(in, now);
    return now;
}

std::string BytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

// The value of the setting while no run changes it: read under the lock
// that every change of it holds. Empty, with `why` set, when another run
// holds it all the wait long.
std::string SettingAtRest(std::string& why)
{
    const MachineWideLock lock("fs.protected_hardlinks");
    why = lock.Why();
    return lock.Held() ? SettingNow() : std::string();
}

// Whether the setting comes back to `value`, looked at until it does; the
// bound only keeps a guard that never puts it back from hanging the test.
// The lock file that runs of an earlier version took, in /run/lock itself.
std::string EarlierLockFile(const std::string& name)
{
    return "/run/lock/vx50-tests-" + name + ".lock";
}

// Takes the lock `name` as a run of an earlier version did, until the
// process ends.
bool HeldAsAnEarlierVersion(const std::string& name)
{
    const int fd = ::open(EarlierLockFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
}

bool ComesBackTo(const std::string& value)
{
    const auto deadline = std::chrono::steady_clock::now() + MachineWideLock::kLongestWait;
    while (SettingNow() != value && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return SettingNow() == value;
}

} // namespace

// A run holds the setting changed, with or without a child of its own still
// running, and ends: by itself, or by a signal to it or to its process group
// (a Ctrl+C at its terminal). The setting is back as it was.
TEST(MachineSetting, EveryEndOfTheRunPutsTheSettingBack)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to change a machine-wide setting";
    const struct {
        const char* name;
        int signal; // 0: the run ends by itself
        bool toGroup;
        bool childRuns;
    } ends[] = {
        {"its own end", 0, false, false},
        {"SIGKILL", SIGKILL, false, false},
        {"SIGKILL, a child of the run still running", SIGKILL, false, true},
        {"SIGTERM", SIGTERM, false, false},
        {"SIGHUP to the group", SIGHUP, true, false},
        {"SIGINT to the group", SIGINT, true, false},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        std::string why;
        const std::string before = SettingAtRest(why);
        if (before.empty())
            GTEST_SKIP() << why;
        const std::string changed = before == "0" ? "1" : "0";
        int go[2];
        int report[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(report), 0);
        const pid_t run = ::fork();
        if (run == 0) {
            ::setpgid(0, 0);
            ::close(go[1]);
            ::close(report[0]);
            {
                const MachineSetting setting(kSetting, changed);
                if (!setting.On())
                    ::_exit(1);
                // The child holds what the run inherited, and lives until
                // the test lets it go.
                if (end.childRuns && ::fork() == 0) {
                    char byte;
                    [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);
                    ::_exit(0);
                }
                const char set = 1;
                char byte;
                if (::write(report[1], &set, 1) != 1 || ::read(go[0], &byte, 1) != 0)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(go[0]);
        ::close(report[1]);
        char set = 0;
        const bool changedNow = ::read(report[0], &set, 1) == 1;
        ::close(report[0]);
        if (!changedNow) {
            ::close(go[1]);
            ::waitpid(run, nullptr, 0);
            GTEST_SKIP() << kSetting << " cannot be set here";
        }
        EXPECT_EQ(SettingNow(), changed);

        if (end.signal == 0)
            ::close(go[1]);
        else
            ASSERT_EQ(::kill(end.toGroup ? -run : run, end.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(run, &status, 0), run);
        EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, end.signal);
        const bool back = ComesBackTo(before);
        if (end.signal != 0)
            ::close(go[1]);
        EXPECT_TRUE(back);
        if (!back) {
            // Not to leave it so: the lock file still holds the old value,
            // and a new change puts it back first.
            const MachineSetting putBack(kSetting, before);
        }
    }
}

// Another run holds the lock of a setting and is stopped (Ctrl+Z, a
// debugger), or goes on past the bound of the wait; or a run of an earlier
// version holds the lock it knew. A run that waits for the lock gives up
// after that bound, without the setting, and names the process that holds
// it. (A setting that no system has: nothing changes. Its lock is the
// user's own: a lock file that another user's run made may not be open to
// this one.)
TEST(MachineSetting, WaitForAnotherRunsHoldEndsAndNamesTheHolder)
{
    const std::string setting = "no-such-setting-" + std::to_string(::getuid());
    const struct {
        const char* name;
        bool stopped;
        bool earlierVersion;
    } holds[] = {
        {"the holder stopped", true, false},
        {"the holder running", false, false},
        {"a run of an earlier version", false, true},
    };
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.name);
        int held[2];
        int release[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            std::optional<MachineWideLock> lock;
            if (!hold.earlierVersion)
                lock.emplace("vx50." + setting);
            const bool taken = lock ? lock->Held() : HeldAsAnEarlierVersion("vx50." + setting);
            const char byte = taken ? 1 : 0;
            if (::write(held[1], &byte, 1) != 1 || !taken)
                ::_exit(1);
            if (hold.stopped)
                ::raise(SIGSTOP);
            char end;
            [[maybe_unused]] const ssize_t got = ::read(release[0], &end, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        char byte = 0;
        const bool holds = ::read(held[0], &byte, 1) == 1 && byte == 1;
        ::close(held[0]);
        if (!holds) {
            ::close(release[1]);
            ::waitpid(holder, nullptr, 0);
            GTEST_SKIP() << "no lock can be taken here";
        }

        // The waiting run, in a process of its own. Were it to wait past its
        // bound, it would say so after the lock's longest wait, not its own.
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t waiter = ::fork();
        if (waiter == 0) {
            const MachineSetting changed("vx50/" + setting, "1", std::chrono::seconds(1));
            const std::string why = changed.On() ? "set" : changed.Why();
            ::_exit(::write(told[1], why.data(), why.size()) == static_cast<ssize_t>(why.size()) ? 0 : 1);
        }
        ::close(told[1]);
        char text[512] = {};
        const ssize_t length = ::read(told[0], text, sizeof text - 1);
        ::close(told[0]);
        ::kill(waiter, SIGKILL);
        ::waitpid(waiter, nullptr, 0);
        ::kill(holder, SIGKILL);
        ::close(release[1]);
        ::waitpid(holder, nullptr, 0);

        const std::string why(text, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        EXPECT_NE(why.find("held the lock for 1000 ms"), std::string::npos) << why;
        EXPECT_NE(why.find("process " + std::to_string(holder) + " ("), std::string::npos) << why;
        EXPECT_NE(why.find(hold.stopped ? "stopped" : "running"), std::string::npos) << why;
    }
}

// Another user puts a file, a link or a folder of his at the names of a
// lock's folder and file, in a folder where everyone may make names (as
// /run/lock is): each is refused, and the lock says where. Only a folder
// that the lock makes itself, or one of its user's own with nobody else's
// names in it, is taken.
TEST(MachineWideLock, TakesNothingAnotherUserPutInItsWay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    const std::string top = dir.path().toStdString();
    const std::string shared = top + "/shared";
    const std::string roots = top + "/roots";
    ASSERT_EQ(::chmod(top.c_str(), 0711), 0);
    ASSERT_TRUE(::mkdir(shared.c_str(), 0700) == 0 && ::chmod(shared.c_str(), 01777) == 0);
    ASSERT_EQ(::mkdir(roots.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFile(roots + "/l.lock", "root's own bytes", 0600));

    // What is put at the folder's name, or in the folder at the file's.
    using Plant = std::function<bool(const std::string& path)>;
    const auto nothing = [](const std::string&) { return true; };
    const auto byHim = [](const Plant& plant) -> Plant {
        return [=](const std::string& path) {
            bool planted = false;
            return AsUnprivilegedUser([&] { planted = plant(path); }) && planted;
        };
    };
    const Plant hisFile = byHim([](const std::string& path) { return WriteFile(path, "7", 0644); });
    const Plant hisFolderWithHisFile = byHim([](const std::string& folder) {
        return ::mkdir(folder.c_str(), 0700) == 0 && WriteFile(folder + "/l.lock", "7", 0644);
    });
    const Plant hisLinkToRoots
        = byHim([&](const std::string& path) { return ::symlink(roots.c_str(), path.c_str()) == 0; });
    const Plant linkToRootsFile = [&](const std::string& path) {
        return ::symlink((roots + "/l.lock").c_str(), path.c_str()) == 0;
    };
    const Plant nameOfRootsFile = [&](const std::string& path) {
        return ::link((roots + "/l.lock").c_str(), path.c_str()) == 0;
    };
    // A folder of root's with `mode`, open to others while `inside` is put
    // in it.
    const auto rootsFolderWith = [](mode_t mode, const Plant& inside) -> Plant {
        return [=](const std::string& folder) {
            return ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0777) == 0
                && inside(folder + "/l.lock") && ::chmod(folder.c_str(), mode) == 0;
        };
    };
    const struct {
        const char* name;
        Plant plant;
        bool taken;
    } cases[] = {
        {"nothing there", nothing, true},
        {"a folder of root's own, 0700", rootsFolderWith(0700, nothing), true},
        {"his link to a folder of root's own", hisLinkToRoots, false},
        {"his file at the folder's name", hisFile, false},
        {"his folder, holding his file", hisFolderWithHisFile, false},
        {"root's folder, open to others", rootsFolderWith(0777, nothing), false},
        {"root's folder, holding his file", rootsFolderWith(0700, hisFile), false},
        {"root's folder, holding a link to a file of root's own", rootsFolderWith(0700, linkToRootsFile), false},
        {"root's folder, holding a second name of a file of root's own", rootsFolderWith(0700, nameOfRootsFile), false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = shared + "/locks" + std::to_string(k++);
        ASSERT_TRUE(c.plant(folder));
        const MachineWideLock lock("l", std::chrono::seconds(1), folder);
        EXPECT_EQ(lock.Held(), c.taken) << lock.Why();
        if (c.taken) {
            struct stat made {};
            EXPECT_EQ(::lstat((folder + "/l.lock").c_str(), &made), 0);
            EXPECT_TRUE(S_ISREG(made.st_mode) && made.st_uid == 0 && made.st_nlink == 1);
        } else {
            EXPECT_NE(lock.Why().find(folder), std::string::npos) << lock.Why();
        }
    }
}

// Before any run has made the lock files of a setting (as after a restart),
// another user makes their names, where he can (the one that runs of an
// earlier version took, too): a link to a file of root's own, or a file of
// his holding a value of the setting. A run that changes the setting
// leaves root's file as it was and puts the setting back to its value
// before the run, not to his.
TEST(MachineSetting, NamesAnotherUserMadeFirstBendNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to change a machine-wide setting";
    // A setting that no other test uses, whose change harms nothing.
    const std::string setting = "kernel/printk_ratelimit_burst";
    std::vector<std::string> paths = {EarlierLockFile("kernel.printk_ratelimit_burst")};
    std::string before;
    {
        const MachineWideLock lock("kernel.printk_ratelimit_burst");
        ASSERT_TRUE(lock.Held()) << lock.Why();
        paths.push_back(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(lock.Fd())));
        before = SettingNow(setting);
    }
    ASSERT_FALSE(before.empty());
    const std::string changed = before == "11" ? "12" : "11";
    const std::string his = before == "7" ? "8" : "7";
    QTemporaryDir dir;
    const std::string secret = dir.path().toStdString() + "/secret";
    ASSERT_TRUE(WriteFile(secret, "root's own bytes", 0600));

    const struct {
        const char* name;
        std::function<bool(const std::string& path)> plant;
    } plants[] = {
        {"his link to a file of root's own",
         [&](const std::string& path) { return ::symlink(secret.c_str(), path.c_str()) == 0; }},
        {"his file, holding a value", [&](const std::string& path) { return WriteFile(path, his, 0644); }},
    };
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.name);
        std::vector<std::string> planted;
        for (const std::string& path : paths) {
            ASSERT_TRUE(::unlink(path.c_str()) == 0 || errno == ENOENT);
            ASSERT_TRUE(AsUnprivilegedUser([&] {
                if (plant.plant(path))
                    planted.push_back(path);
            }));
        }
        {
            const MachineSetting set(setting, changed);
        }
        EXPECT_EQ(BytesOf(secret), "root's own bytes");
        EXPECT_EQ(SettingNow(setting), before);
        // Not to leave them: his names go, and the value comes back.
        for (const std::string& path : planted)
            ::unlink(path.c_str());
        if (SettingNow(setting) != before)
            std::ofstream("/proc/sys/" + setting) << before << "\n";
    }
}
