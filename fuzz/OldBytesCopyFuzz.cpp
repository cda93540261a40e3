// Feeds arbitrary bytes to the reader of the copies of old bytes that killed
// saves leave beside a file, where anyone may put files: the input is a copy
// and the file it may go back into (first the copy's length, 4 bytes
// little-endian, then the copy, then the file). Every input must end in a
// fit or a refusal, never in a crash or a sanitizer report; a copy that
// applies must make the file its old bytes when it is written back, and a
// copy read as the file it was made of must give the bytes before its
// record and mark.
#include "base/ByteOrder.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/OldBytesCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file in memory that holds `bytes`.
FileDescriptor FileOf(std::string_view bytes)
{
    FileDescriptor fd(::memfd_create("fuzz", MFD_CLOEXEC));
    if (fd.Get() < 0 || !WriteAllBytes(fd.Get(), bytes))
        std::abort();
    return fd;
}

std::string BytesOf(int fd)
{
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        std::abort();
    bytes.resize(static_cast<std::size_t>(info.st_size));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 4)
        return 0;
    const std::size_t copyLength = std::min<std::size_t>(LittleEndianAt(input, 0, 4), input.size() - 4);
    const std::string_view copyBytes = input.substr(4, copyLength);
    const FileDescriptor copy = FileOf(copyBytes);
    const FileDescriptor file = FileOf(input.substr(4 + copyLength));
    IsEarlierCompleteCopy(copy.Get());
    const std::optional<std::string> old = OldBytesOfCopy(copy.Get(), FileFormat{1 << 20});
    if (old && !copyBytes.starts_with(*old))
        std::abort();
    std::optional<CopyMark> mark = ReadCopyMark(copy.Get());
    if (!mark)
        return 0;
    if (old && old->size() != mark->oldLength)
        std::abort();
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        std::abort();
    // The input cannot know which file it is given.
    mark->file = FileIdentity::Of(info);
    if (FitOfCopy(copy.Get(), *mark, file.Get(), info) != CopyFit::Applies)
        return 0;
    if (!WriteBackOldBytes(copy.Get(), mark->oldLength, file.Get())
        || BytesOf(file.Get()) != copyBytes.substr(0, static_cast<std::size_t>(mark->oldLength)))
        std::abort();
    return 0;
}
