/*
 * Reads a Windows bitmap's headers and judges whether its bytes hold the whole picture they claim.
 * ReadBitmapInfo takes width, height, depth and compression from either the 12-byte core header or
 * an info header of 40 bytes or more. IsWholeBitmapFile builds on it: it wants a positive width, a
 * nonzero height and a depth allowed for the compression, then finds the pixels at the file
 * header's offset. Uncompressed data must hold every padded row; run-length data must reach its
 * end-of-bitmap mark before the file ends.
 */
#include "shell/BitmapFileCheck.h"

#include "base/ByteOrder.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Callers read this many bytes ahead: the file header plus the smallest info header, which also
// covers a core header.
static_assert(kBitmapHeadersSize == kFileHeaderSize + kInfoHeaderSize);

enum Compression : std::uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

bool KnownDepth(const BitmapInfo& info)
{
    switch (info.compression) {
    case Uncompressed:
        return info.bitsPerPixel == 1 || info.bitsPerPixel == 4 || info.bitsPerPixel == 8
            || info.bitsPerPixel == 16 || info.bitsPerPixel == 24 || info.bitsPerPixel == 32;
    case BitFields:
        return info.bitsPerPixel == 16 || info.bitsPerPixel == 32;
    case Rle8:
        // Run-length pictures are taken only with a positive height, that is with rows stored
        // bottom first.
        return info.bitsPerPixel == 8 && info.height > 0;
    case Rle4:
        return info.bitsPerPixel == 4 && info.height > 0;
    default:
        return false;
    }
}

// Walks a run-length stream to its end-of-bitmap mark (0, 1).
bool RunsReachTheirEnd(std::string_view data, bool fourBit)
{
    std::size_t at = 0;
    // A stream cut mid-pair, or whose last skip runs past the data, leaves the loop without the
    // mark and is refused.
    while (at + 2 <= data.size()) {
        // Each pair is a count and a code. A nonzero count is a run; count 0 with code 0 ends a
        // line, 1 ends the bitmap, 2 is followed by two move bytes, 3 or more starts that many
        // literal pixels.
        const unsigned count = static_cast<unsigned char>(data[at]);
        const unsigned code = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        if (count != 0 || code == 0)
            continue; // a run, or the end of a line
        if (code == 1)
            return true;
        if (code == 2) {
            at += 2; // a move by (dx, dy)
            continue;
        }
        // At 4 bits two pixels share a byte. For example, code 5 in RLE4 gives 3 bytes, padded to
        // 4.
        const std::size_t literal = fourBit ? (code + 1) / 2 : code;
        at += (literal + 1) & ~std::size_t{1}; // literal bytes, padded to a word
    }
    return false;
}

} // namespace

std::optional<BitmapInfo> ReadBitmapInfo(std::string_view bytes)
{
    BitmapInfo info;
    // Four bytes past the file header are needed to read the info header's own size.
    if (!bytes.starts_with("BM") || bytes.size() < kFileHeaderSize + 4)
        return std::nullopt;
    const auto headerSize = static_cast<std::uint32_t>(LittleEndianAt(bytes, kFileHeaderSize, 4));
    // The core header has 16-bit width and height and no compression field, so compression stays 0
    // (uncompressed).
    if (headerSize == kCoreHeaderSize) {
        if (bytes.size() < kFileHeaderSize + kCoreHeaderSize)
            return std::nullopt;
        info.width = LittleEndianAt(bytes, 18, 2);
        info.height = LittleEndianAt(bytes, 20, 2);
        info.bitsPerPixel = static_cast<std::uint32_t>(LittleEndianAt(bytes, 24, 2));
        return info;
    }
    // Any other size below 40 is refused; a larger header is read through its first 40 bytes only.
    if (headerSize < kInfoHeaderSize || bytes.size() < kFileHeaderSize + kInfoHeaderSize)
        return std::nullopt;
    // Width and height are signed 32-bit here; the casts keep a negative height, which marks rows
    // stored top first.
    info.width = static_cast<std::int32_t>(LittleEndianAt(bytes, 18, 4));
    info.height = static_cast<std::int32_t>(LittleEndianAt(bytes, 22, 4));
    info.bitsPerPixel = static_cast<std::uint32_t>(LittleEndianAt(bytes, 28, 2));
    info.compression = static_cast<std::uint32_t>(LittleEndianAt(bytes, 30, 4));
    return info;
}

bool IsWholeBitmapFile(std::string_view bytes)
{
    const std::optional<BitmapInfo> read = ReadBitmapInfo(bytes);
    if (!read || read->width <= 0 || read->height == 0 || !KnownDepth(*read))
        return false;
    const BitmapInfo& info = *read;
    // The pixels' offset comes from the file header; an offset at or past the end leaves no pixels
    // and is refused.
    const std::uint64_t pixelsAt = LittleEndianAt(bytes, 10, 4);
    if (pixelsAt >= bytes.size())
        return false;
    const std::string_view pixels = bytes.substr(pixelsAt);
    if (info.compression == Rle8 || info.compression == Rle4)
        return RunsReachTheirEnd(pixels, info.compression == Rle4);
    // Rows are padded to 32 bits. For example, width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32
    // bytes a row. The 64-bit product keeps a huge claimed size from wrapping.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(info.width) * info.bitsPerPixel + 31) / 32 * 4;
    return rowBytes * static_cast<std::uint64_t>(std::llabs(info.height)) <= pixels.size();
}
