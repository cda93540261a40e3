/*
 * Builds and stores a picture's pixels. Project records and panel records both become a store of 4
 * bytes per dot, held behind a shared immutable pointer. Each path here that changes the pixels or
 * the bitmap size drops the cached image, so the next paint rebuilds it. Reading checks the
 * declared format before taking any pixel bytes. It then sets the position, the store, the number,
 * the bitmap size and last the box, because SetSize also resizes the box.
 */
#include "model/elements/CPictureElement.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "base/FormatError.h"
#include "model/elements/StoredPixels.h"

#include <algorithm>

namespace {

std::shared_ptr<const PicturePixels> EmptyStore()
{
    // One empty store, made once, shared by every new picture until pixels arrive.
    static const auto empty = std::make_shared<const PicturePixels>();
    return empty;
}

// The pixels of a store whose first bytes are `bytes` (at most a store).
std::shared_ptr<const PicturePixels> StoreOf(const std::vector<std::uint8_t>& bytes)
{
    // Longer input is cut to kPixelStoreSize bytes (192 x 64 x 4 = 49152); shorter input is passed
    // as it is.
    return std::make_shared<const PicturePixels>(std::string_view(reinterpret_cast<const char*>(bytes.data()),
        std::min(bytes.size(), CPictureElement::kPixelStoreSize)));
}

void RequireReadable(int bitsPerPixel, int width, int height)
{
    // Throws before any pixel bytes are taken, so a bad header never makes the reader consume a
    // pixel block of a wrong size.
    if (!IsReadablePictureFormat(bitsPerPixel, width, height))
        throw FormatError("picture of " + std::to_string(width) + " x " + std::to_string(height) + " dots at "
            + std::to_string(bitsPerPixel) + " bits per dot");
}

} // namespace

CPictureElement::CPictureElement() : m_pixels(EmptyStore()) {}

void CPictureElement::SetSize(int width, int height)
{
    CScreenElement::SetSize(width, height);
    // The bitmap never reaches past the pixel store.
    m_bitmapWidth = std::clamp(width, 0, 192);
    m_bitmapHeight = std::clamp(height, 0, 64);
    m_image.image.reset();
}

void CPictureElement::SetPixelStore(const std::vector<std::uint8_t>& pixels)
{
    m_pixels = StoreOf(pixels);
    m_image.image.reset();
}

std::uint32_t CPictureElement::DotColour(int x, int y) const
{
    // Dots run row by row in rows of m_bitmapWidth dots, so (3, 2) on a 192-wide bitmap is dot 2 x
    // 192 + 3 = 387. The mask keeps the low 24 bits.
    return m_pixels->Dot(static_cast<std::size_t>(y) * m_bitmapWidth + x) & 0xFFFFFF;
}

void CPictureElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc&) const
{
    WriteRecordBox(out);
    out.U8(kBitsPerPixel);
    out.U8(static_cast<std::uint8_t>(m_bitmapHeight));
    out.U8(1); // planes
    out.U8(0); // bitmap type
    out.U8(static_cast<std::uint8_t>(m_bitmapWidth));
    // Bytes per row at 4 bytes a dot; the reader skips this byte.
    out.U8(static_cast<std::uint8_t>(m_bitmapWidth * kBitsPerPixel / 8));
    out.U8(0);
    // Only the bytes the bitmap covers are written, counted at the fixed 32-bit depth.
    const std::size_t n = StoredPixelByteCount(kBitsPerPixel, m_bitmapWidth, m_bitmapHeight);
    out.Bytes(m_pixels->Bytes(n));
    out.U16Le(Number);
}

void CPictureElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    const int x = in.U8();
    const int y = in.U8();
    const int boxWidth = in.U8();
    const int boxHeight = in.U8();
    const int bitsPerPixel = in.U8();
    const int height = in.U8();
    in.Skip(2); // planes, type
    const int width = in.U8();
    in.Skip(2); // bytes per row, as saved
    RequireReadable(bitsPerPixel, width, height);
    const std::string stored = in.Bytes(StoredPixelByteCount(bitsPerPixel, width, height));

    SetPosition(x, y);
    // Whatever depth the record was saved at, the store takes 4 bytes per dot: 192 x 64 gives
    // 49152 bytes, one full store.
    std::vector<std::uint8_t> store(static_cast<std::size_t>(width) * height * 4);
    ConvertStoredPixels(stored, bitsPerPixel, width, height, store);
    m_pixels = StoreOf(store);
    ReadRecordNumber(in, doc);
    // SetSize sets the bitmap and the box to the bitmap's size; the box saved in the record then
    // replaces the box alone.
    SetSize(width, height);
    SetBoxSize(boxWidth, boxHeight);
}

void CPictureElement::LoadFromPanelRecord(CVX50TextDoc& doc, int x, int y, int bitmapWidth, int bitmapHeight,
    int byteCount, std::string_view dots)
{
    RequireReadable(kBitsPerPixel, bitmapWidth, bitmapHeight);
    SetPosition(x, y);
    // Uses the smallest of byteCount x 8, the dots given and width x height, with a negative
    // byteCount counting as 0. Example: byteCount 10, 200 dots, 8 x 8 bitmap gives min(80, 200,
    // 64) = 64.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(byteCount, 0)) * 8, dots.size(),
        static_cast<std::size_t>(bitmapWidth) * bitmapHeight});
    std::vector<std::uint8_t> store(count * 4);
    for (std::size_t dot = 0; dot < count; ++dot) {
        std::uint8_t* p = store.data() + dot * 4;
        // The dot's byte fills the first three bytes and the fourth stays 0, so 0xFF gives white
        // and 0 gives black.
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(dots[dot]);
    }
    m_pixels = StoreOf(store);
    SetSize(bitmapWidth, bitmapHeight);
}
