/*
 * Tests the picture element's project record, made of 11 header bytes, the stored pixel bytes and
 * the number. It also tests how pixel depths of 1, 8, 16, 24 and 32 bits become the picture's
 * dots. PictureRecord builds a record from header fields, and Dots renders the bitmap as W, B and
 * ? characters so that expected images read as strings. Further cases cover formats the pixel
 * store refuses, the pixel store that clones share, and bitmaps built from panel-record dots.
 */
#include "model/elements/CPictureElement.h"
#include "base/FormatError.h"
#include "model/elements/StoredPixels.h"

#include "model/elements/ElementRecordFixtures.h"

#include <gtest/gtest.h>

namespace {

// A picture record with the given header fields and pixel bytes.
std::string PictureRecord(int bitsPerPixel, int width, int height, const std::string& pixels, int number)
{
    // The header holds position 3,4 and box size 10,5, then the depth, the height, the width and
    // the low byte of the row length in bytes (8 for two 32-bit dots). The number follows the
    // pixels, low byte first.
    return Bytes({3, 4, 10, 5, bitsPerPixel, height, 1, 0, width, (width * bitsPerPixel / 8) & 0xFF, 0}) + pixels
        + Bytes({number & 0xFF, number >> 8});
}

// The dots of the picture's bitmap, row by row: 'W' white, 'B' black, '?'
// anything else.
std::string Dots(const CPictureElement& picture)
{
    std::string dots;
    for (int y = 0; y < picture.BitmapHeight(); ++y)
        for (int x = 0; x < picture.BitmapWidth(); ++x) {
            const std::uint32_t c = picture.DotColour(x, y);
            // DotColour leaves out the fourth byte, so FF FF FF FF also counts as white.
            dots += c == 0xFFFFFF ? 'W' : c == 0 ? 'B' : '?';
        }
    return dots;
}

// One black dot and then one white dot, four bytes each with a zero fourth byte.
const std::string kBlackWhite32 = Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});

} // namespace

TEST(PictureRecord, WritesTheGoldenBytesAndReadsThemBack)
{
    CVX50TextDoc doc = DocumentWithTable();
    auto picture = std::make_shared<CPictureElement>();
    std::vector<std::uint8_t> pixels(kBlackWhite32.begin(), kBlackWhite32.end());
    picture->SetPixelStore(pixels);
    picture->SetSize(2, 1);
    picture->SetPosition(3, 4);
    picture->SetBoxSize(10, 5);
    picture->SetStation(9);
    picture->Number = 7;
    const std::string golden = PictureRecord(32, 2, 1, kBlackWhite32, 7);
    EXPECT_EQ(RecordOf(*picture, doc), golden);

    const auto back = ReadRecord<CPictureElement>(golden, doc);
    EXPECT_EQ(back->BitmapWidth(), 2);
    // After reading, the size is the box size 10x5 from the header, not the 2x1 bitmap.
    EXPECT_EQ(back->GetSize(), (DotSize{10, 5}));
    EXPECT_EQ(back->Number, 7);
    EXPECT_EQ(back->PixelStore(), picture->PixelStore());
    EXPECT_EQ(RecordOf(*back, doc), golden);
    EXPECT_EQ(doc.Screens[0].Elements.at(0).element, back);

    doc.ReadingVersion = 8;
    // Version 8 records end before the number, which then reads as 0.
    const auto old = ReadRecord<CPictureElement>(golden.substr(0, golden.size() - 2), doc);
    EXPECT_EQ(old->Number, 0);
}

TEST(PictureRecord, KeepsEveryByteOfDotsOfMoreThanTwoValues)
{
    // Black and white as saved, grey, and a white with a set fourth byte.
    const std::string pixels = Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0x80, 0x80, 0x80, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    CVX50TextDoc doc = DocumentWithTable();
    const std::string record = PictureRecord(32, 4, 1, pixels, 2);
    const auto picture = ReadRecord<CPictureElement>(record, doc);
    // Grey makes the dots take more than two values, so every byte is kept and the record writes
    // back unchanged, fourth bytes included.
    EXPECT_EQ(RecordOf(*picture, doc), record);
    EXPECT_EQ(Dots(*picture), "BW?W");
}

TEST(PictureRecord, TwoValuedDotsTakeOneBitEach)
{
    CVX50TextDoc doc = DocumentWithTable();
    std::string pixels;
    for (int dot = 0; dot < 192 * 64; ++dot)
        pixels += dot % 3 ? kBlackWhite32.substr(0, 4) : kBlackWhite32.substr(4);
    const std::string record = PictureRecord(32, 192, 64, pixels, 1);
    const auto picture = ReadRecord<CPictureElement>(record, doc);
    EXPECT_EQ(RecordOf(*picture, doc), record);
    // With only two values the store needs at most one bit a dot: 192 x 64 / 8 = 1536 bytes.
    EXPECT_LE(picture->PixelStore().HeldBytes(), 192u * 64u / 8u);
}

TEST(PictureRecord, FullSizePictureRecordLength)
{
    CPictureElement picture;
    picture.SetSize(192, 64);
    // An empty 192x64 picture still writes four bytes a dot: 11 + 192 x 64 x 4 + 2.
    EXPECT_EQ(RecordOf(picture, DocumentWithTable()).size(), 11u + 49152u + 2u);
}

TEST(PictureRecord, OlderDepthsBecomeBlackAndWhiteDots)
{
    struct Case {
        const char* name;
        int bitsPerPixel;
        int width;
        int height;
        std::string pixels;
        const char* dots;
    };
    // In the 17-wide case the first row, 0x80 0x00 0x80, sets dots 0 and 16, giving W, fifteen B
    // and W; the second row, 0x00 0x80 0x00, sets dot 8. In the 16-wide case 0xC0 0x01 sets dots
    // 0, 1 and 15.
    const Case cases[] = {
        {"8 bits", 8, 2, 1, Bytes({0xFF, 0x00}), "WB"},
        {"16 bits", 16, 2, 1, Bytes({0xFF, 0x7F, 0x00, 0x12}), "WB"},
        {"24 bits", 24, 2, 1, Bytes({0xFF, 0, 0, 0, 0xFF, 0xFF}), "WB"},
        // width 17: rows of 3 bytes and a padding byte, skipped whatever it holds
        {"1 bit, width 17", 1, 17, 2, Bytes({0x80, 0x00, 0x80, 0x55, 0x00, 0x80, 0x00, 0xAA}),
            "WBBBBBBBBBBBBBBBW" "BBBBBBBBWBBBBBBBB"},
        // width 16: 16 bytes a row are stored, rows start 2 bytes apart
        {"1 bit, width 16", 1, 16, 2, Bytes({0xC0, 0x01, 0x80, 0x00}) + std::string(28, '\0'),
            "WWBBBBBBBBBBBBBW" "WBBBBBBBBBBBBBBB"},
    };
    for (const Case& c : cases) {
        CVX50TextDoc doc = DocumentWithTable();
        // The pixel bytes given must be exactly as many as the stored layout holds for that depth
        // and size.
        ASSERT_EQ(StoredPixelByteCount(c.bitsPerPixel, c.width, c.height), c.pixels.size()) << c.name;
        const auto picture = ReadRecord<CPictureElement>(PictureRecord(c.bitsPerPixel, c.width, c.height, c.pixels, 1), doc);
        EXPECT_EQ(Dots(*picture), c.dots) << c.name;
        // white is FF FF FF 00 in the store
        const std::string store = picture->PixelStore().Bytes(CPictureElement::kPixelStoreSize);
        EXPECT_EQ(store[3], 0) << c.name;
        // Every byte past width x height x 4 in the fixed-size store is zero.
        EXPECT_TRUE(std::all_of(store.begin() + c.width * c.height * 4, store.end(), [](auto b) { return b == 0; }))
            << c.name;
    }
    // Rows of 1-bit dots are padded to four bytes: 17 dots need 3 bytes, so a row takes 4 and 3
    // rows take 12, and 25 dots also take 4. A width of 16 stores 16 bytes a row, 48 for 3 rows.
    EXPECT_EQ(StoredPixelByteCount(1, 17, 3), 12u);
    EXPECT_EQ(StoredPixelByteCount(1, 16, 3), 48u);
    EXPECT_EQ(StoredPixelByteCount(1, 25, 1), 4u);
}

TEST(PictureRecord, RefusesFormatsThatDoNotFitThePixelStore)
{
    // The refused formats are 4 bits a dot, a width of 193 beyond 192, a height of 65 beyond 64,
    // and 0 bits. For 4 bits the pixel bytes are sized as if for 8.
    const std::pair<int, std::pair<int, int>> refused[] = {{4, {8, 8}}, {32, {193, 1}}, {32, {1, 65}}, {0, {1, 1}}};
    for (const auto& [bits, size] : refused) {
        CVX50TextDoc doc = DocumentWithTable();
        const std::string record = PictureRecord(bits, size.first, size.second,
            std::string(StoredPixelByteCount(bits == 4 ? 8 : bits, size.first, size.second), '\0'), 1);
        EXPECT_THROW(ReadRecord<CPictureElement>(record, doc), FormatError) << bits << " " << size.first;
        // A refused record leaves no working element behind.
        EXPECT_TRUE(doc.WorkingElements.empty());
    }
    CVX50TextDoc doc = DocumentWithTable();
    // A 2x2 picture at 32 bits needs 16 pixel bytes, and none are given.
    EXPECT_THROW(ReadRecord<CPictureElement>(PictureRecord(32, 2, 2, "", 1), doc), FormatError); // short
}

// A copy shares the pixel store; new pixels replace the picture's store, so
// the copy keeps the old ones and no longer equals the picture.
TEST(PictureRecord, CopiesShareThePixelsUntilThePictureChangesThem)
{
    CPictureElement picture;
    picture.SetPixelStore({0xFF, 0xFF, 0xFF, 0});
    picture.SetSize(1, 1);
    picture.SetStation(5);
    picture.Number = 3;
    const auto copy = std::dynamic_pointer_cast<CPictureElement>(picture.Clone());
    // Clone hands back the same store object, as the matching addresses show.
    EXPECT_EQ(&copy->PixelStore(), &picture.PixelStore());
    EXPECT_EQ(copy->GetStation(), 5);
    EXPECT_EQ(copy->Number, 3);
    EXPECT_TRUE(copy->EqualTo(picture));
    EXPECT_EQ(Dots(*copy), "W");
    picture.SetPixelStore({0, 0, 0, 0});
    EXPECT_EQ(Dots(*copy), "W");
    EXPECT_EQ(Dots(picture), "B");
    EXPECT_FALSE(copy->EqualTo(picture));
}

TEST(PicturePanelRecord, BuildsTheBitmapFromDots)
{
    CVX50TextDoc doc = DocumentWithTable();
    auto picture = std::make_shared<CPictureElement>();
    const std::string dots = Bytes({0xFF, 0, 0, 0xFF, 0xFF, 0xFF});
    // Each dot byte gives one dot, 0xFF white and 0 black, row by row for 3x2 at position 2,3. A
    // picture loaded from a panel record gets number 0.
    picture->LoadFromPanelRecord(doc, 2, 3, 3, 2, 1, dots);
    EXPECT_EQ(Dots(*picture), "WBBWWW");
    EXPECT_EQ(picture->GetSize(), (DotSize{3, 2}));
    EXPECT_EQ(picture->GetPosition(), (DotPoint{2, 3}));
    EXPECT_EQ(picture->Number, 0);
    // A width of 200 is beyond the 192 dots the store allows, so loading throws.
    EXPECT_THROW(picture->LoadFromPanelRecord(doc, 0, 0, 200, 1, 25, std::string(200, '\0')), FormatError);
}
