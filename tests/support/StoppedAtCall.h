#pragma once

// For tests of what others meet while a process is stalled at a chosen
// system call (a loaded machine, a stopped job), and once it is killed
// there: an action runs in a child traced by strace, which sends it a
// signal at the chosen call, whose handler stalls it once the call
// returns; the test looks around, then kills the child or lets it go on.
// Header-only.

#include "support/TracedChild.h"

#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace stopped_at_call_detail {

// The pipes by which a stalled child tells that it stalls, and is let go on.
inline int s_stalledTold = -1;
inline int s_goOn = -1;

// The handler of the signal that strace sends at the chosen call: it tells,
// then waits until it is let go on (or killed).
inline void Stall(int)
{
    char go = 0;
    if (write(s_stalledTold, "s", 1) == 1)
        while (read(s_goOn, &go, 1) < 0 && errno == EINTR) {
        }
}

// Runs `action` traced with `options`, after it has set the handler that
// stalls it and written its process id to `told`, so that a test can
// reach the child; those are the first system calls of the run.
template <class Action>
TracedRun RunTelling(Action& action, int told, const std::vector<std::string>& options)
{
    return RunTraced(
        [&] {
            struct sigaction stall {};
            stall.sa_handler = Stall;
            stall.sa_flags = SA_RESTART;
            sigemptyset(&stall.sa_mask);
            const pid_t self = getpid();
            return sigaction(SIGUSR2, &stall, nullptr) == 0 && write(told, &self, sizeof self) == sizeof self
                ? action()
                : 126;
        },
        options);
}

} // namespace stopped_at_call_detail

// The system calls that `action` makes, as StoppedAtCall counts them; empty
// when strace cannot trace it.
template <class Action>
std::vector<std::string> CallsOfAction(Action action)
{
    int told[2];
    if (pipe(told) != 0)
        return {};
    const TracedRun run = stopped_at_call_detail::RunTelling(action, told[1], {});
    close(told[0]);
    close(told[1]);
    return run.traced ? run.calls : std::vector<std::string>{};
}

// For each of `calls`, the call's name and its count among the calls of
// that name, which tell strace where to stall a run of the same calls.
inline std::vector<std::pair<std::string, int>> EachCallCounted(const std::vector<std::string>& calls)
{
    std::vector<std::pair<std::string, int>> counted;
    std::map<std::string, int> seen;
    for (const std::string& call : calls)
        counted.emplace_back(CallName(call), ++seen[CallName(call)]);
    return counted;
}

// `action` running in a child that stalls once its `when`-th system call
// named `call` returns. The object lives no longer than the test: the child
// is killed when it ends, unless it was let go on. One at a time.
class StoppedAtCall {
public:
    template <class Action>
    StoppedAtCall(Action action, const std::string& call, int when)
    {
        if (pipe(m_told) != 0 || pipe(m_stalled) != 0 || pipe(m_goOn) != 0)
            return;
        stopped_at_call_detail::s_stalledTold = m_stalled[1];
        stopped_at_call_detail::s_goOn = m_goOn[0];
        m_thread = std::thread([this, action, call, when]() mutable {
            m_run = stopped_at_call_detail::RunTelling(
                action, m_told[1], {"-e", "inject=" + call + ":signal=USR2:when=" + std::to_string(when)});
            const pid_t none = -1; // ended: nothing to wait for
            (void)!write(m_told[1], &none, sizeof none);
            (void)!write(m_stalled[1], "e", 1);
        });
        if (read(m_told[0], &m_child, sizeof m_child) != sizeof m_child)
            m_child = -1;
    }
    ~StoppedAtCall()
    {
        Kill();
        for (int* pipe : {m_told, m_stalled, m_goOn})
            for (int k = 0; k < 2; ++k)
                close(pipe[k]);
    }
    StoppedAtCall(const StoppedAtCall&) = delete;
    StoppedAtCall& operator=(const StoppedAtCall&) = delete;

    // Waits until the child stalls at the call: false when it ended first
    // (it never made that call) or never started.
    bool Stopped() const
    {
        char told = 0;
        return m_child > 0 && read(m_stalled[0], &told, 1) == 1 && told == 's';
    }
    // Kills the child where it is; its run afterwards.
    const TracedRun& Kill()
    {
        if (m_child > 0)
            kill(m_child, SIGKILL);
        return Join();
    }
    // Lets the child go on to its end; its run afterwards.
    const TracedRun& GoOn()
    {
        if (m_child > 0)
            (void)!write(m_goOn[1], "g", 1);
        return Join();
    }

private:
    const TracedRun& Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        m_child = -1;
        return m_run;
    }

    int m_told[2] = {-1, -1};
    int m_stalled[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
    pid_t m_child = -1;
    std::thread m_thread;
    TracedRun m_run;
};
