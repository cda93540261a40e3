#include "base/FileLock.h"

#include "base/GbkText.h"
#include "base/UserInterface.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kLongestWait = 10s;
// A wait blocked in the system wakes this often: to give up at its end, to
// go on once only read locks keep the lock, and to see a signal that ended
// the wait just before it blocked.
constexpr long kWakeNanoseconds = 100'000'000;
// Files that a name may lead to in turn, each replaced while its lock was
// awaited, before the name counts as busy.
constexpr int kMostFiles = 100;

// Before the path of the file that a wait is for (UTF-8).
constexpr char kWaitingText[] = "正在等待另一个程序写完这个文件: ";

std::atomic<bool> s_waitsEnded{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct flock WholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock; // from the start, l_len 0: to any end
}

// The signal that wakes a blocked wait; its handler does nothing, and is
// installed without SA_RESTART so that the blocked call ends (EINTR).
int WakeSignal()
{
    return SIGRTMIN;
}

void OnWake(int) {}

// Wakes the calling thread every kWakeNanoseconds while it lives.
class WakeTimer {
public:
    WakeTimer()
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            struct sigaction action {};
            action.sa_handler = OnWake;
            sigemptyset(&action.sa_mask);
            ::sigaction(WakeSignal(), &action, nullptr);
        });
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
            return;
        m_armed = true;
        const struct itimerspec every {{0, kWakeNanoseconds}, {0, kWakeNanoseconds}};
        ::timer_settime(m_timer, 0, &every, nullptr);
    }
    ~WakeTimer()
    {
        if (m_armed)
            ::timer_delete(m_timer);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    bool Armed() const { return m_armed; }

private:
    timer_t m_timer{};
    bool m_armed = false;
};

// Says in the user interface, while it lives, that the program waits for
// another's write of `path`.
class WaitNotice {
public:
    explicit WaitNotice(const std::string& path) { CurrentUi().ShowWaiting(GbkFromUtf8(kWaitingText + path)); }
    ~WaitNotice() { CurrentUi().ShowWaiting({}); }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
};

// What keeps another from the write lock of `fd`: nobody (the lock went
// since it was tried), another's write lock, or only locks that a reader
// can take (read locks: they and a write lock never cover the file at once).
enum class LockHolder { Nobody, Writer, Reader };

LockHolder HolderOfLock(int fd)
{
    struct flock probe = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return LockHolder::Reader; // cannot tell: go on as without a lock
    switch (probe.l_type) {
    case F_UNLCK: return LockHolder::Nobody;
    case F_WRLCK: return LockHolder::Writer;
    default: return LockHolder::Reader;
    }
}

// Blocks until the write lock of `fd` is taken, only read locks keep it,
// the wait has lasted kLongestWait (EWOULDBLOCK) or it is ended (EINTR).
bool AwaitLock(int fd, const std::string& path)
{
    const WaitNotice notice(path);
    const WakeTimer timer;
    if (!timer.Armed())
        return false; // errno from timer_create: the wait could never end
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (;;) {
        if (s_waitsEnded.load()) {
            errno = EINTR;
            return false;
        }
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
        if (HolderOfLock(fd) == LockHolder::Reader)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
    }
}

// Takes the write lock of the file opened as `path`, waiting for another's
// write lock; read locks alone are not waited for, as nobody who may write
// the file holds them. A lock that went between the try and the look at
// its holder is tried again: going on without it then would let a write
// that takes it next run beside this one.
bool LockFile(int fd, const std::string& path)
{
    for (;;) {
        if (TryWriteLock(fd))
            return true;
        switch (HolderOfLock(fd)) {
        case LockHolder::Nobody: continue;
        case LockHolder::Reader: return true;
        case LockHolder::Writer: return AwaitLock(fd, path);
        }
    }
}

} // namespace

bool TryWriteLock(int fd)
{
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno != EAGAIN && errno != EACCES)
        return true; // the file system keeps no such locks
    errno = EWOULDBLOCK;
    return false;
}

bool WriteLockHeld(int fd)
{
    // A read lock meets write locks alone.
    struct flock probe = WholeFile(F_RDLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void EndLockWaits()
{
    s_waitsEnded.store(true);
}

FileDescriptor OpenLockedFile(const std::string& path, int flags, struct stat& info)
{
    for (int file = 0; file < kMostFiles; ++file) {
        FileDescriptor fd(OpenRegularFile(path, flags, info));
        if (fd.Get() < 0)
            return fd;
        if (!LockFile(fd.Get(), path) || ::fstat(fd.Get(), &info) != 0) {
            const int error = errno;
            fd = FileDescriptor(-1);
            errno = error;
            return fd;
        }
        if (NameLeadsTo(path, flags, info))
            return fd;
    }
    errno = EWOULDBLOCK;
    return FileDescriptor(-1);
}
