#pragma once

#include "filesafety/FileDescriptor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

class FolderNames;
struct LockFileBeside;
class WriteAccess;

// The lock files beside a file ("STEM.tmp<r>.lock", FilesBeside.h), by which
// writes and reads of the file by users who may write it take turns while
// its own lock cannot order them: another program holds a read lock on the
// file, which keeps everyone from its write lock (FileLock.h). The file's
// writers may open its lock files to write, and those who may read it to
// read, so that a reader can tell that a writer holds a turn
// (LockFileTurnHeld); nobody who may only read the file can lock them but
// with read locks, which no writer waits for, so that he cannot hold back
// a write with them.
//
// A lock file is trusted when it is a regular file of one name (no link),
// owned by a user who may write the file (its owner, root, or one its
// permissions or ACL let write), and nobody may open it for writing who may
// not write the file, nor for reading who may not read or write it
// (WriteAccess::OpensNoWiderThanThisFile). Any other file under such a name
// (another user's, a link, a FIFO, one that others may open) is ignored and
// stops nothing. The random part of the names keeps anyone from taking
// beforehand the name a writer will use.
//
// To take its turn a write or read lists the trusted lock files of the
// file's names in the folder, and takes the write lock of each, in the
// order of their names, waiting for another holder as for the file's own
// lock (bounded, ended by EndLockWaits, with the notice that it waits for
// the file); one whose turn only readers keep is held by no writer, and is
// passed over. Where it holds none, it makes one (at its first start,
// without the listing: most turns find none, and the check below finds any
// there): under a new file's name,
// locked as it is made, given the access of a lock file
// (WriteAccess::GiveLockFileAccess), and only then renamed to a lock file's
// name, so that no writer ever finds a lock file that he may not open yet.
// Then it takes the file's read lock and lists them again: the turn is its
// own once every lock file it holds still has its name, and the listing
// shows no trusted lock file it does not hold but those that only readers
// keep; otherwise it lets them all go, and the read lock, and starts
// again. That listing, taken while the turn is held, stands for the folder
// as long as the turn lasts: no other write changes what it shows. Two holders cannot both pass this check: a
// holder's lock files keep their names while it holds them, and no reader
// can lock them meanwhile, so whoever checks later finds them and must hold
// them too. Lock files made at once by two writers are both found at the
// next start, and the turn goes to one. A trusted lock file that a writer
// may not open (the file's permissions changed since it was made) is
// awaited until it goes, as a turn is: no writer goes on without his turn
// because of it.
//
// A lock file's turn is the write lock of its first byte; whoever waits for
// it, or holds it, holds a read lock of its second byte too. A holder
// removes its lock files when it ends, while it still holds them, but for
// one that another awaits (a read lock of its second byte tells): that one
// stays, for the waiter, whom the system wakes as it lets go, so that a
// writer that takes turns again and again does not keep the turn from the
// others. A waiter that gets a lock file removed meanwhile (it came as the
// holder ended) starts again. A holder killed (or the system stopped) leaves
// its lock file: nothing holds it, so the next writer that takes a turn
// through lock files takes it, and removes it when it ends. In a sticky
// folder only its maker may remove it; others use it as it is. A maker
// killed before its lock file has its name leaves a new file, which is no
// lock file, and which its next write removes.

// Whether a write or read of the file at `target` (no link), open as `fd`
// of status `info`, holds its turn through the file's lock files, as one
// who may only read the file can tell: a writer's lock file there is held,
// or cannot be opened to tell.
bool LockFileTurnHeld(const std::string& target, int fd, const struct stat& info);

// The file's own lock that a turn holds together with its lock files (a
// read lock, FileLock.h): `take` takes it, waiting as a turn waits (false,
// errno set, when it could not be had), `letGo` lets it go.
struct FileLockOfATurn {
    std::function<bool()> take;
    std::function<void()> letGo;
};

// The lock files that one write or read of a file holds. Each is removed,
// then let go, when the object ends.
class HeldLockFiles {
public:
    enum class Outcome {
        Held,     // they are held: the turn is this one's
        Unusable, // no trusted lock file could be made (the folder takes no
                  // file from the user, or the user database does not list
                  // the maker among the writers)
        Failed,   // another held one all the wait long (errno EWOULDBLOCK),
                  // or the wait was ended (EINTR)
    };

    HeldLockFiles() = default;
    ~HeldLockFiles() { LetGo(true); }
    HeldLockFiles(HeldLockFiles&& other) noexcept = default;
    HeldLockFiles& operator=(HeldLockFiles&& other) noexcept;
    HeldLockFiles(const HeldLockFiles&) = delete;
    HeldLockFiles& operator=(const HeldLockFiles&) = delete;

    // Takes the lock files of the file at `target` (no link), open as `fd`
    // with status `info`, as above, and holds them; the wait, if any, says
    // it is for `target`. Before each check that the turn is this one's it
    // takes `fileLock`, and lets it go when it starts again: once they are
    // Held, so is `fileLock`, and the check's listing of the folder shows
    // the folder as no other write changes it while the turn lasts
    // (Listing). Only ever called on an object that holds none.
    Outcome Take(const std::string& target, int fd, const struct stat& info, const FileLockOfATurn& fileLock);

    bool Empty() const { return m_files.empty(); }
    // The listing of the target's folder by the check that gave the turn.
    const std::shared_ptr<const FolderNames>& Listing() const { return m_listing; }

private:
    struct Held {
        std::string path;
        FileDescriptor fd;
        struct stat info;
    };
    enum class Step { Done, Again, Unusable, Failed };

    Step LockEach(const std::string& target, const std::vector<LockFileBeside>& listed);
    Step Make(const std::string& target, WriteAccess& writers);
    // Whether the turn is this one's by the check above, `listed` the
    // trusted lock files listed after they were taken.
    bool HoldsTheTurn(const std::vector<LockFileBeside>& listed) const;
    // Closes every file held, first removing it when `remove` and its name
    // still leads to it.
    void LetGo(bool remove);

    std::vector<Held> m_files;
    std::shared_ptr<const FolderNames> m_listing;
};
