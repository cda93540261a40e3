#pragma once

#include "base/ByteOrder.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/FormatError.h"
#include "filesafety/FileIo.h"
#include "filesafety/FileTooLargeMessage.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing of the small per-device binary files (presets), whose
// folders may not exist yet on a fresh installation.

// `parse` applied to the whole file at `path`; nothing when the file cannot
// be read, is not of `format` or `parse` finds it damaged. A file longer than
// the format's bound is refused with a message, as no valid file is that
// large.
template <class Parse>
auto ReadDeviceDataFile(const std::string& path, const FileFormat& format, Parse parse)
    -> std::optional<decltype(parse(std::string_view{}))>
{
    const FileContents file = ReadBoundedFileWithMessage(path, format);
    if (!file.IsRead())
        return std::nullopt;
    try {
        return parse(file.bytes);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// Creates the folder of `path` when missing, then writes the file atomically.
bool WriteDeviceDataFile(const std::string& path, std::string_view data);

// WriteDeviceDataFile unless the file at `path` holds exactly `data`
// already: that file is then left as it is, its inode and times included.
// True when the file holds `data` afterwards.
bool WriteDeviceDataFileIfChanged(const std::string& path, std::string_view data);

// Whether a file of `size` bytes that starts with `start` may hold counted
// records of at most `LongestRecord` bytes each: it is empty, or no longer
// than the records its count names can make it.
template <std::uint64_t LongestRecord>
bool CountedRecordsFit(std::string_view start, std::uint64_t size)
{
    return size == 0 || (start.size() == 2 && size <= 2 + BigEndianAt(start, 0, 2) * LongestRecord);
}

// A file of counted records: at most 65,535 of them, and no longer than
// its count allows, which its first two bytes tell before it is read whole.
template <std::uint64_t LongestRecord>
constexpr FileFormat kCountedRecordsFile{2 + 0xFFFF * LongestRecord, 2, CountedRecordsFit<LongestRecord>};

// The preset files hold a big-endian record count and the records; an empty
// list is a file of zero bytes. `read` takes one record from a ByteReader
// (throwing FormatError when it breaks the layout), `write` puts one into a
// ByteWriter.
template <class Record, class Read>
std::vector<Record> ParseCountedRecords(std::string_view bytes, Read read)
{
    std::vector<Record> records;
    if (bytes.empty())
        return records;
    ByteReader in(bytes);
    const int count = in.U16Be();
    for (int i = 0; i < count; ++i)
        records.push_back(read(in));
    return records;
}

template <class Record, class Write>
std::string FormatCountedRecords(const std::vector<Record>& records, Write write)
{
    if (records.empty())
        return {};
    // The count field holds at most 65535 records.
    const std::size_t count = std::min<std::size_t>(records.size(), 0xFFFF);
    ByteWriter out;
    out.U16Be(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        write(out, records[i]);
    return out.Take();
}
