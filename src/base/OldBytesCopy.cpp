#include "base/OldBytesCopy.h"

#include "base/ByteOrder.h"
#include "base/ByteWriter.h"
#include "base/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kMarkMagic = "VX50old\n";
// The magic text, then the length of the old bytes and their checksum, 8
// bytes each, little-endian.
constexpr std::size_t kMarkBytes = kMarkMagic.size() + 8 + 8;

// A 64-bit FNV-1a hash: it tells a copy from one cut short, emptied or
// with a zeroed tail (what some file systems leave after a crash).
class Checksum {
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes)
            m_value = (m_value ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037u;
};

void AddU64Le(ByteWriter& out, std::uint64_t value)
{
    out.U32Le(static_cast<std::uint32_t>(value));
    out.U32Le(static_cast<std::uint32_t>(value >> 32));
}

// Reads the file from its start, up to `length` bytes, in pieces that it
// hands to `take`; the count of bytes read (fewer when the file ends
// sooner), or nothing when a read fails or `take` refuses a piece. Goes
// through a small buffer: the file may be large.
template <class Take>
std::optional<std::uint64_t> ForEachPiece(int fd, std::uint64_t length, Take take)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    std::string buffer;
    std::uint64_t at = 0;
    while (at < length) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(1 << 16, length - at)));
        const std::optional<std::size_t> got = FillBuffer(fd, buffer, 0);
        if (!got || (*got > 0 && !take(std::string_view(buffer.data(), *got))))
            return std::nullopt;
        at += *got;
        if (*got < buffer.size())
            break; // the file ends here
    }
    return at;
}

} // namespace

std::optional<std::uint64_t> MakeOldBytesCopy(int from, int copy)
{
    Checksum checksum;
    const std::optional<std::uint64_t> length
        = ForEachPiece(from, std::numeric_limits<std::uint64_t>::max(), [&](std::string_view piece) {
              checksum.Add(piece);
              return WriteAllBytes(copy, piece);
          });
    // The bytes reach the disk before the mark that says they are complete.
    if (!length || ::fsync(copy) != 0)
        return std::nullopt;
    ByteWriter mark;
    mark.Bytes(kMarkMagic);
    AddU64Le(mark, *length);
    AddU64Le(mark, checksum.Value());
    if (!WriteAllBytes(copy, mark.Data()) || ::fsync(copy) != 0)
        return std::nullopt;
    return length;
}

std::optional<std::uint64_t> CompleteCopyLength(int copy)
{
    struct stat info {};
    if (::fstat(copy, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < kMarkBytes)
        return std::nullopt;
    const std::uint64_t length = static_cast<std::uint64_t>(info.st_size) - kMarkBytes;
    std::string mark(kMarkBytes, '\0');
    if (::pread(copy, mark.data(), mark.size(), static_cast<off_t>(length)) != static_cast<ssize_t>(kMarkBytes)
        || !mark.starts_with(kMarkMagic) || LittleEndianAt(mark, kMarkMagic.size(), 8) != length)
        return std::nullopt;
    Checksum checksum;
    const std::optional<std::uint64_t> read = ForEachPiece(copy, length, [&](std::string_view piece) {
        checksum.Add(piece);
        return true;
    });
    if (read != length || checksum.Value() != LittleEndianAt(mark, kMarkMagic.size() + 8, 8))
        return std::nullopt;
    return length;
}

bool WriteBackOldBytes(int copy, std::uint64_t length, int to)
{
    if (::lseek(to, 0, SEEK_SET) != 0)
        return false;
    const std::optional<std::uint64_t> written
        = ForEachPiece(copy, length, [&](std::string_view piece) { return WriteAllBytes(to, piece); });
    if (written && *written != length)
        errno = EIO; // the copy was cut meanwhile
    return written == length && ::ftruncate(to, static_cast<off_t>(length)) == 0 && ::fsync(to) == 0;
}

bool InvalidateCopy(int copy)
{
    return ::ftruncate(copy, 0) == 0 && ::fsync(copy) == 0;
}
