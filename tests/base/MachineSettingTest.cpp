// What a test that changes a machine-wide setting leaves behind when its run
// ends, however it ends: the setting as it was before the run, at once, not
// only after a later run; and how long it waits for another run's change.

#include "support/MachineSetting.h"
#include "support/MachineWideLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kSetting[] = "fs/protected_hardlinks";

std::string SettingNow()
{
    std::ifstream in(std::string("/proc/sys/") + kSetting);
    std::string now;
    std::getline(in, now);
    return now;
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

bool ComesBackTo(const std::string& value)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
// debugger), or goes on past the bound of the wait. A run that waits for
// the lock gives up after that bound, without the setting, and names the
// process that holds it. (A setting that no system has: nothing changes.
// Its lock is the user's own: a lock file that another user's run made may
// not be open to this one.)
TEST(MachineSetting, WaitForAnotherRunsHoldEndsAndNamesTheHolder)
{
    const std::string setting = "no-such-setting-" + std::to_string(::getuid());
    const struct {
        const char* name;
        bool stopped;
    } holds[] = {{"the holder stopped", true}, {"the holder running", false}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.name);
        int held[2];
        int release[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t holder = ::fork();
        if (holder == 0) {
            const MachineWideLock lock("vx50." + setting);
            const char byte = lock.Held() ? 1 : 0;
            if (::write(held[1], &byte, 1) != 1 || !lock.Held())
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
            GTEST_SKIP() << "no lock can be taken under /run/lock here";
        }

        // The waiting run, in a process of its own: were it to wait on, it
        // is ended after a while and the test fails.
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const auto start = std::chrono::steady_clock::now();
        const pid_t waiter = ::fork();
        if (waiter == 0) {
            const MachineSetting changed("vx50/" + setting, "1", std::chrono::seconds(1));
            const std::string why = changed.On() ? "set" : changed.Why();
            ::_exit(::write(told[1], why.data(), why.size()) == static_cast<ssize_t>(why.size()) ? 0 : 1);
        }
        ::close(told[1]);
        pollfd answer{told[0], POLLIN, 0};
        const bool answered = ::poll(&answer, 1, 20000) == 1;
        const auto waited = std::chrono::steady_clock::now() - start;
        char text[512] = {};
        const ssize_t length = answered ? ::read(told[0], text, sizeof text - 1) : 0;
        ::close(told[0]);
        ::kill(waiter, SIGKILL);
        ::waitpid(waiter, nullptr, 0);
        ::kill(holder, SIGKILL);
        ::close(release[1]);
        ::waitpid(holder, nullptr, 0);

        ASSERT_TRUE(answered) << "the wait went on for 20 s";
        EXPECT_LT(waited, std::chrono::seconds(10));
        const std::string why(text, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        EXPECT_NE(why.find("process " + std::to_string(holder) + " ("), std::string::npos) << why;
        EXPECT_NE(why.find(hold.stopped ? "stopped" : "running"), std::string::npos) << why;
    }
}
