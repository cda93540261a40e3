#include "filesafety/FileLock.h"

#include "base/GbkText.h"
#include "base/UserInterface.h"
#include "filesafety/FileIo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
// The pause between looks at a name whose file is awaited to go.
constexpr auto kLookPause = std::chrono::milliseconds(2);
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

// What keeps another from the write lock `range` (of F_OFD_GETLK) of `fd`:
// nobody (the lock went since it was tried), another's write lock, or only
// locks that a reader can take (read locks: they and a write lock never
// cover a byte at once).
enum class LockHolder { Nobody, Writer, Reader };

LockHolder HolderOfLock(int fd, const struct flock& range)
{
    struct flock probe = range;
    probe.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return LockHolder::Reader; // cannot tell: go on as with a read lock
    switch (probe.l_type) {
    case F_UNLCK: return LockHolder::Nobody;
    case F_WRLCK: return LockHolder::Writer;
    default: return LockHolder::Reader;
    }
}

// Tries the lock `type` of the whole file `fd`: true once it is held, and on
// a file system that keeps no such locks; false, errno EWOULDBLOCK, when
// another's lock is in the way.
bool TryLock(int fd, short type)
{
    struct flock lock = WholeFile(type);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno != EAGAIN && errno != EACCES)
        return true; // the file system keeps no such locks
    errno = EWOULDBLOCK;
    return false;
}

// Whether a wait that ends at `deadline` is over: ended (EINTR), or lasted
// all its time (EWOULDBLOCK).
bool WaitOver(std::chrono::steady_clock::time_point deadline)
{
    if (s_waitsEnded.load()) {
        errno = EINTR;
        return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
        errno = EWOULDBLOCK;
        return true;
    }
    return false;
}

// Takes the write lock of the file opened as `path`, waiting for another's
// write lock; read locks alone are not waited for, as nobody who may write
// the file holds them but to take a turn through its lock files. A lock
// that went between the try and the look at its holder is tried again:
// taking the turn otherwise then would leave the write lock to the next.
LockWait LockFile(int fd, const std::string& path)
{
    for (;;) {
        if (TryWriteLock(fd))
            return LockWait::Taken;
        switch (HolderOfLock(fd, WholeFile(F_WRLCK))) {
        case LockHolder::Nobody: continue;
        case LockHolder::Reader: return LockWait::KeptByReaders;
        case LockHolder::Writer: return AwaitLock(fd, WholeFile(F_WRLCK), path, true);
        }
    }
}

// Where the lock files of the file open as `fd` (status `info`) under `path`
// with `flags` are: beside `path`, or where its links lead, as writes find
// the file they write.
std::string LockFilesTarget(const std::string& path, int flags, int fd, const struct stat& info)
{
    struct stat named {};
    if ((flags & O_NOFOLLOW) || (::lstat(path.c_str(), &named) == 0 && !S_ISLNK(named.st_mode)))
        return path;
    const std::optional<std::string> walked = PathOfOpenFile(fd);
    return walked && NameLeadsTo(*walked, O_NOFOLLOW, info) ? *walked : path;
}

} // namespace

bool TryWriteLock(int fd)
{
    return TryLock(fd, F_WRLCK);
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

bool LockHeld(int fd)
{
    struct flock probe = WholeFile(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool TurnHeld(const std::string& path, int fd, int flags, const struct stat& info)
{
    return WriteLockHeld(fd)
        || (LockHeld(fd) && LockFileTurnHeld(LockFilesTarget(path, flags, fd, info), fd, info));
}

LockWait AwaitLock(int fd, const struct flock& wanted, const std::string& path, bool untilReaders)
{
    const WaitNotice notice(path);
    const WakeTimer timer;
    if (!timer.Armed())
        return LockWait::NotTaken; // errno from timer_create: the wait could never end
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (;;) {
        if (s_waitsEnded.load()) {
            errno = EINTR;
            return LockWait::NotTaken;
        }
        struct flock lock = wanted;
        if (::fcntl(fd, F_OFD_SETLKW, &lock) == 0)
            return LockWait::Taken;
        if (errno != EINTR)
            return LockWait::NotTaken;
        if (untilReaders && HolderOfLock(fd, wanted) == LockHolder::Reader)
            return LockWait::KeptByReaders;
        if (WaitOver(deadline))
            return LockWait::NotTaken;
    }
}

bool AwaitNameGone(const std::string& name, const struct stat& file, const std::string& path)
{
    const WaitNotice notice(path);
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (;;) {
        if (!NameLeadsTo(name, O_NOFOLLOW, file))
            return true;
        if (WaitOver(deadline))
            return false;
        std::this_thread::sleep_for(kLookPause);
    }
}

bool LockedFile::TakeTurn(const std::string& path, int flags, const struct stat& info)
{
    const int fd = m_fd.Get();
    const auto takeReadLock = [&] {
        return TryLock(fd, F_RDLCK) || AwaitLock(fd, WholeFile(F_RDLCK), path, false) == LockWait::Taken;
    };
    // Once lock files are held, the file that the name has come to lead to
    // needs its read lock alone.
    if (m_lockFiles.Empty()) {
        switch (LockFile(fd, path)) {
        case LockWait::Taken: m_ordered = true; return true;
        case LockWait::NotTaken: return false;
        case LockWait::KeptByReaders: break;
        }
        const FileLockOfATurn readLock{takeReadLock, [fd] {
            struct flock unlock = WholeFile(F_UNLCK);
            ::fcntl(fd, F_OFD_SETLK, &unlock);
        }};
        switch (m_lockFiles.Take(LockFilesTarget(path, flags, fd, info), fd, info, readLock)) {
        case HeldLockFiles::Outcome::Held: m_ordered = true; m_listing = m_lockFiles.Listing(); return true;
        case HeldLockFiles::Outcome::Unusable: m_ordered = false; break;
        case HeldLockFiles::Outcome::Failed: return false;
        }
    }
    return takeReadLock();
}

// The turn that a KeptTurn of the thread keeps: the file's read lock, held
// by a second descriptor of the open file that took it, and its lock files.
struct TurnKept {
    HeldLockFiles lockFiles; // let go after the file
    FileDescriptor fd{-1};
    std::shared_ptr<const FolderNames> listing;
    struct stat info {};
    std::string target; // where its lock files are
};

struct KeptTurns {
    std::optional<TurnKept> turn;
};

namespace {

thread_local KeptTurns* t_keptTurns = nullptr;

} // namespace

bool LockedFile::TakeKeptTurn(const std::string& path, int flags, const struct stat& info)
{
    if (!t_keptTurns || !t_keptTurns->turn)
        return false;
    TurnKept& kept = *t_keptTurns->turn;
    if (SameFile(kept.info, info) && LockFilesTarget(path, flags, m_fd.Get(), info) == kept.target) {
        m_ordered = true;
        m_listing = kept.listing;
        return true;
    }
    // Another file's turn: the kept one goes first, so that no turn is ever
    // awaited while one is held.
    t_keptTurns->turn.reset();
    return false;
}

void LockedFile::KeepTurn(const std::string& path, int flags, const struct stat& info)
{
    if (!t_keptTurns || t_keptTurns->turn || m_lockFiles.Empty() || !m_ordered)
        return;
    FileDescriptor held(::fcntl(m_fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (held.Get() < 0)
        return; // the turn ends with this object, as any other
    TurnKept& kept = t_keptTurns->turn.emplace();
    kept.target = LockFilesTarget(path, flags, m_fd.Get(), info);
    kept.lockFiles = std::move(m_lockFiles);
    kept.fd = std::move(held);
    kept.listing = m_listing;
    kept.info = info;
}

KeptTurn::KeptTurn()
{
    if (t_keptTurns)
        return; // the outer one keeps it
    m_turns = std::make_unique<KeptTurns>();
    t_keptTurns = m_turns.get();
}

KeptTurn::~KeptTurn()
{
    if (m_turns)
        t_keptTurns = nullptr;
}

LockedFile OpenLockedFile(const std::string& path, int flags, struct stat& info)
{
    LockedFile file;
    for (int opened = 0; opened < kMostFiles; ++opened) {
        file.m_fd = FileDescriptor(OpenRegularFile(path, flags, info));
        if (file.Get() >= 0 && file.TakeKeptTurn(path, flags, info))
            return file;
        if (file.Get() < 0 || !file.TakeTurn(path, flags, info) || ::fstat(file.Get(), &info) != 0) {
            const int error = errno;
            file = LockedFile();
            errno = error;
            return file;
        }
        if (NameLeadsTo(path, flags, info)) {
            file.KeepTurn(path, flags, info);
            return file;
        }
        // What the check listed may be of the file before.
        file.m_listing.reset();
    }
    file = LockedFile();
    errno = EWOULDBLOCK;
    return file;
}
