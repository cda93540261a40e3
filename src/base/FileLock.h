#pragma once

#include "base/FileDescriptor.h"

#include <string>

#include <sys/stat.h>

// Writes and reads of one file take turns through its write lock (a write
// lock of an open file description, fcntl F_OFD_SETLK, over the whole file),
// so that a read never sees a write in place half done and two writes never
// mix:
//   - a write in place, and the putting back of old bytes, hold the file's
//     lock from before the copy of its old bytes is made until that copy is
//     retired (FileInPlace.h);
//   - a write that renames a new file over the name holds the lock of the
//     file it replaces while it renames, so that it waits for a write in
//     place of that file to end;
//   - a read of the whole file by a user who may write it holds the lock
//     while it reads; one who may only read it takes no lock and checks
//     that it read the file whole (ReadBoundedFile, FileIo.h).
// Only a descriptor open for writing takes a write lock: nobody who may only
// read a file can hold back its writes and reads. The locks that a reader
// can take (flock, and read locks) are never waited for: a flock is of
// another kind, and while another program holds a read lock on the file
// nobody can hold its write lock, so that a write or read then goes on
// without it. The system lets a lock go when the descriptor that holds it
// is closed, however its process ends.
//
// Only these locks of the file itself are waited for. Those of the files a
// write makes beside it (FilesBeside.h) are only ever tried, never awaited,
// so that no two processes can wait for each other. A wait blocks in the
// system, so that the lock is taken as soon as it is free, and lasts at
// most ten seconds, far longer than a write of the largest project holds a
// lock: a process stuck while it holds one (stopped, or on a file system
// that does not answer) makes the others fail, as busy (EWOULDBLOCK),
// instead of freezing the editor; the user may try again. Before it blocks,
// the user interface says what it waits for.

// Opens the regular file `path` as OpenRegularFile does with `flags`, which
// open it for writing, and takes its write lock, waiting for another
// process's write lock to go. The file is also taken when only read locks
// keep its lock (they are not waited for: it is then used without the
// lock), and on a file system that keeps no such locks. When the name has
// come to lead to another file while the lock was awaited (another write
// renamed its new file over it), that one is opened and locked instead: the
// file locked is the one the name leads to once the lock is held (a link at
// `path` is followed, unless `flags` has O_NOFOLLOW). Invalid, with errno
// set, when the file cannot be opened, EWOULDBLOCK when another process
// held its write lock all the wait long, EINTR when the wait was ended
// (EndLockWaits); `info` gets the locked file's status.
FileDescriptor OpenLockedFile(const std::string& path, int flags, struct stat& info);

// Tries the write lock of the file open for writing as `fd`, without
// waiting: true once it is held, and on a file system that keeps no such
// locks; false, errno EWOULDBLOCK, when another open file holds a lock on
// part of it.
bool TryWriteLock(int fd);

// Whether another process holds a write lock on part of the open file `fd`
// (which a descriptor open for reading alone may ask).
bool WriteLockHeld(int fd);

// Ends every wait for a lock, the one under way and all later ones: they
// fail at once (EINTR). For the handler of a signal that ends the program:
// safe to call there.
void EndLockWaits();
