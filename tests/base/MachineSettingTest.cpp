// What a test that changes a machine-wide setting leaves behind when its run
// ends, however it ends: the setting as it was before the run, at once, not
// only after a later run.

#include "support/MachineSetting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <sys/file.h>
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
// that every change of it holds.
std::string SettingAtRest()
{
    const int lock = ::open("/run/lock/vx50-tests-fs.protected_hardlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        return {};
    const std::string now = SettingNow();
    ::close(lock);
    return now;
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
        const std::string before = SettingAtRest();
        ASSERT_FALSE(before.empty());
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
