// What a test that traces a child with strace leaves when it is interrupted:
// nothing, so that no process left stopped keeps what it inherited (a
// machine-wide lock) from later runs.

#include "support/TracedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process that `pid` traces: its tracer's number, 0 for none.
pid_t TracerOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("TracerPid:"))
            return std::stoi(line.substr(10));
    return 0;
}

// The state letter of the process `pid` ("t" stopped by its tracer, "Z"
// ended but not reaped); 0 when there is none.
char StateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

bool Ended(pid_t pid)
{
    return StateOf(pid) == 0 || StateOf(pid) == 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!Ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Ended(pid);
}

} // namespace

// A test process traces a child, which stops (as at a debugger's breakpoint)
// or waits; then a Ctrl+C at the terminal reaches the test's whole process
// group, or a time limit kills the test process alone. The traced child
// and strace end with it.
TEST(TracedChild, InterruptedTestLeavesNoProcess)
{
    const struct {
        const char* name;
        bool childStops;
        bool toGroup;
        int signal;
    } ends[] = {
        {"Ctrl+C, the traced child stopped", true, true, SIGINT},
        {"Ctrl+C, the traced child waiting", false, true, SIGINT},
        {"the test killed, the traced child waiting", false, false, SIGKILL},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t test = ::fork();
        if (test == 0) {
            ::setpgid(0, 0);
            const TracedRun run = RunTraced([&] {
                const pid_t self = ::getpid();
                if (::write(told[1], &self, sizeof self) != sizeof self)
                    return 1;
                if (end.childStops)
                    ::raise(SIGSTOP);
                ::pause();
                return 0;
            });
            const pid_t none = 0;
            [[maybe_unused]] const ssize_t sent = ::write(told[1], &none, sizeof none);
            ::_exit(run.traced ? 0 : 1);
        }
        ::close(told[1]);
        pid_t traced = 0;
        pollfd answer{told[0], POLLIN, 0};
        const bool answered
            = ::poll(&answer, 1, 20000) == 1 && ::read(told[0], &traced, sizeof traced) == sizeof traced;
        ::close(told[0]);
        if (!answered || traced == 0) {
            ::kill(test, SIGKILL);
            ::waitpid(test, nullptr, 0);
            GTEST_SKIP() << "strace cannot trace a child here";
        }
        // Once the child has stopped, where it stops.
        for (int wait = 0; end.childStops && wait < 500 && StateOf(traced) != 't'; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const pid_t tracer = TracerOf(traced);
        EXPECT_NE(tracer, 0);

        ASSERT_EQ(::kill(end.toGroup ? -test : test, end.signal), 0);
        ::waitpid(test, nullptr, 0);
        const bool childEnded = EndsWithin(traced, std::chrono::seconds(5));
        const bool tracerEnded = tracer == 0 || EndsWithin(tracer, std::chrono::seconds(5));
        EXPECT_TRUE(childEnded) << "the traced child " << traced << " is left";
        EXPECT_TRUE(tracerEnded) << "strace " << tracer << " is left";
        // Not to leave them to later tests.
        ::kill(traced, SIGKILL);
        if (tracer != 0)
            ::kill(tracer, SIGKILL);
    }
}
