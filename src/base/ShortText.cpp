/*
 * Writes and reads texts as a length byte followed by their bytes, cutting a long GBK text at a
 * character boundary so its length fits in one byte.
 */
#include "base/ShortText.h"

void WriteShortText(ByteWriter& out, std::string_view text)
{
    const std::string_view kept = GbkPrefix(text, 255);
    out.U8(static_cast<std::uint8_t>(kept.size()));
    out.Bytes(kept);
}

std::string ReadShortText(ByteReader& in)
{
    return in.Bytes(in.U8());
}

std::string_view GbkPrefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < text.size()) {
        // A lead byte (0x81 and above) starts a two-byte character.
        const std::size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
        // Stops before a character that would pass maxBytes: for maxBytes 3 over "a", lead, trail,
        // lead, trail, end goes 1, then 3, and the next width 2 would reach 5, so the prefix is 3
        // bytes.
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return text.substr(0, end);
}
