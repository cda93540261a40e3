#pragma once

#include "filesafety/FileDescriptor.h"
#include "filesafety/LockFiles.h"

#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

// Writes and reads of one file take turns, so that a read never sees a
// write in place half done and two writes never mix:
//   - a write in place, and the putting back of old bytes, hold the file's
//     turn from before the copy of its old bytes is made until that copy is
//     retired (FileInPlace.h);
//   - a write that renames a new file over the name holds the turn of the
//     file it replaces while it renames, so that it waits for a write in
//     place of that file to end;
//   - a read of the whole file by a user who may write it holds the turn
//     while it reads; one who may only read it takes no lock, reads only
//     while he sees no turn held (TurnHeld) and checks that it read the
//     file whole (ReadBoundedFile, FileIo.h).
//
// A turn is the file's write lock (a write lock of an open file description,
// fcntl F_OFD_SETLK, over the whole file), which only a descriptor open for
// writing can take. While another program holds a read lock on the file
// (which a user who may only read it can take, and which keeps everyone
// from the write lock) the turn is taken through the lock files beside the
// file instead, which only users who may write it may write (LockFiles.h),
// together with a read lock of the file: that read lock keeps anyone from
// the file's write lock while the turn is held, so that a write that tries
// the write lock meanwhile finds a read lock in its way and takes its turn
// through the lock files too. So nobody who may only read a file can hold
// back its writes and reads, nor make two of them run at once: a flock is
// of another kind and never looked at, a read lock is never waited for,
// on the file or on its lock files. A run of an earlier version,
// which takes the write lock alone and goes on without it while read locks
// keep it, takes turns with this one as long as no read lock is held. The
// system lets every lock go when the descriptor that holds it is closed,
// however its process ends.
//
// Where no lock file can be had (a user who may write the file but not make
// files in its folder, and no trusted lock file is there) the write or
// read goes on with the read lock alone, as earlier versions went on
// without the write lock: not ordered with another writer's turn through
// the lock files, so that a read then checks as one who may only read does
// (LockedFile::Ordered). The lock files are those of the name the file is
// opened by (where its links lead) and of the file's other names in the
// same folder. Turns are ordered by the file's own lock alone, as before,
// through a hard link in another folder, after a lock file was linked
// elsewhere (it then has two names, and is trusted no more; while
// fs.protected_hardlinks is on, only those who may write it may link it),
// and when the file's permissions change while a turn is held.
//
// A save or an open that takes the turn of a file twice (first to put back
// what a killed save left, then to write or read it) keeps the first turn
// taken through lock files for the second (KeptTurn, FileIo.h), so that
// the lock files are made, checked and listed once, and the listing that
// checked them serves the looks at the files beside it too.
//
// Only these locks are waited for. Those of the other files a write makes
// beside it (its new content, the copy of its old bytes: FilesBeside.h) are
// only ever tried, never awaited, and lock files are
// taken in the order of their names and before the file's own lock, so that
// no two processes can wait for each other. A wait blocks in the system, so
// that the lock is taken as soon as it is free, and lasts at most ten
// seconds, far longer than a write of the largest project holds a turn: a
// process stuck while it holds one (stopped, or on a file system that does
// not answer) makes the others fail, as busy (EWOULDBLOCK), instead of
// freezing the editor; the user may try again. Before it blocks, the user
// interface says what it waits for: the file, whichever of its locks the
// wait is for.

// A regular file opened with its turn held (OpenLockedFile), or opened
// without it. The turn lasts as long as the object: when it ends, the file
// is closed, then its lock files are removed and let go.
class LockedFile {
public:
    LockedFile() = default;
    // A file opened without a turn.
    explicit LockedFile(FileDescriptor unlocked) : m_fd(std::move(unlocked)) {}

    int Get() const { return m_fd.Get(); }
    // Whether the turn is ordered with every other: not so when no lock file
    // could be had while a read lock kept the file's own lock.
    bool Ordered() const { return m_ordered; }
    // The listing of the folder that the turn's lock files were checked
    // by, taken while the turn was held (HeldLockFiles::Listing): what
    // looks at the files beside it within the turn read instead of the
    // folder (LeftoversBeside). Null when the turn listed none.
    const FolderNames* Listing() const { return m_listing.get(); }

private:
    friend LockedFile OpenLockedFile(const std::string& path, int flags, struct stat& info);
    bool TakeTurn(const std::string& path, int flags, const struct stat& info);
    // Whether the thread keeps the turn of this file (KeptTurn, FileIo.h),
    // which this one then is; a kept turn of another file is let go.
    bool TakeKeptTurn(const std::string& path, int flags, const struct stat& info);
    // Hands the turn just taken through lock files to the thread's
    // KeptTurn, when one lives and keeps none yet.
    void KeepTurn(const std::string& path, int flags, const struct stat& info);

    HeldLockFiles m_lockFiles; // let go after the file
    FileDescriptor m_fd{-1};
    bool m_ordered = false;
    std::shared_ptr<const FolderNames> m_listing;
};

// Opens the regular file `path` as OpenRegularFile does with `flags`, which
// open it for writing, and takes its turn, waiting for another process's.
// On a file system that keeps no such locks the file is taken as it is.
// When the name has come to lead to another file while the turn was
// awaited (another write renamed its new file over it), that one is opened
// and locked instead: the file locked is the one the name leads to once the
// turn is held (a link at `path` is followed, unless `flags` has
// O_NOFOLLOW). Not open, with errno set, when the file cannot be opened,
// EWOULDBLOCK when another process held its turn all the wait long, EINTR
// when the wait was ended (EndLockWaits); `info` gets the locked file's
// status.
LockedFile OpenLockedFile(const std::string& path, int flags, struct stat& info);

// How a wait for a lock ended.
enum class LockWait {
    Taken,
    KeptByReaders, // only read locks were in the way (when asked to tell)
    NotTaken,      // errno EWOULDBLOCK (it lasted all its time) or EINTR
};

// Takes the lock `wanted` (of F_OFD_SETLKW) of the open file `fd`, waiting
// for others' locks in its way as a turn waits, saying that it waits for
// `path`; with `untilReaders`, the wait also ends once only read locks are
// in the way, which a user who may only read can hold for ever.
LockWait AwaitLock(int fd, const struct flock& wanted, const std::string& path, bool untilReaders);

// Waits, as a turn waits, until the name `name` no longer leads to the file
// of status `file` (no link followed), saying that it waits for `path`:
// for a file that only its going can tell the end of. False, errno
// EWOULDBLOCK or EINTR, when it stayed all the wait long or the wait was
// ended.
bool AwaitNameGone(const std::string& name, const struct stat& file, const std::string& path);

// Tries the write lock of the file open for writing as `fd`, without
// waiting: true once it is held, and on a file system that keeps no such
// locks; false, errno EWOULDBLOCK, when another open file holds a lock on
// part of it.
bool TryWriteLock(int fd);

// Whether another process holds a write lock on part of the open file `fd`
// (which a descriptor open for reading alone may ask).
bool WriteLockHeld(int fd);

// Whether another's write or read of the file open as `fd` (for reading
// alone, say) by `path` with `flags`, of status `info`, holds its turn: the
// file's write lock, or, while a read lock keeps that from everyone, a
// writer's lock file (LockFileTurnHeld, LockFiles.h). For a reader who
// takes no turn: a write in place runs only while it is held.
bool TurnHeld(const std::string& path, int fd, int flags, const struct stat& info);

// Whether another process holds any lock, a read lock too, on part of the
// open file `fd` (which a descriptor open for reading alone may ask).
bool LockHeld(int fd);

// Ends every wait for a lock, the one under way and all later ones: they
// fail at once (EINTR). For the handler of a signal that ends the program:
// safe to call there.
void EndLockWaits();
