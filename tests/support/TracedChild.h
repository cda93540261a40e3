#pragma once

// For tests of what a process leaves behind when it is killed at a given
// system call, or when a system call fails: an action runs in a child
// process under strace, which attaches just before the action starts, so
// that strace's counts (its -e inject=...:when=N) are those of the action's
// own system calls. Needs strace and the right to trace the child (root, or
// a system that lets a process trace its parent's children). The child and
// strace end with the test process, however it ends (a Ctrl+C, a time
// limit's kill): none is left behind, stopped or tracing. Header-only.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// How a traced child ended.
struct TracedRun {
    bool traced = false; // strace attached and the action ran
    bool killed = false; // a signal ended the child
    int exitCode = -1;   // the action's result when it returned
    // The system calls the action made, one line each as strace shows them.
    std::vector<std::string> calls;
};

namespace traced_child_detail {

// Called first in a child of `parent`: the child is killed when its parent
// ends, even while it is stopped; false when the parent has ended already.
inline bool EndsWithParent(pid_t parent)
{
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
}

// Whether an executable strace is on the PATH: without it no child is
// started at all.
inline bool StraceOnPath()
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (access(((folder.empty() ? "." : folder) + "/strace").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

inline bool IsTraced(pid_t child)
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("TracerPid:"))
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// The lines of a system call in strace's log: not those of signals or of
// the process's end.
inline std::vector<std::string> CallsIn(const std::string& log)
{
    std::vector<std::string> calls;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && !line.starts_with("---") && !line.starts_with("+++"))
            calls.push_back(line);
    return calls;
}

} // namespace traced_child_detail

// The name of the system call on one of TracedRun::calls.
inline std::string CallName(const std::string& call)
{
    return call.substr(0, call.find('('));
}

// Runs `action` (it returns the child's exit code) in a child process traced
// by strace with `options` added, such as {"-e", "inject=write:signal=KILL:when=2"}.
// Nothing runs, and `traced` stays false, when strace cannot trace it.
template <class Action>
TracedRun RunTraced(Action action, const std::vector<std::string>& options = {})
{
    using namespace traced_child_detail;
    TracedRun run;
    if (!StraceOnPath())
        return run;
    char log[] = "/tmp/vx50-trace-XXXXXX";
    const int logFd = mkstemp(log);
    if (logFd < 0)
        return run;
    close(logFd);
    const pid_t test = getpid();
    const pid_t child = fork();
    if (child == 0) {
        if (!EndsWithParent(test))
            _exit(127);
        raise(SIGSTOP);
        _exit(action());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) {
        unlink(log);
        return run;
    }
    std::vector<std::string> words = {"strace", "-qq", "-o", log, "-p", std::to_string(child)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t tracer = fork();
    if (tracer == 0) {
        if (EndsWithParent(test))
            execvp("strace", argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tracer > 0 && !IsTraced(child) && std::chrono::steady_clock::now() < deadline
           && waitpid(tracer, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    run.traced = tracer > 0 && IsTraced(child);
    if (!run.traced) {
        if (tracer > 0)
            kill(tracer, SIGKILL);
        kill(child, SIGKILL);
    }
    kill(child, SIGCONT);
    waitpid(child, &status, 0);
    if (tracer > 0)
        waitpid(tracer, nullptr, 0);
    run.killed = WIFSIGNALED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.traced)
        run.calls = CallsIn(log);
    unlink(log);
    return run;
}

// The strace options that send `signal` to a run of the same calls at each
// of them in turn: one list of options for each call. A KILL ends the run
// before the call; another signal's handler runs once the call returns (or
// breaks it off, when it waits).
inline std::vector<std::vector<std::string>> SignalAtEachCall(const std::vector<std::string>& calls,
                                                              const std::string& signal)
{
    std::vector<std::vector<std::string>> injections;
    std::map<std::string, int> seen;
    for (const std::string& call : calls) {
        const std::string name = CallName(call);
        injections.push_back({"-e", "inject=" + name + ":signal=" + signal + ":when=" + std::to_string(++seen[name])});
    }
    return injections;
}

// The strace options that kill a run of the same calls before each of them
// in turn: one list of options for each call.
inline std::vector<std::vector<std::string>> KillBeforeEachCall(const std::vector<std::string>& calls)
{
    return SignalAtEachCall(calls, "KILL");
}
