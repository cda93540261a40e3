#pragma once

// For tests of the locks by which writes and reads of a file take turns
// (FileLock.h): the write lock that a live write holds, and each lock that a
// user who may only read a file can take on it. Header-only.

#include <array>

#include <fcntl.h>
#include <sys/file.h>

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

// Takes the lock `kind` of the whole file open as `fd`, without waiting.
inline bool TakeReaderLock(int fd, ReaderLock kind)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    switch (kind) {
    case ReaderLock::FlockShared: return flock(fd, LOCK_SH | LOCK_NB) == 0;
    case ReaderLock::FlockExclusive: return flock(fd, LOCK_EX | LOCK_NB) == 0;
    case ReaderLock::PosixRead: return fcntl(fd, F_SETLK, &lock) == 0;
    case ReaderLock::OpenFileRead: return fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    return false;
}
