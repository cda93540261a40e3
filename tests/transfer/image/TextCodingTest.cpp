// The text coding into the used-character table, the font the glyphs come
// from and the panel's glyph format.

#include "base/ByteWriter.h"
#include "transfer/image/ImageFixture.h"
#include "transfer/image/PanelGlyph.h"
#include "transfer/image/TextCoding.h"

#include <QTemporaryDir>

#include <map>

using namespace image_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct Coder {
    explicit Coder(const UnifontFont* font) : coder(table, font) {}
    // The table is declared before the coder, so it is built first and already exists when the
    // coder's constructor is handed it.
    UsedCharTable table;
    TextCoder coder;
};

TEST(TextCoding, SingleAndDoubleByteCharacters)
{
    Coder c(FixtureFont().get());
    CodedText coded;
    // Each new double-byte character takes the next slot and is coded as two bytes from 0x80
    // upward. kAh gets slot 0 (0x80 0x00) and kA slot 1 (0x80 0x01); the second kAh reuses slot 0.
    // Single-byte letters pass through unchanged.
    ASSERT_EQ(c.coder.Code("A" + kAh + "B" + kA + kAh, coded), CodingResult::Coded);
    EXPECT_THAT(Bytes(coded.bytes), ElementsAre('A', 0x80, 0x00, 'B', 0x80, 0x01, 0x80, 0x00));
    EXPECT_EQ(coded.characters, 5);
    EXPECT_EQ(c.table.Count(), 2);
    EXPECT_EQ(c.table.FindUsedCharIndex(0xB0, 0xA2), 1);
    EXPECT_EQ(c.table.FindUsedCharIndex(0xB0, 0xA3), -1);
    // A pair that was never used gives -1; the pairs here, which the coder never puts in the
    // table, give -2.
    EXPECT_EQ(c.table.FindUsedCharIndex(0x80, 0x00), -2);
    EXPECT_EQ(c.table.FindUsedCharIndex(0x41, 0x42), -2);

    ByteWriter out;
    AppendCodedText(out, coded);
    // The first byte written is the coded length: the eight bytes above.
    EXPECT_EQ(out.Data()[0], 8);
}

TEST(TextCoding, NeverReadsPastTheText)
{
    Coder c(FixtureFont().get());
    CodedText coded;
    // A lead byte at the end starts no character; a zero byte ends the text.
    ASSERT_EQ(c.coder.Code("AB\xB0", coded), CodingResult::Coded);
    EXPECT_EQ(coded.bytes, "AB");
    // The explicit length keeps the embedded zero in the string, so this checks that coding stops
    // there.
    ASSERT_EQ(c.coder.Code(std::string("C\0D", 3), coded), CodingResult::Coded);
    EXPECT_EQ(coded.bytes, "C");
    // Only single-byte characters were coded, so no slot was taken.
    EXPECT_EQ(c.table.Count(), 0);
}

TEST(TextCoding, CharactersWithoutAGlyphFail)
{
    Coder c(FixtureFont().get());
    CodedText coded;
    // Each string is checked after a codable "x", and FailedCharacter must name the exact bytes
    // that failed.
    for (const std::string& character : {kNoGlyph, std::string("\x80\x41"), std::string("\xFF\xFF")}) {
        EXPECT_EQ(c.coder.Code("x" + character, coded), CodingResult::NoGlyph);
        EXPECT_EQ(c.coder.FailedCharacter(), character);
    }
    EXPECT_EQ(c.table.Count(), 0);

    // Without a font, every double-byte character has no glyph.
    Coder noFont(nullptr);
    EXPECT_EQ(noFont.coder.Code(kAh, coded), CodingResult::NoGlyph);
}

TEST(TextCoding, AFullTableStillCodesItsCharacters)
{
    const ManyCharacters& many = TooManyCharacters();
    // The fixture supplies exactly one character more than the table can hold.
    ASSERT_EQ(many.characters.size(), static_cast<std::size_t>(UsedCharTable::kCharacterLimit + 1));
    Coder c(many.font.get());
    CodedText coded;
    for (int k = 0; k < UsedCharTable::kCharacterLimit; ++k)
        ASSERT_EQ(c.coder.Code(many.characters[static_cast<std::size_t>(k)], coded), CodingResult::Coded);
    // The last character takes slot 1199 = 4*256 + 175, coded as 0x80|4 = 0x84 and 175 = 0xAF.
    EXPECT_THAT(Bytes(coded.bytes), ElementsAre(0x84, 0xAF)); // slot 1199
    ASSERT_TRUE(c.table.IsFull());

    // A character already in a full table still codes: 300 = 256 + 44 gives 0x81 0x2C.
    ASSERT_EQ(c.coder.Code(many.characters[300], coded), CodingResult::Coded);
    EXPECT_THAT(Bytes(coded.bytes), ElementsAre(0x81, 0x2C));
    // Only a new character is refused, and the table count stays at the limit.
    EXPECT_EQ(c.coder.Code(many.characters.back(), coded), CodingResult::TooManyCharacters);
    EXPECT_EQ(c.table.Count(), UsedCharTable::kCharacterLimit);
}

TEST(TextCoding, ClearEmptiesTheTable)
{
    Coder c(FixtureFont().get());
    CodedText coded;
    c.coder.Code(kAh, coded);
    c.table.Clear();
    EXPECT_EQ(c.table.Count(), 0);
    EXPECT_EQ(c.table.FindUsedCharIndex(0xB0, 0xA1), -1);
    c.coder.Code(kA, coded);
    // After Clear, numbering restarts, so kA now takes slot 0.
    EXPECT_THAT(Bytes(coded.bytes), ElementsAre(0x80, 0x00));
}

TEST(PanelGlyphs, ColumnsInTwoPagesOfEightRows)
{
    GlyphRows rows{};
    rows[0] = 0x8000;  // top left
    rows[9] = 0x0001;  // row 9, right column
    rows[15] = 0xFFFF; // bottom row
    // Bytes 0-15 are the columns of rows 0-7 and bytes 16-31 those of rows 8-15. Bit n is row
    // page*8+n, and a row's top bit is column 0. So row 9 sets bit 1 of byte 16+15, and row 15
    // sets bit 7 of every byte on the second page.
    const PanelGlyph glyph = PanelGlyphFromRows(rows);
    EXPECT_EQ(glyph[0], 0x01);
    EXPECT_EQ(glyph[16 + 15], 0x80 | 0x02);
    EXPECT_EQ(glyph[16 + 3], 0x80);
    EXPECT_EQ(glyph[5], 0x00);
}

TEST(PanelGlyphs, TheGlyphOfAChineseCharacterFromUnifont)
{
    const auto font = UnifontFont::Load(UnifontPath());
    ASSERT_TRUE(font) << "GNU Unifont is needed at " << UnifontPath();
    // U+554A in unifont.hex: rows 0000 0EFC EA08 AA08 AAE8 AAA8 ACA8 AAA8
    // AAA8 AAA8 EAE8 AAA8 0C08 0808 0828 0810, turned into columns.
    const std::optional<PanelGlyph> glyph = GlyphOfGbkCharacter(0xB0, 0xA1, *font);
    ASSERT_TRUE(glyph);
    EXPECT_THAT(*glyph, ElementsAre(0xFC, 0x04, 0xFC, 0x00, 0xFE, 0x42, 0xBE, 0x00, 0xF2, 0x12, 0xF2, 0x02, 0xFE,
                            0x02, 0x00, 0x00, 0x0F, 0x04, 0x0F, 0x00, 0xFF, 0x10, 0x0F, 0x00, 0x0F, 0x04, 0x4F, 0x80,
                            0x7F, 0x00, 0x00, 0x00));
}

TEST(PanelGlyphs, NarrowGlyphsStandInTheMiddle)
{
    const auto font = LoadFont("narrow.hex", {});
    ASSERT_TRUE(font);
    const std::optional<GlyphRows> rows = font->Rows(U'A');
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[7], 0x0420); // 0x42 shifted into columns 4 to 11
    // A character the font lacks gives no rows.
    EXPECT_FALSE(font->Rows(U'B'));
    const QTemporaryDir empty;
    EXPECT_FALSE(UnifontFont::Load(empty.filePath("no-such-font.hex").toStdString()));
}

TEST(PanelGlyphs, TheSharedFontFollowsItsPath)
{
    const std::string previous = UnifontPath();
    const std::string path = WriteFont("shared.hex", {});
    SetUnifontPath(path);
    const auto first = SharedUnifont();
    // The file is removed right after the first load, so the later match shows that the font is
    // cached rather than read again.
    std::remove(path.c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(SharedUnifont(), first); // read once
    EXPECT_TRUE(first->Rows(0x554A));
    const QTemporaryDir empty;
    SetUnifontPath(empty.filePath("missing.hex").toStdString());
    EXPECT_FALSE(SharedUnifont());
    // The old path is restored so that later tests load the usual font.
    SetUnifontPath(previous);
}

} // namespace
