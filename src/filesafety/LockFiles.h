#pragma once

#include "filesafety/FileDescriptor.h"

#include <string>
#include <vector>

#include <sys/stat.h>

struct LockFileBeside;
class WriteAccess;

// The lock files beside a file ("STEM.tmp<r>.lock", FilesBeside.h), by which
// writes and reads of the file by users who may write it take turns while
// its own lock cannot order them: another program holds a read lock on the
// file, which keeps everyone from its write lock (FileLock.h). Only the
// file's writers may open its lock files, so nobody who may only read the
// file can lock them, nor hold back a write with them.
//
// A lock file is trusted when it is a regular file of one name (no link),
// owned by a user who may write the file (its owner, root, or one its
// permissions or ACL let write), and nobody may open it, to read or to
// write, who may not write the file (WriteAccess::LetsOnlyWritersOpen). Any
// other file under such a name (another user's, a link, a FIFO, one that
// others may open) is ignored and stops nothing. The random part of the
// names keeps anyone from taking beforehand the name a writer will use.
//
// To take its turn a write or read lists the trusted lock files of the
// file's names in the folder, and takes the write lock of each, in the
// order of their names, waiting for another holder as for the file's own
// lock (bounded, ended by EndLockWaits, with the notice that it waits for
// the file); where there is none, it makes one that exactly the file's
// writers may open (WriteAccess::GiveWritersAccess), locked as it is made.
// Then it lists them again: the turn is its own once every lock file it
// holds still has its name, and the listing shows no trusted lock file it
// does not hold; otherwise it lets them all go and starts again. Two
// holders cannot both pass this check: a holder's lock files keep their
// names while it holds them, so whoever checks later finds them and must
// hold them too. Lock files made at once by two writers are both found at
// the next start, and the turn goes to one.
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
// folder only its maker may remove it; others use it as it is.

// The lock files that one write or read of a file holds. Each is removed,
// then let go, when the object ends.
class HeldLockFiles {
public:
    enum class Outcome {
        Held,     // they are held: the turn is this one's
        Unusable, // no trusted lock file could be made (the folder takes no
                  // file from the user) or opened for writing (one made by a
                  // writer whose permissions let not every writer open it)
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
    // it is for `target`. Only ever called on an object that holds none.
    Outcome Take(const std::string& target, int fd, const struct stat& info);

    bool Empty() const { return m_files.empty(); }

private:
    struct Held {
        std::string path;
        FileDescriptor fd;
        struct stat info;
    };
    enum class Step { Done, Again, Pause, Unusable, Failed };

    Step LockEach(const std::string& target, const std::vector<LockFileBeside>& listed);
    Step Make(const std::string& target, WriteAccess& writers);
    bool HoldsExactly(const std::vector<LockFileBeside>& listed) const;
    // Closes every file held, first removing it when `remove` and its name
    // still leads to it.
    void LetGo(bool remove);

    std::vector<Held> m_files;
};
