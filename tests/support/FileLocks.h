#pragma once

// For tests of the locks by which writes and reads of a file take turns
// (FileLock.h): the write lock that a live write holds, and each lock that a
// user who may only read a file can take on it. Header-only.

#include "filesafety/FileLock.h"
#include "support/KilledWrites.h"
#include "support/UnprivilegedUser.h"

#include <array>
#include <csignal>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Takes the write lock of the file open for writing as `fd`, as a live write
// holds it; false when another holds a lock on the file.
inline bool HoldWriteLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The locks that a descriptor open for reading alone can take.
enum class ReaderLock { FlockShared, FlockExclusive, PosixRead, OpenFileRead };

inline constexpr std::array kReaderLocks
    = {ReaderLock::FlockShared, ReaderLock::FlockExclusive, ReaderLock::PosixRead, ReaderLock::OpenFileRead};

inline const char* NameOf(ReaderLock kind)
{
    switch (kind) {
    case ReaderLock::FlockShared: return "flock LOCK_SH";
    case ReaderLock::FlockExclusive: return "flock LOCK_EX";
    case ReaderLock::PosixRead: return "fcntl F_SETLK F_RDLCK";
    case ReaderLock::OpenFileRead: return "fcntl F_OFD_SETLK F_RDLCK";
    }
    return "";
}

// The bytes a read lock covers: a flock covers the whole file alone.
enum class LockRange { WholeFile, FirstByte, PastTheEnd };

// A lock that a reader can take, over a range.
struct ReaderLockOver {
    ReaderLock kind;
    LockRange range;
};

inline constexpr std::array kReaderLocksOverAnyRange = {
    ReaderLockOver{ReaderLock::FlockShared, LockRange::WholeFile},
    ReaderLockOver{ReaderLock::FlockExclusive, LockRange::WholeFile},
    ReaderLockOver{ReaderLock::PosixRead, LockRange::WholeFile},
    ReaderLockOver{ReaderLock::PosixRead, LockRange::FirstByte},
    ReaderLockOver{ReaderLock::PosixRead, LockRange::PastTheEnd},
    ReaderLockOver{ReaderLock::OpenFileRead, LockRange::WholeFile},
    ReaderLockOver{ReaderLock::OpenFileRead, LockRange::FirstByte},
    ReaderLockOver{ReaderLock::OpenFileRead, LockRange::PastTheEnd},
};

inline std::string NameOf(ReaderLockOver lock)
{
    const char* range = lock.range == LockRange::FirstByte ? " on the first byte"
        : lock.range == LockRange::PastTheEnd              ? " past the end"
                                                           : "";
    return NameOf(lock.kind) + std::string(range);
}

// Takes the lock `kind` over `range` of the file open as `fd`, without
// waiting.
inline bool TakeReaderLock(int fd, ReaderLock kind, LockRange range = LockRange::WholeFile)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = range == LockRange::PastTheEnd ? off_t{1} << 40 : 0;
    lock.l_len = range == LockRange::WholeFile ? 0 : 1;
    switch (kind) {
    case ReaderLock::FlockShared: return flock(fd, LOCK_SH | LOCK_NB) == 0;
    case ReaderLock::FlockExclusive: return flock(fd, LOCK_EX | LOCK_NB) == 0;
    case ReaderLock::PosixRead: return fcntl(fd, F_SETLK, &lock) == 0;
    case ReaderLock::OpenFileRead: return fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    return false;
}

// Something that another process, of `user` and group `group`, holds while
// the object lives: `hold` takes it there, then calls its argument with
// whether it holds it, which returns once the object lets it go (Release) or
// never, when the process is killed (Kill).
class HeldElsewhere {
public:
    template <class Hold>
    HeldElsewhere(uid_t user, gid_t group, Hold hold)
    {
        if (pipe(m_ready) != 0 || pipe(m_release) != 0)
            return;
        m_process = StartAs(user, group, [&] {
            const auto report = [&](bool held) {
                const char told = held ? 'y' : 'n';
                char go = 0;
                return write(m_ready[1], &told, 1) == 1 && read(m_release[0], &go, 1) == 1 && held;
            };
            return hold(report) ? 0 : 1;
        });
        char held = 0;
        m_holds = read(m_ready[0], &held, 1) == 1 && held == 'y';
    }
    ~HeldElsewhere()
    {
        Release();
        for (const int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            close(fd);
    }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;

    bool Holds() const { return m_holds; }
    // Lets it go: the process's exit code, 0 when it held it all along.
    int Release()
    {
        return m_process > 0 && write(m_release[1], "g", 1) == 1 ? EndOf(std::exchange(m_process, -1)) : 125;
    }
    // Ends the process as a kill does, leaving what it leaves.
    void Kill()
    {
        if (m_process > 0 && kill(m_process, SIGKILL) == 0)
            EndOf(std::exchange(m_process, -1));
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_process = -1;
    bool m_holds = false;
};

// A user who may only read the file at `path` (`user` of group `group`;
// the unprivileged user by default) holds the lock `lock` on it.
class ReaderHolding : public HeldElsewhere {
public:
    ReaderHolding(const std::string& path, ReaderLockOver lock, uid_t user = kUnprivilegedUser,
                  gid_t group = kUnprivilegedGroup)
        : HeldElsewhere(user, group, [&](auto report) {
              const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
              return report(fd >= 0 && TakeReaderLock(fd, lock.kind, lock.range));
          })
    {
    }
};

// Another run of the program, as `user` of group `group`, holds the turn of
// the file at `path` (OpenLockedFile, ordered with every other).
class TurnHolding : public HeldElsewhere {
public:
    explicit TurnHolding(const std::string& path, uid_t user = geteuid(), gid_t group = getegid())
        : HeldElsewhere(user, group, [&](auto report) {
              struct stat info {};
              const LockedFile file = OpenLockedFile(path, O_RDWR | O_NOFOLLOW, info);
              return report(file.Get() >= 0 && file.Ordered());
          })
    {
    }
};
