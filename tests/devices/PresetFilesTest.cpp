/*
 * Tests two preset file formats. FormatPresetTexts and ParsePresetTexts write and read text
 * records: a group name, an address, a bit, a value type and value-text pairs.
 * FormatPresetRegisters and ParsePresetRegisters do the same for register records, whose length
 * depends on their Parts field. Both formats start with a two-byte big-endian count, an empty list
 * writes an empty file, and damaged bytes make the parse throw FormatError. The Read and Write
 * file functions wrap the two formats: a read of a missing, damaged or oversized file gives no
 * value, and an oversized file is also reported as a message.
 */
#include "base/FormatError.h"
#include "base/GbkText.h"
#include "devices/PresetRegisterFile.h"
#include "devices/PresetTextFile.h"
#include "filesafety/FileIo.h"
#include "support/HeapUse.h"
#include "support/RecordingUserInterface.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a text preset with two pairs. One pair has value -1 and a GBK text, so both the sign
// handling and multibyte text show up in the bytes.
PresetText TwoPairPreset()
{
    PresetText p;
    p.GroupName = "D";
    p.Address = 0x1234;
    p.Bit = 3;
    p.ValueType = 2;
    p.Pairs = {{-1, GbkFromUtf8("停止")}, {7, "run"}};
    return p;
}

// Builds a register preset with the given Parts. Its limits are -1, 5 and the two int32 extremes,
// so every sign case shows up in the written bytes.
PresetRegister RegisterPreset(int parts)
{
    PresetRegister p;
    p.Parts = parts;
    p.GroupName = "DW";
    p.RegisterCount = 2;
    p.WordAddress = 0x0102;
    p.Digits = 8;
    p.Decimals = 2;
    p.ValueType = 0;
    p.RawUpper = -1;
    p.RawLower = 5;
    p.EngUpper = 2147483647;
    p.EngLower = -2147483647 - 1;
    return p;
}

} // namespace

TEST(PresetTextFile, RecordLayoutIsBigEndianWithLengthPrefixedTexts)
{
    const std::string bytes = FormatPresetTexts({TwoPairPreset()});
    // Traced: count 00 01; name length 1 and D; address 12 34; bit 03; pair count 02; value type
    // 02. Each pair is then a 16-bit value, a length byte and the text bytes, so -1 becomes FF FF
    // followed by a length of 4.
    const std::string expected = std::string("\x00\x01", 2) + "\x01" "D" "\x12\x34" "\x03" "\x02" "\x02"
        + std::string("\xFF\xFF\x04", 3) + GbkFromUtf8("停止") + std::string("\x00\x07\x03", 3) + "run";
    EXPECT_EQ(bytes, expected);
}

TEST(PresetTextFile, RoundTripKeepsPairsAndReadsValuesAsUnsigned16)
{
    PresetText second;
    second.GroupName = "M";
    // The second preset is default apart from its name, so it checks that a record with no pairs
    // reads back empty.
    const auto back = ParsePresetTexts(FormatPresetTexts({TwoPairPreset(), second}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].GroupName, "D");
    EXPECT_EQ(back[0].Address, 0x1234);
    EXPECT_EQ(back[0].Bit, 3);
    EXPECT_EQ(back[0].ValueType, 2);
    // -1 keeps only its low 16 bits.
    EXPECT_EQ(back[0].Pairs, (std::vector<PresetTextPair>{{65535, GbkFromUtf8("停止")}, {7, "run"}}));
    EXPECT_EQ(back[1].GroupName, "M");
    EXPECT_TRUE(back[1].Pairs.empty());
}

TEST(PresetTextFile, EmptyListIsAnEmptyFile)
{
    // No count is written for an empty list, and an empty file parses as an empty list.
    EXPECT_EQ(FormatPresetTexts({}), "");
    EXPECT_TRUE(ParsePresetTexts("").empty());
}

TEST(PresetTextFile, DamagedBytesAreRefused)
{
    const std::string good = FormatPresetTexts({TwoPairPreset()});
    // Every prefix, from one byte up to one byte short of the full file, must throw, so a record
    // that ends early is never accepted.
    for (std::size_t cut = 1; cut < good.size(); ++cut)
        EXPECT_THROW(ParsePresetTexts(good.substr(0, cut)), FormatError) << "cut at " << cut;

    // 51 pairs do not fit the record.
    std::string tooMany = std::string("\x00\x01\x00\x00\x00\x00", 6) + "\x33" "\x01";
    // The 51 three-byte pairs (value 0, empty text) are all present, so the refusal comes from the
    // pair count itself and not from missing bytes.
    for (int k = 0; k < 51; ++k)
        tooMany += std::string("\x00\x00\x00", 3);
    EXPECT_THROW(ParsePresetTexts(tooMany), FormatError);
}

// A file of the most records the count allows, all without pairs: a record
// holds only the pairs it has, and the file writes back byte for byte.
TEST(PresetTextFile, RecordsWithoutPairsCostLittle)
{
    // 0xFFFF is the largest count that two bytes hold.
    constexpr int kRecords = 0xFFFF;
    std::string file = "\xFF\xFF";
    for (int k = 0; k < kRecords; ++k)
        file += std::string("\x00\x00\x01\x00\x00\x01", 6); // no name, address 1, no pairs, unsigned

    const std::size_t before = HeapBytesInUse();
    const std::vector<PresetText> presets = ParsePresetTexts(file);
    const std::size_t held = HeapBytesInUse() - before;
    ASSERT_EQ(presets.size(), static_cast<std::size_t>(kRecords));
    // The bound is 65535 × 128 = 8,388,480 bytes of heap for the whole list.
    EXPECT_LT(held, std::size_t{kRecords} * 128) << held / kRecords << " bytes a record";
    EXPECT_EQ(FormatPresetTexts(presets), file);
}

TEST(PresetTextFile, LongTextIsCutOnACharacterBoundary)
{
    PresetText p;
    p.Pairs = {{0, "xx"}};
    for (int i = 0; i < 200; ++i)
        p.Pairs[0].Text += GbkFromUtf8("字");
    // The text is 2 + 200 × 2 = 402 bytes. A one-byte length allows at most 255, and 255 would end
    // inside a two-byte character, so the text is cut to 254.
    const auto back = ParsePresetTexts(FormatPresetTexts({p}));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].Pairs.size(), 1u);
    EXPECT_EQ(back[0].Pairs[0].Text.size(), 254u); // "xx" and 126 whole characters
    EXPECT_EQ(back[0].Pairs[0].Text, p.Pairs[0].Text.substr(0, 254));
}

// Group names and texts are the bytes the file holds: one that ends in a
// lead byte, or holds a lead byte before a byte that is no trail byte,
// reads back unchanged and writes the same file again.
TEST(PresetTextFile, TextsThatAreNoWholeCharactersKeepTheirBytes)
{
    // The last case holds a NUL byte, so the string is built with an explicit length and the NUL
    // is not taken as its end.
    const std::vector<std::string> odds{"\x81", "D\xFE", "\xB0\xA1\xB0", "\x81\x20x", std::string("\xA1\0", 2)};
    for (const std::string& odd : odds) {
        PresetText p;
        p.GroupName = odd;
        p.Pairs = {{9, odd}, {10, "run" + odd}};
        const std::string file = FormatPresetTexts({p});
        const auto back = ParsePresetTexts(file);
        ASSERT_EQ(back.size(), 1u);
        // Equality covers the whole preset, so name, address, bit, type and both pairs must all
        // survive unchanged.
        EXPECT_EQ(back[0], p);
        EXPECT_EQ(FormatPresetTexts(back), file);
    }
}

TEST(PresetTextFile, FileKeepsOldListWhenMissingOrDamaged)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/PreSetDText/devPreSetDText.psd";
    // A missing file gives no value instead of an empty list.
    EXPECT_FALSE(ReadPresetTextFile(path));

    ASSERT_TRUE(WritePresetTextFile(path, {TwoPairPreset()})); // creates the folder
    const auto read = ReadPresetTextFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);

    // A count of 5 with no records after it is damaged, so the read again gives no value.
    ASSERT_TRUE(WriteFileAtomically(path, std::string("\x00\x05", 2)));
    EXPECT_FALSE(ReadPresetTextFile(path));
}

TEST(PresetRegisterFile, RecordSizesFollowTheParts)
{
    // 8 + n, 22 + n and 24 + n bytes after the 2-byte count.
    const struct {
        int parts;
        std::size_t size;
    } cases[] = {{0, 2 + 8 + 2}, {1, 2 + 22 + 2}, {2, 2 + 24 + 2}};
    // Each case has the name DW, so n is 2 and the files are 12, 26 and 28 bytes long.
    for (const auto& c : cases)
        EXPECT_EQ(FormatPresetRegisters({RegisterPreset(c.parts)}).size(), c.size) << "parts " << c.parts;
}

TEST(PresetRegisterFile, BothPartsLayoutAndRoundTrip)
{
    const std::string bytes = FormatPresetRegisters({RegisterPreset(2)});
    // After the count, byte 2 is Parts, and the record then carries its fields. The last four
    // fields are the big-endian 32-bit limits: -1 as FF FF FF FF, 5, and the int32 maximum and
    // minimum.
    const std::string expected = std::string("\x00\x01\x02\x02", 4) + "DW" + std::string("\x01\x02\x02\x00\x08\x02", 6)
        + std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x05\x7F\xFF\xFF\xFF\x80\x00\x00\x00", 16);
    EXPECT_EQ(bytes, expected);

    const auto back = ParsePresetRegisters(bytes);
    ASSERT_EQ(back.size(), 1u);
    const PresetRegister& p = back[0];
    EXPECT_EQ(p.Parts, 2);
    EXPECT_EQ(p.GroupName, "DW");
    EXPECT_EQ(p.RegisterCount, 2);
    EXPECT_EQ(p.WordAddress, 0x0102);
    EXPECT_EQ(p.Digits, 8);
    EXPECT_EQ(p.Decimals, 2);
    EXPECT_EQ(p.ValueType, 0);
    EXPECT_EQ(p.RawUpper, -1);
    EXPECT_EQ(p.RawLower, 5);
    EXPECT_EQ(p.EngUpper, 2147483647);
    EXPECT_EQ(p.EngLower, -2147483647 - 1);
}

TEST(PresetRegisterFile, OnlyTheStoredPartIsRead)
{
    // Parts 0 stores only the digits section, so RawUpper reads back as 0 although the preset held
    // -1.
    const auto digitsOnly = ParsePresetRegisters(FormatPresetRegisters({RegisterPreset(0)}));
    ASSERT_EQ(digitsOnly.size(), 1u);
    EXPECT_EQ(digitsOnly[0].Digits, 8);
    EXPECT_EQ(digitsOnly[0].RawUpper, 0);

    // Parts 1 stores only the limits, so Digits keeps the value that a default PresetRegister has.
    const auto rangesOnly = ParsePresetRegisters(FormatPresetRegisters({RegisterPreset(1)}));
    ASSERT_EQ(rangesOnly.size(), 1u);
    EXPECT_EQ(rangesOnly[0].Digits, PresetRegister{}.Digits); // left as constructed
    EXPECT_EQ(rangesOnly[0].RawUpper, -1);
}

TEST(PresetRegisterFile, EmptyAndDamagedFiles)
{
    EXPECT_EQ(FormatPresetRegisters({}), "");
    EXPECT_TRUE(ParsePresetRegisters("").empty());
    // A count of zero with no records reads the same as an empty file.
    EXPECT_TRUE(ParsePresetRegisters(std::string("\x00\x00", 2)).empty());

    // The two records have different lengths, so the cuts land inside both kinds of layout.
    const std::string good = FormatPresetRegisters({RegisterPreset(2), RegisterPreset(0)});
    for (std::size_t cut = 1; cut < good.size(); ++cut)
        EXPECT_THROW(ParsePresetRegisters(good.substr(0, cut)), FormatError) << "cut at " << cut;

    std::string badParts = FormatPresetRegisters({RegisterPreset(0)});
    // Byte 2, right after the count, is the Parts field. Setting it to 3 gives none of the three
    // layouts above, so the parse is refused.
    badParts[2] = 3;
    EXPECT_THROW(ParsePresetRegisters(badParts), FormatError);
}

TEST(PresetRegisterFile, WriteAndReadThroughTheFile)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/PreSetReg/devPreSetReg.psd";
    EXPECT_FALSE(ReadPresetRegisterFile(path));
    // As with the text file, the write creates the missing folder, and the int32 minimum survives
    // the disk round trip.
    ASSERT_TRUE(WritePresetRegisterFile(path, {RegisterPreset(1)}));
    const auto read = ReadPresetRegisterFile(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().EngLower, -2147483647 - 1);
}

// Files larger than the format can hold are refused with their message,
// unread.
TEST(PresetFiles, FilesLargerThanTheFormatHoldsAreRefused)
{
    QTemporaryDir dir;
    const std::string texts = dir.path().toStdString() + "/texts.psd";
    const std::string registers = dir.path().toStdString() + "/registers.psd";
    // Sparse files reach these sizes without the bytes being written: 1 GiB for the text file and
    // 64 MiB for the register file.
    ASSERT_TRUE(MakeSparseFile(texts, 1ull << 30));
    ASSERT_TRUE(MakeSparseFile(registers, 64ull << 20));
    RecordingUserInterface ui;
    EXPECT_FALSE(ReadPresetTextFile(texts));
    EXPECT_FALSE(ReadPresetRegisterFile(registers));
    // Each refused read shows one message, naming its own file, in the order the reads were made.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].gbkText, FileTooLargeText(texts));
    EXPECT_EQ(ui.messages[1].gbkText, FileTooLargeText(registers));
}
