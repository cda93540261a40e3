#include "filesafety/FileIo.h"

#include "filesafety/FileDescriptor.h"
#include "filesafety/FileLock.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// Reads the open file of `size` bytes (at most `limit`) into `bytes`: its
// start first, and the rest only when the start fits `format`.
FileContents::Status ReadOpenFile(int fd, std::uint64_t size, std::uint64_t limit, const FileFormat& format,
                                  std::string& bytes)
{
    using Status = FileContents::Status;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(format.startBytes, size)));
    std::optional<std::size_t> used = FillBuffer(fd, bytes, 0);
    if (!used)
        return Status::NotReadable;
    if (format.startFits && !format.startFits(std::string_view(bytes).substr(0, *used), size))
        return Status::NotOfFormat;
    // One byte more than the size read, to see a file that grew meanwhile.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    for (;;) {
        used = FillBuffer(fd, bytes, *used);
        if (!used)
            return Status::NotReadable;
        if (*used < bytes.size())
            break;
        if (*used > limit)
            return Status::TooLarge;
        bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit + 1, *used * 2)));
    }
    bytes.resize(*used);
    return Status::Read;
}

// Reads the open file of status `info` into `result` when it may be of
// `format`.
void ReadOpenedFile(int fd, const struct stat& info, const FileFormat& format, FileContents& result)
{
    const std::uint64_t limit = std::min<std::uint64_t>(format.maxBytes, result.bytes.max_size() - 1);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) {
        result.status = FileContents::Status::TooLarge;
        return;
    }
    // A file too large for the memory left is a failed read, never the end
    // of the program.
    try {
        result.status = ReadOpenFile(fd, size, limit, format, result.bytes);
    } catch (const std::bad_alloc&) {
        result.status = FileContents::Status::OutOfMemory;
    }
}

// The pause between looks at a file that is being written.
constexpr auto kLookPause = std::chrono::milliseconds(2);
// How long a read without the lock tries before the file counts as busy.
constexpr auto kLongestRead = std::chrono::seconds(10);

bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
        && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the file into `result` without its lock, as a user who may only
// read it does, and checks that no write ran meanwhile: it is read only
// while no other holds its turn (TurnHeld: no write in place is part way,
// also while another program's read lock sends turns through lock files), and
// when its change time, told before the read, is apart from the clock that
// stamps changes, so that a write after that moment gives it another change
// time; it is read again until its status is the same after the read. Busy
// when writes ran all the while.
void ReadWithoutLock(const std::string& path, const FileFormat& format, FileContents& result)
{
    const auto deadline = std::chrono::steady_clock::now() + kLongestRead;
    for (;;) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        struct stat before {};
        const FileDescriptor fd(OpenRegularFile(path, O_RDONLY, before));
        if (fd.Get() < 0) {
            result.status = FileContents::Status::NotReadable;
            return;
        }
        // A change time far ahead of the clock (the clock was set back) is
        // not reached by the stamps of writes during the read either.
        const bool stampedApart = before.st_ctim.tv_sec < now.tv_sec
            || (before.st_ctim.tv_sec == now.tv_sec && before.st_ctim.tv_nsec < now.tv_nsec)
            || before.st_ctim.tv_sec > now.tv_sec + 60;
        if (stampedApart && !TurnHeld(path, fd.Get(), O_RDONLY, before)) {
            ReadOpenedFile(fd.Get(), before, format, result);
            struct stat after {};
            if (::fstat(fd.Get(), &after) == 0 && SameState(before, after))
                return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.status = FileContents::Status::Busy;
            return;
        }
        std::this_thread::sleep_for(kLookPause);
    }
}

} // namespace

FileContents ReadBoundedFile(const std::string& path, const FileFormat& format)
{
    FileContents result;
    struct stat info {};
    LockedFile fd;
    // A user who may write the file reads it holding its turn; one who may
    // only read it cannot take a turn (FileLock.h), nor can a writer who
    // finds no lock file to take while a read lock is held: each checks
    // instead that no write ran while he read. Anything but a regular file
    // is only ever opened for reading.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
        fd = OpenLockedFile(path, O_RDWR, info);
        if (fd.Get() < 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            result.status = FileContents::Status::Busy;
            return result;
        }
    }
    if (fd.Get() >= 0 && fd.Ordered())
        ReadOpenedFile(fd.Get(), info, format, result);
    else
        ReadWithoutLock(path, format, result);
    if (!result.IsRead())
        std::string().swap(result.bytes);
    return result;
}

std::optional<std::string> ReadWholeFile(const std::string& path, const FileFormat& format)
{
    FileContents file = ReadBoundedFile(path, format);
    if (!file.IsRead())
        return std::nullopt;
    return std::move(file.bytes);
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t count)
{
    struct stat info {};
    FileDescriptor fd(OpenRegularFile(path, O_RDONLY, info));
    if (fd.Get() < 0)
        return std::nullopt;
    std::string bytes(count, '\0');
    const std::optional<std::size_t> used = FillBuffer(fd.Get(), bytes, 0);
    if (!used)
        return std::nullopt;
    bytes.resize(*used);
    return bytes;
}

bool IsReadableFile(const std::string& path)
{
    struct stat info {};
    const FileDescriptor fd(OpenRegularFile(path, O_RDONLY, info));
    return fd.Get() >= 0;
}
