#include "base/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kLongestWait = 10s;
// The pauses between tries grow to this: a lock that goes is taken soon
// after, and the longest wait costs about a thousand tries.
constexpr auto kLongestPause = 10ms;
// Files that a name may lead to in turn, each replaced while its lock was
// awaited, before the name counts as busy.
constexpr int kMostFiles = 100;

} // namespace

bool LockFile(int fd, int kind)
{
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    std::chrono::milliseconds pause = 1ms;
    for (;;) {
        if (::flock(fd, kind | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true; // the file system keeps no such locks
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPause);
    }
}

FileDescriptor OpenLockedFile(const std::string& path, int flags, int kind, struct stat& info)
{
    for (int file = 0; file < kMostFiles; ++file) {
        FileDescriptor fd(OpenRegularFile(path, flags, info));
        if (fd.Get() < 0)
            return fd;
        if (!LockFile(fd.Get(), kind) || ::fstat(fd.Get(), &info) != 0) {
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
