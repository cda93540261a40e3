#include "filesafety/LockFiles.h"

#include "filesafety/FileAccessList.h"
#include "filesafety/FileLock.h"
#include "filesafety/FilesBeside.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Starts over before a turn counts as busy: only writers that make or
// remove lock files all the while make it start over again and again.
constexpr int kMostStarts = 100;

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

// Who holds the turn of the lock file open as `fd`: nobody, a writer, or
// only readers, whose read locks a writer never waits for (those who may
// read the project may read its lock files, and can hold them for ever).
// A writer's turn and a read lock never cover the byte at once.
enum class TurnHolder { Nobody, Writer, Readers };

TurnHolder HolderOfTurn(int fd)
{
    struct flock probe = ByteLock(F_WRLCK, kTurnByte);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return TurnHolder::Writer; // cannot tell: as if a writer held it
    return probe.l_type == F_UNLCK ? TurnHolder::Nobody
        : probe.l_type == F_WRLCK  ? TurnHolder::Writer
                                   : TurnHolder::Readers;
}

// Takes the turn of the lock file open as `fd`, waiting as for the file's
// own lock, saying that it waits for `target`; KeptByReaders when only
// readers keep it: no writer holds it then.
LockWait TakeTurnOf(int fd, const std::string& target)
{
    SayItWaits(fd);
    struct flock lock = ByteLock(F_WRLCK, kTurnByte);
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES))
        return LockWait::Taken; // taken, or a file system that keeps no such locks
    if (HolderOfTurn(fd) == TurnHolder::Readers)
        return LockWait::KeptByReaders;
    return AwaitLock(fd, lock, target, true);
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
        && writers.OpensNoWiderThanThisFile(file.path, file.info);
}

// `listing`, when given, gets the listing of the folder.
std::vector<LockFileBeside> TrustedLockFiles(const std::string& target, const struct stat& info, WriteAccess& writers,
                                             std::shared_ptr<const FolderNames>* listing = nullptr)
{
    std::vector<LockFileBeside> files
        = LockFilesBeside(target, info, [&](uid_t owner) { return writers.MayWrite(owner); }, listing);
    std::erase_if(files, [&](const LockFileBeside& file) { return !Trusted(file, writers); });
    return files;
}

// The listed lock file opened with `flags`, when its name still leads to it.
FileDescriptor OpenLockFile(const LockFileBeside& file, int flags)
{
    FileDescriptor fd(::open(file.path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (fd.Get() >= 0 && (::fstat(fd.Get(), &opened) != 0 || !SameFile(opened, file.info))) {
        errno = ENOENT; // another file took the name since it was listed
        return FileDescriptor(-1);
    }
    return fd;
}

} // namespace

bool LockFileTurnHeld(const std::string& target, int fd, const struct stat& info)
{
    WriteAccess writers(fd, info);
    for (const LockFileBeside& file :
         LockFilesBeside(target, info, [&](uid_t owner) { return writers.MayWrite(owner); })) {
        if (file.info.st_nlink != 1)
            continue; // no lock file: never a turn
        const FileDescriptor lock(OpenLockFile(file, O_RDONLY));
        if (lock.Get() < 0 ? errno != ENOENT : HolderOfTurn(lock.Get()) == TurnHolder::Writer)
            return true; // held, or not to be told
    }
    return false;
}

HeldLockFiles& HeldLockFiles::operator=(HeldLockFiles&& other) noexcept
{
    LetGo(true);
    m_files = std::exchange(other.m_files, {});
    m_listing = std::move(other.m_listing);
    return *this;
}

HeldLockFiles::Outcome HeldLockFiles::Take(const std::string& target, int fd, const struct stat& info,
                                           const FileLockOfATurn& fileLock)
{
    WriteAccess writers(fd, info);
    for (int start = 0; start < kMostStarts; ++start) {
        LetGo(start == 1); // the first start's own lock file, made blind
        Step step = Step::Done;
        if (start == 0) {
            // Most turns find no other's lock file: the first start makes its
            // own without a look, so that the folder is listed once, for the
            // check; a user who may not make one may still take those there.
            step = Make(target, writers);
            if (step == Step::Unusable)
                continue;
        } else {
            step = LockEach(target, TrustedLockFiles(target, info, writers));
            if (step == Step::Done && m_files.empty())
                step = Make(target, writers);
        }
        switch (step) {
        case Step::Done: {
            // The file's own lock before the check, so that the check's
            // listing shows the folder as it stays while the turn is held.
            if (!fileLock.take()) {
                step = Step::Failed;
                break;
            }
            std::shared_ptr<const FolderNames> listed;
            if (HoldsTheTurn(TrustedLockFiles(target, info, writers, &listed))) {
                m_listing = std::move(listed);
                return Outcome::Held;
            }
            fileLock.letGo();
            break;
        }
        case Step::Again: break;
        case Step::Unusable: LetGo(false); return Outcome::Unusable;
        case Step::Failed: break;
        }
        if (step == Step::Failed) {
            const int error = errno;
            LetGo(false);
            errno = error;
            return Outcome::Failed;
        }
    }
    LetGo(false);
    errno = EWOULDBLOCK;
    return Outcome::Failed;
}

HeldLockFiles::Step HeldLockFiles::LockEach(const std::string& target, const std::vector<LockFileBeside>& listed)
{
    for (const LockFileBeside& file : listed) {
        FileDescriptor fd(OpenLockFile(file, O_RDWR));
        if (fd.Get() < 0 && (errno == EACCES || errno == EPERM)) {
            // A writer's lock file that this one may not open (the
            // project's permissions changed since it was made): its turn
            // cannot be told, so it is awaited until it goes.
            return AwaitNameGone(file.path, file.info, target) ? Step::Again : Step::Failed;
        }
        if (fd.Get() < 0)
            return errno == EROFS ? Step::Unusable : Step::Again;
        switch (TakeTurnOf(fd.Get(), target)) {
        case LockWait::Taken: m_files.push_back({file.path, std::move(fd), file.info}); break;
        case LockWait::KeptByReaders: break; // no writer's turn: passed over
        case LockWait::NotTaken: return Step::Failed;
        }
    }
    return Step::Done;
}

HeldLockFiles::Step HeldLockFiles::Make(const std::string& target, WriteAccess& writers)
{
    std::string path;
    FileDescriptor fd(CreateFileBeside(target, BesideFile::LockInMaking, 0600, path));
    if (fd.Get() < 0)
        return Step::Unusable;
    // Made with the write lock of the whole file, which holds its turn.
    SayItWaits(fd.Get());
    writers.GiveLockFileAccess(fd.Get());
    struct stat made {};
    if (::fstat(fd.Get(), &made) != 0 || !Trusted({path, made}, writers)) {
        // Others would not take it for a lock file (a maker whom the user
        // database does not list among the writers): of no use.
        ::unlink(path.c_str());
        return Step::Unusable;
    }
    // Under a lock file's name only now, complete: a writer who finds it
    // there may open it, and one killed before leaves a new file, which his
    // next save removes.
    if (!RenameFileBesideAs(path, BesideFile::Lock)) {
        const int error = errno;
        ::unlink(path.c_str());
        return error == EEXIST ? Step::Again : Step::Unusable;
    }
    m_files.push_back({path, std::move(fd), made});
    return Step::Done;
}

bool HeldLockFiles::HoldsTheTurn(const std::vector<LockFileBeside>& listed) const
{
    const auto isListed = [&](const Held& held) {
        return std::any_of(listed.begin(), listed.end(),
                           [&](const LockFileBeside& file) { return SameFile(held.info, file.info); });
    };
    return std::all_of(m_files.begin(), m_files.end(), isListed)
        && std::all_of(listed.begin(), listed.end(), [&](const LockFileBeside& file) {
        if (std::any_of(m_files.begin(), m_files.end(), [&](const Held& held) { return SameFile(held.info, file.info); }))
            return true;
        // One that only readers keep is no writer's turn.
        const FileDescriptor other(OpenLockFile(file, O_RDWR));
        return other.Get() >= 0 && HolderOfTurn(other.Get()) == TurnHolder::Readers;
    });
}

void HeldLockFiles::LetGo(bool remove)
{
    for (Held& held : m_files)
        if (remove && !Awaited(held.fd.Get()) && NameLeadsTo(held.path, O_NOFOLLOW, held.info))
            ::unlink(held.path.c_str()); // while it is held: see the header
    m_files.clear();
    m_listing.reset();
}
