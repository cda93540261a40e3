#pragma once

// A lock that every test run on the machine shares: flock on a fixed file
// under /run/lock, taken for the object's life. A run waits for another's
// hold of it, but not for ever: a run that holds it longer than the bound
// is stopped (Ctrl+Z, a debugger) or hung, and the waiting test gives up
// and says who holds it, rather than waiting until its time limit. Every
// process that has the lock file open holds the lock (a child forked
// meanwhile too). Header-only.

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class MachineWideLock {
public:
    // The longest a test waits for another run's hold: far beyond any
    // test's own hold, far below a test's time limit.
    static constexpr std::chrono::seconds kLongestWait{60};

    // The lock of the file /run/lock/vx50-tests-`name`.lock.
    explicit MachineWideLock(const std::string& name, std::chrono::milliseconds longest = kLongestWait)
        : m_fd(::open(("/run/lock/vx50-tests-" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0) {
            m_why = std::string("the lock file cannot be opened: ") + std::strerror(errno);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + longest;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_why = std::string("the lock cannot be taken: ") + std::strerror(errno);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                m_why = "another run has held the lock for " + std::to_string(longest.count()) + " ms: "
                    + Holders();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_held = true;
    }
    ~MachineWideLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go, unless a child holds it still
    }
    MachineWideLock(const MachineWideLock&) = delete;
    MachineWideLock& operator=(const MachineWideLock&) = delete;

    bool Held() const { return m_held; }
    // The lock file, open.
    int Fd() const { return m_fd; }
    // Why the lock is not held; empty when it is.
    const std::string& Why() const { return m_why; }

private:
    // The processes other than this one that have the lock file open, each
    // as "process N (its name, its state)".
    std::string Holders() const
    {
        struct stat lock {};
        if (::fstat(m_fd, &lock) != 0)
            return "it cannot be told who";
        std::string holders;
        std::error_code error;
        for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
            const std::string pid = process.path().filename();
            if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid()))
                continue;
            std::error_code unreadable;
            for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", unreadable)) {
                struct stat open {};
                if (::stat(fd.path().c_str(), &open) == 0 && open.st_dev == lock.st_dev && open.st_ino == lock.st_ino) {
                    holders += (holders.empty() ? "" : ", ") + Described(pid);
                    break;
                }
            }
        }
        return holders.empty() ? "no process has it open now" : holders;
    }

    // "process N (name, state)" from /proc/N/stat.
    static std::string Described(const std::string& pid)
    {
        std::ifstream in("/proc/" + pid + "/stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size())
            return "process " + pid;
        const char state = stat[close + 2];
        const char* stateText = state == 'T' || state == 't' ? "stopped" : state == 'Z' ? "ended" : "running";
        return "process " + pid + " (" + stat.substr(open + 1, close - open - 1) + ", " + stateText + ")";
    }

    int m_fd;
    bool m_held = false;
    std::string m_why;
};
