#pragma once

#include "filesafety/OldBytesCopy.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>

// The record that a write in place (FileInPlace.h) leaves beside its file
// (BesideFile::CompletionRecord) when copies of old bytes that other writes
// kept stay there: copies it may not remove (another user's) or that may be
// the only place left of their old bytes. Judged against the bytes the
// write leaves, such a copy could take them for what its own killed write
// left (a block torn, the file cut past the old end) and put its old bytes
// back over them, or have them refused. The record names the file (device
// and inode), the length and a hash of the whole bytes the write leaves,
// and the copies that stood beside the file then, and ends in a checksum of
// all that, which proves it complete. While the file holds exactly those
// bytes, it holds a write that completed: the copies the record names are
// no leftover of it (KilledWriteLeftovers.h).

// A copy of old bytes as a record names it: the file it is while it stays.
struct RecordedCopy {
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static RecordedCopy Of(const struct stat& info);
    bool operator==(const RecordedCopy&) const = default;
};

struct CompletionRecord {
    FileIdentity file;
    std::uint64_t length = 0; // of the bytes the write leaves
    std::uint64_t hash = 0;   // of those bytes (HashOfWrittenBytes)
    std::vector<RecordedCopy> copies;

    bool Names(const struct stat& copy) const;
};

// The hash that a record keeps of the bytes its write leaves.
std::uint64_t HashOfWrittenBytes(std::string_view bytes);

// Writes `record` into the open, empty file `fd` and syncs it; false when
// that fails (errno tells why).
bool WriteCompletionRecord(int fd, const CompletionRecord& record);

// The record that the open file `fd` holds when it is a complete one;
// nothing for anything else, or when a read fails.
std::optional<CompletionRecord> ReadCompletionRecord(int fd);

// Whether the open file `file` (status `info`) is the one `record` names and
// holds exactly the bytes its write left. False when a read fails.
bool HoldsRecordedBytes(int file, const struct stat& info, const CompletionRecord& record);
