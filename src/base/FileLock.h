#pragma once

#include "base/FileDescriptor.h"

#include <string>

#include <sys/file.h>
#include <sys/stat.h>

// Writes and reads of one file take turns through its lock (flock), so that
// a read never sees a write in place half done and two writes never mix:
//   - a write in place, and the putting back of old bytes, hold the file's
//     exclusive lock from before the copy of its old bytes is made until
//     that copy is retired (FileInPlace.h);
//   - a write that renames a new file over the name holds the exclusive
//     lock of the file it replaces while it renames, so that it waits for
//     a write in place of that file to end;
//   - a read of the whole file holds the shared lock while it reads.
// The system lets a lock go when the process that holds it ends, however it
// ends.
//
// Only these locks of the file itself are waited for. Those of the files a
// write makes beside it (FilesBeside.h) are only ever tried, never awaited,
// so that no two processes can wait for each other. A wait lasts at most ten
// seconds, far longer than a write of the largest project holds a lock: a
// process stuck while it holds one (stopped, or on a file system that does
// not answer) makes the others fail, as busy (EWOULDBLOCK), instead of
// freezing the editor; the user may try again.

// Takes the lock `kind` (LOCK_SH or LOCK_EX) of the open file `fd`, waiting
// for other processes' locks to go. True once it is held, and on a file
// system that keeps no such locks; false, errno EWOULDBLOCK, when another
// process held its own all the wait long.
bool LockFile(int fd, int kind);

// Opens the regular file `path` as OpenRegularFile does with `flags` and
// locks it as LockFile does. When the name has come to lead to another file
// while the lock was awaited (another write renamed its new file over it),
// that one is opened and locked instead: the file locked is the one the
// name leads to once the lock is held (a link at `path` is followed, unless
// `flags` has O_NOFOLLOW). Invalid, with errno set, when the file cannot be
// opened or locked; `info` gets the locked file's status.
FileDescriptor OpenLockedFile(const std::string& path, int flags, int kind, struct stat& info);
