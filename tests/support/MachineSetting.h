#pragma once

// For tests that need a machine-wide setting under /proc/sys (such as
// fs.protected_symlinks) at a given value: the value is set for the
// object's life and put back after, however the test process ends. A guard
// process puts it back: it outlives the test process, in a session of its
// own (a Ctrl+C or a hang-up of the test's terminal does not reach it) and
// no child of it (a test runner that kills the test with its children does
// not find it), and it puts the value back when the object lets it go or
// when the test process ends, even by SIGKILL. Without a guard the value is
// not set, and On() says so.
//
// Meanwhile the object holds a lock that every test run on the machine
// shares (MachineWideLock.h), so that two runs never change a setting at
// the same time; the guard holds it too until the value is back. A run
// that another holds off longer than the lock's bound (stopped by Ctrl+Z or
// a debugger) does not set the value, and Why() names who holds it. The
// lock file keeps the value to put back until it is back: were the guard
// killed as well, the next run puts it back first. So the lock is taken
// only where nobody else can put a file or a link in its way, and a run
// refuses to set the value otherwise. Needs root. Header-only.

#include "support/MachineWideLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

class MachineSetting {
public:
    // `setting`: the file under /proc/sys, such as "fs/protected_hardlinks".
    // `longestWait`: how long another run's hold of the lock is waited for.
    MachineSetting(const std::string& setting, const std::string& value,
                   std::chrono::milliseconds longestWait = MachineWideLock::kLongestWait)
        : m_path("/proc/sys/" + setting), m_lock(Flat(setting), longestWait)
    {
        if (!m_lock.Held()) {
            m_why = setting + " is not changed: " + m_lock.Why();
            return;
        }
        const std::string left = LockText();
        if (!left.empty())
            Set(left); // a killed run's
        m_old = Read();
        if (m_old.empty() || !KeepInLock(m_old) || !StartGuard()) {
            m_why = setting + " cannot be changed here, or no guard of its value can be started";
            return;
        }
        m_on = Set(value);
        if (!m_on)
            m_why = setting + " cannot be set to " + value + " here";
    }
    ~MachineSetting()
    {
        if (m_guard >= 0) {
            // Lets the guard put the value back, and waits for its end. A
            // guard that is gone already cannot end the test by SIGPIPE.
            const char done = 0;
            [[maybe_unused]] const ssize_t sent = ::send(m_guard, &done, 1, MSG_NOSIGNAL);
            char end;
            while (::recv(m_guard, &end, 1, 0) != 0 && errno == EINTR) {
            }
            ::close(m_guard);
        }
    }
    MachineSetting(const MachineSetting&) = delete;
    MachineSetting& operator=(const MachineSetting&) = delete;

    // Whether the setting has the value now.
    bool On() const { return m_on; }
    // Why it has not, for the test's skip.
    const std::string& Why() const { return m_why; }

private:
    static std::string Flat(std::string setting)
    {
        for (char& c : setting)
            if (c == '/')
                c = '.';
        return setting;
    }
    std::string Read() const
    {
        std::ifstream in(m_path);
        std::string now;
        std::getline(in, now);
        return now;
    }
    bool Set(const std::string& value) const
    {
        std::ofstream out(m_path);
        out << value << "\n";
        out.close();
        return Read() == value;
    }
    std::string LockText() const
    {
        char text[64] = {};
        const ssize_t length = ::pread(m_lock.Fd(), text, sizeof text - 1, 0);
        return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }
    bool KeepInLock(const std::string& value) const
    {
        return ::ftruncate(m_lock.Fd(), 0) == 0
            && ::pwrite(m_lock.Fd(), value.data(), value.size(), 0) == static_cast<ssize_t>(value.size())
            && ::fsync(m_lock.Fd()) == 0;
    }

    // Starts the guard of the old value; true once it watches.
    bool StartGuard()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        const pid_t test = ::getpid();
        const std::string old = m_old + "\n";
        const pid_t middle = ::fork();
        if (middle == 0) {
            // The middle process ends at once: the guard is no child of the
            // test process.
            if (::setsid() < 0 || ::fork() != 0)
                ::_exit(0);
            Guard(test, ends[1], old);
        }
        ::close(ends[1]);
        if (middle > 0)
            ::waitpid(middle, nullptr, 0);
        char ready = 0;
        if (middle < 0 || ::recv(ends[0], &ready, 1, 0) != 1) {
            ::close(ends[0]);
            return false;
        }
        m_guard = ends[0];
        return true;
    }

    // The guard: waits for a byte on `channel`, for the test's end of it
    // to close, or for the end of the process `test`; then writes `old`
    // into the setting and clears the lock file. It makes only system calls (the
    // test process may have threads) and keeps no descriptor but its own
    // (the channel and the lock files); its end closes `channel`.
    [[noreturn]] void Guard(pid_t test, int channel, const std::string& old) const
    {
        int kept[] = {channel, m_lock.Fd(), m_lock.EarlierFd()};
        int* const end = kept[2] >= 0 ? std::end(kept) : kept + 2;
        std::sort(kept, end);
        unsigned first = 0;
        for (const int* fd = kept; fd != end; ++fd) {
            if (static_cast<unsigned>(*fd) > first)
                ::close_range(first, static_cast<unsigned>(*fd) - 1, 0);
            first = static_cast<unsigned>(*fd) + 1;
        }
        ::close_range(first, ~0U, 0);
        // Opened while the test process waits for the guard: the number is
        // still that process's.
        const int testEnd = static_cast<int>(::syscall(SYS_pidfd_open, test, 0));
        const char ready = 1;
        if (testEnd < 0 || ::send(channel, &ready, 1, MSG_NOSIGNAL) != 1)
            ::_exit(1);
        pollfd ends[] = {{channel, POLLIN, 0}, {testEnd, POLLIN, 0}};
        while (::poll(ends, 2, -1) < 0 && errno == EINTR) {
        }
        const int setting = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
        if (setting >= 0 && ::write(setting, old.data(), old.size()) == static_cast<ssize_t>(old.size())
            && ::close(setting) == 0)
            ::ftruncate(m_lock.Fd(), 0);
        ::_exit(0);
    }

    std::string m_path;
    MachineWideLock m_lock;
    std::string m_old;
    bool m_on = false;
    std::string m_why;
    // The test's end of the channel to the guard: a byte or its end lets
    // the guard put the value back, and it ends when the guard does.
    int m_guard = -1;
};
