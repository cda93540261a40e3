#pragma once

// For tests that need a machine-wide setting under /proc/sys (such as
// fs.protected_symlinks) at a given value: the value is set for the
// object's life and put back after. Meanwhile the object holds a lock that
// every test run on the machine shares (flock on a fixed file under
// /run/lock), so that two runs never change a setting at the same time. The
// lock file keeps the value to put back until it is back: a run that was
// killed before it put the value back leaves it there, and the next run
// puts it back first. Needs root. Header-only.

#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class MachineSetting {
public:
    // `setting`: the file under /proc/sys, such as "fs/protected_hardlinks".
    MachineSetting(const std::string& setting, const std::string& value)
        : m_path("/proc/sys/" + setting),
          m_lock(::open(("/run/lock/vx50-tests-" + Flat(setting) + ".lock").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0)
            return;
        const std::string left = LockText();
        if (!left.empty())
            Set(left); // a killed run's
        m_old = Read();
        if (m_old.empty() || !KeepInLock(m_old))
            return;
        m_on = Set(value);
    }
    ~MachineSetting()
    {
        if (!m_old.empty() && Set(m_old))
            KeepInLock("");
        if (m_lock >= 0)
            ::close(m_lock); // lets the lock go
    }
    MachineSetting(const MachineSetting&) = delete;
    MachineSetting& operator=(const MachineSetting&) = delete;

    // Whether the setting has the value now.
    bool On() const { return m_on; }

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
        const ssize_t length = ::pread(m_lock, text, sizeof text - 1, 0);
        return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }
    bool KeepInLock(const std::string& value) const
    {
        return ::ftruncate(m_lock, 0) == 0
            && ::pwrite(m_lock, value.data(), value.size(), 0) == static_cast<ssize_t>(value.size())
            && ::fsync(m_lock) == 0;
    }

    std::string m_path;
    int m_lock;
    std::string m_old;
    bool m_on = false;
};
