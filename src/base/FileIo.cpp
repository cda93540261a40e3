#include "base/FileIo.h"

#include "base/FileDescriptor.h"
#include "base/FileLock.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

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

} // namespace

FileContents ReadBoundedFile(const std::string& path, const FileFormat& format)
{
    FileContents result;
    struct stat info {};
    FileDescriptor fd(OpenRegularFile(path, O_RDONLY, info));
    if (fd.Get() < 0)
        return result;
    if (!LockFile(fd.Get(), LOCK_SH)) {
        result.status = FileContents::Status::Busy;
        return result;
    }
    // Its size once the write it waited for, if any, has ended.
    if (::fstat(fd.Get(), &info) != 0)
        return result;
    const std::uint64_t limit = std::min<std::uint64_t>(format.maxBytes, result.bytes.max_size() - 1);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) {
        result.status = FileContents::Status::TooLarge;
        return result;
    }
    // A file too large for the memory left is a failed read, never the end
    // of the program.
    try {
        result.status = ReadOpenFile(fd.Get(), size, limit, format, result.bytes);
    } catch (const std::bad_alloc&) {
        result.status = FileContents::Status::OutOfMemory;
    }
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
