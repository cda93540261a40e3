#include "filesafety/LockFiles.h"

#include "filesafety/FileAccessList.h"
#include "filesafety/FileLock.h"
#include "filesafety/FilesBeside.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Starts over before a turn counts as busy: only writers that make or
// remove lock files all the while make it start over again and again.
constexpr int kMostStarts = 100;
// Starts over after a trusted lock file that would not open for writing:
// its maker may be giving it the permissions that let the other writers
// open it. Where it still will not open, it never will.
constexpr int kMostPauses = 20;
constexpr auto kPause = std::chrono::milliseconds(1);

// A lock file's turn is the write lock of its first byte. Whoever waits
// for it (or holds it) holds a read lock of its second byte, which meets no
// other lock but tells a holder that ends that the file is awaited.
constexpr off_t kTurnByte = 0;
constexpr off_t kWaitByte = 1;

struct flock ByteLock(short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}

// Says that this one waits for the lock file open as `fd`, or holds it.
void SayItWaits(int fd)
{
    struct flock lock = ByteLock(F_RDLCK, kWaitByte);
    ::fcntl(fd, F_OFD_SETLK, &lock);
}

// Takes the turn of the lock file open as `fd`, waiting as for the file's
// own lock, saying that it waits for `target`.
bool TakeTurnOf(int fd, const std::string& target)
{
    SayItWaits(fd);
    struct flock lock = ByteLock(F_WRLCK, kTurnByte);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES))
        return true; // taken, or a file system that keeps no such locks
    return AwaitLock(fd, lock, target);
}

// Whether another waits for the lock file open as `fd`.
bool Awaited(int fd)
{
    struct flock probe = ByteLock(F_WRLCK, kWaitByte);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool Trusted(const LockFileBeside& file, WriteAccess& writers)
{
    return file.info.st_nlink == 1 && writers.MayWrite(file.info.st_uid)
        && writers.LetsOnlyWritersOpen(file.path, file.info);
}

std::vector<LockFileBeside> TrustedLockFiles(const std::string& target, const struct stat& info, WriteAccess& writers)
{
    std::vector<LockFileBeside> files = LockFilesBeside(target, info);
    std::erase_if(files, [&](const LockFileBeside& file) { return !Trusted(file, writers); });
    return files;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

HeldLockFiles& HeldLockFiles::operator=(HeldLockFiles&& other) noexcept
{
    LetGo(true);
    m_files = std::exchange(other.m_files, {});
    return *this;
}

HeldLockFiles::Outcome HeldLockFiles::Take(const std::string& target, int fd, const struct stat& info)
{
    WriteAccess writers(fd, info);
    int pauses = 0;
    for (int start = 0; start < kMostStarts; ++start) {
        LetGo(false);
        const std::vector<LockFileBeside> listed = TrustedLockFiles(target, info, writers);
        const Step step = listed.empty() ? Make(target, writers) : LockEach(target, listed);
        switch (step) {
        case Step::Done:
            if (HoldsExactly(TrustedLockFiles(target, info, writers)))
                return Outcome::Held;
            break;
        case Step::Again: break;
        case Step::Pause:
            if (++pauses == kMostPauses) {
                LetGo(false);
                return Outcome::Unusable;
            }
            std::this_thread::sleep_for(kPause);
            break;
        case Step::Unusable: LetGo(false); return Outcome::Unusable;
        case Step::Failed: {
            const int error = errno;
            LetGo(false);
            errno = error;
            return Outcome::Failed;
        }
        }
    }
    LetGo(false);
    errno = EWOULDBLOCK;
    return Outcome::Failed;
}

HeldLockFiles::Step HeldLockFiles::LockEach(const std::string& target, const std::vector<LockFileBeside>& listed)
{
    for (const LockFileBeside& file : listed) {
        FileDescriptor fd(::open(file.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0)
            return errno == EACCES || errno == EPERM ? Step::Pause : errno == EROFS ? Step::Unusable : Step::Again;
        struct stat opened {};
        if (::fstat(fd.Get(), &opened) != 0 || !SameFile(opened, file.info))
            return Step::Again; // another file took the name since it was listed
        if (!TakeTurnOf(fd.Get(), target))
            return Step::Failed;
        m_files.push_back({file.path, std::move(fd), opened});
    }
    return Step::Done;
}

HeldLockFiles::Step HeldLockFiles::Make(const std::string& target, WriteAccess& writers)
{
    std::string path;
    FileDescriptor fd(CreateFileBeside(target, BesideFile::Lock, 0600, path));
    if (fd.Get() < 0)
        return Step::Unusable;
    // Made with the write lock of the whole file, which holds its turn.
    SayItWaits(fd.Get());
    writers.GiveWritersAccess(fd.Get());
    struct stat made {};
    if (::fstat(fd.Get(), &made) != 0 || !Trusted({path, made}, writers)) {
        // Others would not take it for a lock file (a maker whom the user
        // database does not list among the writers): of no use.
        ::unlink(path.c_str());
        return Step::Unusable;
    }
    m_files.push_back({path, std::move(fd), made});
    return Step::Done;
}

bool HeldLockFiles::HoldsExactly(const std::vector<LockFileBeside>& listed) const
{
    return listed.size() == m_files.size()
        && std::all_of(listed.begin(), listed.end(), [&](const LockFileBeside& file) {
               return std::any_of(m_files.begin(), m_files.end(),
                                  [&](const Held& held) { return SameFile(held.info, file.info); });
           });
}

void HeldLockFiles::LetGo(bool remove)
{
    for (Held& held : m_files)
        if (remove && !Awaited(held.fd.Get()) && NameLeadsTo(held.path, O_NOFOLLOW, held.info))
            ::unlink(held.path.c_str()); // while it is held: see the header
    m_files.clear();
}
