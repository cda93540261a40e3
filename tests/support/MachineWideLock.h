#pragma once

// A lock that every test run of one user on the machine shares: flock on a
// fixed file in a folder of that user's own, taken for the object's life. A
// run waits for another's hold of it, but not for ever: a run that holds it
// longer than the bound is stopped (Ctrl+Z, a debugger) or hung, and the
// waiting test gives up and says who holds it, rather than waiting until
// its time limit. Every process that has the lock file open holds the lock
// (a child forked meanwhile too).
//
// Nothing another user puts in its way is taken: the folder must be a
// folder (no link) of this user with mode 0700, the lock file a regular
// file of this user with no other name, and no link is followed to either.
// Anything else at their names is refused, and Why() says which: root's
// runs write what the lock file holds into machine-wide settings
// (MachineSetting.h), and a run that took another's file or link there
// could be made to set what he wrote, or to empty a file he named.
//
// Runs of an earlier version took the lock of /run/lock/vx50-tests-NAME.lock
// alone. A lock in OwnFolder() takes that one too, so that the two never
// change a setting at once; that file is only ever locked, never
// written nor opened through a link, and only when it is this user's own,
// with one name (where it is missing it is made so). Header-only.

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

    // The folder of this user's locks. Root's is in /run, where nobody else
    // may make a name. Another user's is in /run/lock, where everyone may
    // make names but nobody may move or remove another's: one who made
    // the folder's name first keeps this user's runs from the lock, and
    // they say so, but cannot bend them.
    static std::string OwnFolder()
    {
        const uid_t user = ::geteuid();
        return user == 0 ? "/run/vx50-tests" : "/run/lock/vx50-tests-" + std::to_string(user);
    }

    // The lock of the file `name`.lock in `folder`, which is made (0700)
    // when it is not there.
    explicit MachineWideLock(const std::string& name, std::chrono::milliseconds longest = kLongestWait,
                             const std::string& folder = OwnFolder())
        : m_fd(OpenOwnLockFile(folder, name + ".lock", m_why))
        , m_earlierFd(m_fd >= 0 && folder == OwnFolder() ? OpenEarlierLockFile(name) : -1)
    {
        if (m_fd < 0)
            return;
        const auto deadline = std::chrono::steady_clock::now() + longest;
        for (const int fd : {m_fd, m_earlierFd})
            while (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    m_why = std::string("the lock cannot be taken: ") + std::strerror(errno);
                    return;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    m_why = "another run has held the lock for " + std::to_string(longest.count()) + " ms: "
                        + Holders(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        m_held = true;
    }
    ~MachineWideLock()
    {
        // Lets the locks go, unless a child holds them still.
        for (const int fd : {m_fd, m_earlierFd})
            if (fd >= 0)
                ::close(fd);
    }
    MachineWideLock(const MachineWideLock&) = delete;
    MachineWideLock& operator=(const MachineWideLock&) = delete;

    bool Held() const { return m_held; }
    // The lock file, open.
    int Fd() const { return m_fd; }
    // The earlier version's lock file, open; -1 when there is none to lock.
    int EarlierFd() const { return m_earlierFd; }
    // Why the lock is not held; empty when it is.
    const std::string& Why() const { return m_why; }

private:
    // The file `name` in `folder`, opened for reading and writing and made
    // when it is not there, provided both are this user's own as the top
    // of this file says; -1, with `why` set, when they are not.
    static int OpenOwnLockFile(const std::string& folder, const std::string& name, std::string& why)
    {
        ::mkdir(folder.c_str(), 0700); // a name already there is looked at below
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const std::string unopened = dir < 0 ? std::string(": ") + std::strerror(errno) : std::string();
        struct stat info {};
        if (dir < 0 || ::fstat(dir, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700) {
            why = "the lock folder " + folder + " is not a folder of this user's own, 0700" + unopened;
            if (dir >= 0)
                ::close(dir);
            return -1;
        }
        const int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int error = errno;
        ::close(dir);
        if (fd < 0) {
            why = "the lock file " + folder + "/" + name + " cannot be opened: " + std::strerror(error);
            return -1;
        }
        if (!OwnFileOfOneName(fd)) {
            ::close(fd);
            why = "the lock file " + folder + "/" + name + " is not a file of this user's own with one name";
            return -1;
        }
        return fd;
    }

    // The file locked by a run of an earlier version (see the top of this
    // file), opened; -1 when it is not this user's own.
    static int OpenEarlierLockFile(const std::string& name)
    {
        const std::string path = "/run/lock/vx50-tests-" + name + ".lock";
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 && !OwnFileOfOneName(fd)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Whether the file open as `fd` is a regular file of this user's own
    // with no other name.
    static bool OwnFileOfOneName(int fd)
    {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
    }

    // The processes other than this one that have the lock file open as
    // `fd` open, each as "process N (its name, its state)".
    static std::string Holders(int fd)
    {
        struct stat lock {};
        if (::fstat(fd, &lock) != 0)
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

    std::string m_why; // before m_fd, which its opening sets
    int m_fd;
    int m_earlierFd;
    bool m_held = false;
};
