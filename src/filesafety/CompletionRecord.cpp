/*
 * Writes, reads and checks the record that a write in place leaves beside its file.
 * WriteCompletionRecord lays out a fixed head, one entry per copy and a checksum of everything
 * before it, then syncs. ReadCompletionRecord accepts a file only when its size, magic text, copy
 * count and checksum all agree. HoldsRecordedBytes then compares a live file's identity, length
 * and content hash with the record. HashOfWrittenBytes produces both the content hash and the
 * checksum.
 */
#include "filesafety/CompletionRecord.h"

#include "base/ByteOrder.h"
#include "base/ByteWriter.h"
#include "filesafety/BlockHash.h"
#include "filesafety/FileDescriptor.h"

#include <algorithm>
#include <string>

#include <unistd.h>

namespace {

// The magic text, then the file's device and inode, the length and the hash
// of its bytes, the count of copies, each copy's four numbers and the
// checksum, 8 bytes each, little-endian.
constexpr std::string_view kMagic = "VX50rec\n";
constexpr std::size_t kNumberBytes = 8;
// Five numbers follow the magic text: device, inode, length, hash and count; with the 8-byte magic
// text that makes 48 bytes, so a record of 2 copies is 48 + 2 × 32 + 8 = 120 bytes.
constexpr std::size_t kHeadBytes = kMagic.size() + 5 * kNumberBytes;
constexpr std::size_t kCopyBytes = 4 * kNumberBytes;
// Far more copies than any folder holds of one file: a larger file is no
// record, and is not read.
constexpr std::size_t kMostCopies = 4096;

} // namespace

// A copy matches only while its inode, size and modification time to the nanosecond stay the same,
// so a copy that is rewritten or replaced is no longer named.
RecordedCopy RecordedCopy::Of(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

bool CompletionRecord::Names(const struct stat& copy) const
{
    return std::find(copies.begin(), copies.end(), RecordedCopy::Of(copy)) != copies.end();
}

std::uint64_t HashOfWrittenBytes(std::string_view bytes)
{
    WordHash hash;
    hash.Add(bytes);
    return hash.Value();
}

bool WriteCompletionRecord(int fd, const CompletionRecord& record)
{
    ByteWriter out;
    out.Bytes(kMagic);
    for (const std::uint64_t value : {static_cast<std::uint64_t>(record.file.device),
                                      static_cast<std::uint64_t>(record.file.inode), record.length, record.hash,
                                      static_cast<std::uint64_t>(record.copies.size())})
        out.U64Le(value);
    for (const RecordedCopy& copy : record.copies)
        for (const std::uint64_t value : {copy.inode, copy.size, static_cast<std::uint64_t>(copy.modifiedSeconds),
                                          static_cast<std::uint64_t>(copy.modifiedNanoseconds)})
            out.U64Le(value);
    // The checksum covers every byte written before it, the magic text included.
    out.U64Le(HashOfWrittenBytes(out.Data()));
    return WriteAllBytes(fd, out.Data()) && ::fsync(fd) == 0;
}

std::optional<CompletionRecord> ReadCompletionRecord(int fd)
{
    struct stat info {};
    // The size is capped before the buffer is allocated, so an oversized file is never read.
    if (::fstat(fd, &info) != 0 || info.st_size < 0
        || static_cast<std::uint64_t>(info.st_size) > kHeadBytes + kMostCopies * kCopyBytes + kNumberBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    // The read starts from offset 0 wherever the file position was, and must fill the whole
    // buffer.
    if (::lseek(fd, 0, SEEK_SET) != 0 || FillBuffer(fd, bytes, 0) != bytes.size() || bytes.size() < kHeadBytes
        || !bytes.starts_with(kMagic))
        return std::nullopt;
    // Index 0 is the device, 1 the inode, 2 the length, 3 the hash and 4 the count.
    const auto number = [&](std::size_t index) { return LittleEndianAt(bytes, kMagic.size() + index * kNumberBytes, 8); };
    const std::uint64_t count = number(4);
    const std::size_t checksumAt = bytes.size() - kNumberBytes;
    // Checking the count first keeps count × kCopyBytes small, and the length must then match
    // exactly: a count of 2 needs the checksum at 112.
    if (count > kMostCopies || checksumAt != kHeadBytes + count * kCopyBytes
        || LittleEndianAt(bytes, checksumAt, 8) != HashOfWrittenBytes(std::string_view(bytes).substr(0, checksumAt)))
        return std::nullopt;
    CompletionRecord record;
    record.file = {static_cast<dev_t>(number(0)), static_cast<ino_t>(number(1))};
    record.length = number(2);
    record.hash = number(3);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = kHeadBytes + k * kCopyBytes;
        record.copies.push_back({LittleEndianAt(bytes, at, 8), LittleEndianAt(bytes, at + 8, 8),
                                 static_cast<std::int64_t>(LittleEndianAt(bytes, at + 16, 8)),
                                 static_cast<std::int64_t>(LittleEndianAt(bytes, at + 24, 8))});
    }
    return record;
}

bool HoldsRecordedBytes(int file, const struct stat& info, const CompletionRecord& record)
{
    // Identity and size are compared first, so a replaced or resized file costs no read.
    if (!(FileIdentity::Of(info) == record.file) || static_cast<std::uint64_t>(info.st_size) != record.length)
        return false;
    // A failed read yields no hash, and the result is then false.
    const std::optional<std::uint64_t> hash = WordHashOfFileStart(file, record.length);
    return hash && *hash == record.hash;
}
