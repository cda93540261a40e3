#pragma once

#include "devices/AddressTableFile.h"
#include "model/ScreenCommands.h"
#include "model/ScreenRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// How large a project file can be. Its header (version, screen count, device
// and the embedded table's length) tells, before the file is read whole, the
// most bytes a project of its kind can take; a longer file is damaged (a
// file system may leave zeros past the end of what was written) or no
// project at all, and reading it whole would only cost time and memory.

// A screen's element count is stored in one byte.
constexpr std::size_t kMaxScreenElements = 255;

// The bytes that hold the longest header up to the embedded table: the
// version field (a length and at most nine digits), the flags byte, the
// screen count, the buffer byte, the device name (a length and at most 255
// bytes), the CANEDIT byte and the table's 4-byte length.
constexpr std::size_t kProjectHeaderBytes = 10 + 1 + 2 + 1 + 256 + 1 + 4;

// The largest element record with its kind byte: a static text of the
// longest text its 2-byte length names (sub-kind, box, format, length,
// text, terminator, number). A picture (at most 192 x 64 dots of 32 bits)
// and a dynamic text (255 entries of at most 24 bytes) stay below it.
constexpr std::uint64_t kLargestElementBytes = 1 + 1 + 4 + 1 + 2 + 0xFFFF + 1 + 2;
// A screen record (2 + description + 9) and its most elements.
constexpr std::uint64_t kLargestScreenBytes =
    2 + (ScreenRecord::kDescriptionCapacity - 1) + 9 + kMaxScreenElements * kLargestElementBytes;
// The sections after the screens, each at the most its one-byte counts allow:
// 255 alarm segments of 254 texts of 255 bytes, 255 global buttons of 28
// bytes, 255 passwords, the settings record with the copy-register count,
// 255 copy-register groups of 255 targets, the trailer.
constexpr std::uint64_t kLargestSectionsBytes = (2 + 255 * (8 + 254 * (1 + 255))) + (1 + 255 * (16 + 12))
    + (1 + 255 * 4) + (30 + 1) + 255 * (8 + 255 * 5) + 13;

// The most bytes a file can hold after a header of `headerBytes` that ends
// with an embedded table of `tableBytes` and counts `screens` screens.
constexpr std::uint64_t LargestProjectBytes(std::uint64_t headerBytes, std::uint64_t tableBytes, std::uint64_t screens)
{
    return headerBytes + tableBytes + screens * kLargestScreenBytes
        + kLargestSectionsBytes;
}

// No project file is longer: the longest header with the largest table, 256
// screens of 255 of the largest element records, and the largest sections.
constexpr std::uint64_t kMaxProjectFileBytes =
    LargestProjectBytes(kProjectHeaderBytes, kMaxTableFileBytes, kScreenLimit);

// What the start of a file (its first kProjectHeaderBytes, fewer when it is
// shorter) tells of a file of `size` bytes.
enum class ProjectFileStart {
    Fits,            // it may be a project file of this size; so is a file too
                     // short to hold its header, which reading refuses
    NotAProjectFile, // no version field
    Newer,           // a version above the one this program writes
    TooLong,         // longer than the largest project its header allows
    Damaged,         // a header no project has: more than 256 screens, or an
                     // embedded table longer than any table file
};
ProjectFileStart CheckProjectFileStart(std::string_view start, std::uint64_t size);
