#include "base/ShortText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Bytes that GBK texts hold and those that break them: ASCII, a zero, 0x80,
// lead bytes at both ends of their range, trail bytes and bytes that no
// trail byte can be (below 0x40, 0x7F, 0xFF).
constexpr unsigned char kPool[] = {'A', 'z', ' ', '\\', 0x00, 0x20, 0x3F, 0x40, 0x7F, 0x80, 0x81, 0xA1, 0xB0,
                                   0xD6, 0xFE, 0xFF};

std::string RandomBytes(std::mt19937& random, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kPool - 1);
    std::string text(length(random), '\0');
    for (char& byte : text)
        byte = static_cast<char>(kPool[pick(random)]);
    return text;
}

// The byte count of the whole characters of `text` that fill `limit` bytes
// at most, a lead byte (0x81 and above) taking its next byte with it.
std::size_t WholeCharacterBytes(const std::string& text, std::size_t limit)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1);
        if (next > limit)
            break;
        end = next;
    }
    return end;
}

} // namespace

// A text that fits is kept byte for byte, whatever it holds (a lead byte at
// its end, a lead byte before a byte that is no trail byte); only a longer
// text is cut, and then never inside a character and no shorter than it
// must be.
TEST(ShortText, TextThatFitsIsKeptAndLongerTextIsCutBetweenCharacters)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomBytes(random, 40);
        const std::size_t limit = std::uniform_int_distribution<std::size_t>(0, 36)(random);
        const std::string kept(GbkPrefix(text, limit));
        if (text.size() <= limit) {
            ASSERT_EQ(kept, text) << "limit " << limit;
            continue;
        }
        ASSERT_EQ(kept.size(), WholeCharacterBytes(text, limit)) << "limit " << limit;
        ASSERT_EQ(kept, text.substr(0, kept.size()));
    }
}

// The short texts of the files: what is written reads back as it was, up to
// 255 bytes; a longer text's length byte counts the bytes that follow it.
TEST(ShortText, WrittenTextReadsBackWhole)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text = RandomBytes(random, 300);
        ByteWriter out;
        WriteShortText(out, text);
        out.U8(0x5A);
        const std::string bytes = out.Take();
        ByteReader in(bytes);
        const std::string read = ReadShortText(in);
        ASSERT_EQ(read, text.size() <= 255 ? text : std::string(GbkPrefix(text, 255)));
        ASSERT_EQ(in.U8(), 0x5A);
    }
    for (const std::string lone : {"\x81", "ab\xFE", "\xB0\xA1\xB0"}) {
        ByteWriter out;
        WriteShortText(out, lone);
        EXPECT_EQ(out.Take(), std::string(1, static_cast<char>(lone.size())) + lone);
    }
}
