/*
 * Tests the register element's project record byte by byte: 16- and 32-bit limits, version 8
 * files, addresses with and without the protocol library, table repair, and the clamping of digits
 * and decimals. Later tests drive the entry operations used while a value is typed, and the
 * building of a register from a panel record. The RegisterRecord fixture gives one 16-bit group D,
 * with D100 at 356 in single-write mode, read as version 11. Register16 builds the register that
 * kRecord16 encodes, so its bytes and the read-back checks line up field by field.
 */
#include "base/ByteReader.h"
#include "model/elements/CRegisterElement.h"
#include "model/CVX50TextDoc.h"
#include "base/FormatError.h"
#include "base/GbkText.h"

#include "model/elements/ElementRecordFixtures.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"

#include <gtest/gtest.h>

namespace {

class RegisterRecord : public ::testing::Test {
protected:
    RegisterRecord()
    {
        doc.AddressTable = {MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D100", 356, 0}})};
        doc.ReadingVersion = 11;
    }

    std::shared_ptr<CRegisterElement> Read(const std::string& record)
    {
        return ReadRecord<CRegisterElement>(record, doc);
    }

    CVX50TextDoc doc;
};

// A signed, scaled, settable 16-bit register bound to D/D100.
std::shared_ptr<CRegisterElement> Register16()
{
    auto reg = std::make_shared<CRegisterElement>();
    reg->SetPosition(10, 20);
    reg->SetSize(40, 16);
    reg->SetStation(3);
    reg->Number = 7;
    reg->PasswordLevel = 2;
    reg->Digits = 5;
    reg->Decimals = 2;
    reg->SetInverse(1);
    reg->SetSigned(1);
    reg->SetEngineeringScale(1);
    reg->SetAlignment(1);
    reg->SetSettable(1);
    reg->SetPasswordProtected(1);
    reg->SetRawRange(1000, -10);
    reg->EngUpper = 500;
    reg->EngLower = 0;
    reg->GroupName = "D";
    reg->ElementName = "D100";
    return reg;
}

// The tests use these offsets: 0 register count; 6 to 8 the address 0x0164 and the group byte; 9
// digits; 10 decimals; 14 word size; 15 to 22 the four limits, two bytes each, high byte first
// (1000, -10 as 0xFFF6, 500, 0); 23 the preview length, then the preview text. The record ends
// with number 7, low byte first.
const std::string kRecord16 = Bytes({1, 10, 20, 40, 16, 2, 0x01, 0x64, 0, 5, 2, 0x3A, 3, 0x05, 16, 0x03, 0xE8,
                                        0xFF, 0xF6, 0x01, 0xF4, 0x00, 0x00, 5, '1', '2', '3', '4', '5', 0, 7, 0});

}  // namespace

TEST_F(RegisterRecord, SixteenBitRecordMatchesTheLayoutAndReadsBack)
{
    const auto reg = Register16();
    EXPECT_EQ(RecordOf(*reg, doc), kRecord16);

    const auto back = Read(kRecord16);
    EXPECT_EQ(back->GetPosition(), (DotPoint{10, 20}));
    EXPECT_EQ(back->GetSize(), (DotSize{40, 16}));
    EXPECT_EQ(back->GetStation(), 3);
    EXPECT_EQ(back->Number, 7);
    EXPECT_EQ(back->PasswordLevel, 2);
    EXPECT_EQ(back->Format().digits, 5);
    EXPECT_EQ(back->Decimals, 2);
    EXPECT_TRUE(back->IsInverse() && back->IsSigned() && back->IsEngineeringScale() && back->IsSettable()
                && back->IsPasswordProtected());
    EXPECT_FALSE(back->IsHexBcd());
    EXPECT_EQ(back->GetAlignment(), 1);
    EXPECT_EQ(back->GetDarkColour(), kLightColour);
    EXPECT_EQ(back->RawUpper, 1000);
    EXPECT_EQ(back->RawLower, 65526);  // 16-bit limits read back without sign
    EXPECT_EQ(back->EngUpper, 500);
    EXPECT_EQ(back->GroupName, "D");
    EXPECT_EQ(back->ElementName, "D100");
    EXPECT_EQ(Utf8FromGbk(back->TypeText), "16位字元件");
    EXPECT_EQ(back->GetPreviewText(), "12345");
    EXPECT_EQ(RecordOf(*back, doc), kRecord16);
    // Reading adds one working element of kind KindRegister and places the register on screen 0.
    ASSERT_EQ(doc.WorkingElements.size(), 1u);
    EXPECT_EQ(doc.WorkingElements[0].kind, KindRegister);
    EXPECT_EQ(doc.Screens[0].Elements.size(), 1u);
}

TEST_F(RegisterRecord, ThirtyTwoBitRecordHasFourByteLimits)
{
    auto reg = std::make_shared<CRegisterElement>();
    reg->RegisterCount = 2;
    reg->Digits = 10;
    reg->SetRawRange(100000, -5);
    reg->EngUpper = INT32_MAX;
    reg->EngLower = INT32_MIN;
    reg->GroupName = "D";
    reg->ElementName = "D100";
    // With two registers each limit takes four bytes, high byte first: 100000 is 00 01 86 A0, -5
    // is FF FF FF FB, then come INT32_MAX and INT32_MIN. That lengthens the record from 32 to 40
    // bytes. A new register carries the preview text 12345.
    const std::string expected =
        Bytes({2, 0, 0, 0, 0, 0, 0x01, 0x64, 0, 10, 0, 0x00, 1, 0x00, 16, 0x00, 0x01, 0x86, 0xA0, 0xFF, 0xFF, 0xFF,
                  0xFB, 0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 5, '1', '2', '3', '4', '5', 0, 0, 0});
    EXPECT_EQ(RecordOf(*reg, doc), expected);
    EXPECT_EQ(expected.size(), 40u);
    const auto back = Read(expected);
    // Four-byte limits read back signed, so -5 stays -5, where the 16-bit -10 came back as 65526.
    EXPECT_EQ(back->RawLower, -5);
    EXPECT_EQ(back->EngLower, INT32_MIN);
    EXPECT_EQ(back->Digits, 10);
}

TEST_F(RegisterRecord, VersionEightHasNoElementNumber)
{
    doc.ReadingVersion = 8;
    // Version 8 records end before the number, which then reads as 0.
    const auto back = Read(kRecord16.substr(0, kRecord16.size() - 2));
    EXPECT_EQ(back->Number, 0);
}

TEST_F(RegisterRecord, UnknownAddressesAreWrittenAsAbsent)
{
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "NOPE";
    reg->ElementName = "X";
    const std::string record = RecordOf(*reg, doc);
    // An unknown group is written as address 0x00FF with group byte 0xFF.
    EXPECT_EQ(Bytes({0x00, 0xFF, 0xFF}), record.substr(6, 3));
}

TEST_F(RegisterRecord, WithoutTheProtocolLibraryTheAddressIsANumber)
{
    doc.UseProtocolLibrary = 0;
    auto reg = std::make_shared<CRegisterElement>();
    reg->AddressText = "356";
    const std::string record = RecordOf(*reg, doc);
    // Without the library the text 356 is written as the address 0x0164 with group byte 0. Reading
    // it back names no group and does not extend the table.
    EXPECT_EQ(Bytes({0x01, 0x64, 0x00}), record.substr(6, 3));
    const auto back = Read(record);
    EXPECT_EQ(back->AddressText, "356");
    EXPECT_TRUE(back->GroupName.empty());
    EXPECT_EQ(doc.AddressTable.size(), 1u);
}

// Without the library the register's panel record names its group, so its
// project record keeps it: the group's index + 1 where the address's group
// byte lies, 0 naming none, as every older file holds there. It reads back
// on the group's element at its plain address, else on the group's first;
// an index that names a group of another element type (a table of another
// order) leaves it unbound, as the panel read does.
TEST_F(RegisterRecord, WithoutTheProtocolLibraryTheGroupIsKept)
{
    doc.UseProtocolLibrary = 0;
    doc.AddressTable[0].elements.push_back({"D7", 7, 0});
    auto reg = std::make_shared<CRegisterElement>();
    reg->AddressText = "356";
    reg->GroupName = "D";
    reg->ElementName = "D7";
    const std::string record = RecordOf(*reg, doc);
    // D's index 0 plus 1 gives group byte 1, after the address bytes 0x01 0x64.
    EXPECT_EQ(Bytes({0x01, 0x64, 0x01}), record.substr(6, 3));
    auto back = Read(record);
    EXPECT_EQ(back->AddressText, "356");
    EXPECT_EQ(back->GroupName, "D");
    // 356 finds D100 in group D, not the D7 the register was saved with.
    EXPECT_EQ(back->ElementName, "D100");
    EXPECT_EQ(RecordOf(*back, doc), record);
    reg->AddressText = "5";
    // 5 matches neither D100 at 356 nor D7 at 7, so D100 is taken as D's first element.
    EXPECT_EQ(Read(RecordOf(*reg, doc))->ElementName, "D100");

    std::string older = record;
    older[8] = 0;
    EXPECT_TRUE(Read(older)->GroupName.empty());

    // Inserting M at index 0 moves D to index 1, while the record still holds group byte 1.
    doc.AddressTable.insert(doc.AddressTable.begin(),
        MakeGroup("M", BitElementType, CoilOrMultiWriteMode, {{"M0", 356, 0}}));
    back = Read(record);
    EXPECT_TRUE(back->GroupName.empty());
    EXPECT_TRUE(back->ElementName.empty());
    EXPECT_EQ(doc.AddressTable.size(), 2u);
}

TEST_F(RegisterRecord, MissingAddressesExtendTheTable)
{
    doc.AddressTable.resize(4);
    doc.Register32Interval = 2;
    std::string word = kRecord16;
    // Address 0x001A in group 5, which the four empty groups lack, so the reader creates groups 4
    // and 5.
    word[6] = 0x00;
    word[7] = 0x1A;
    word[8] = 5;
    const auto reg16 = Read(word);
    ASSERT_EQ(doc.AddressTable.size(), 6u);
    EXPECT_EQ(doc.AddressTable[4].elementType, PlaceholderElementType);
    EXPECT_EQ(doc.AddressTable[4].accessMode, CoilOrMultiWriteMode);
    EXPECT_TRUE(doc.AddressTable[4].name.empty());
    const ElementGroup& group5 = doc.AddressTable[5];
    EXPECT_EQ(group5.name, "WORD5");
    // The created group takes element type 16 and WordBitMode, with interval32 0 for a 16-bit
    // register. Its one element is W plus the address 0x1A in hexadecimal.
    EXPECT_EQ(group5.elementType, 16);
    EXPECT_EQ(group5.accessMode, WordBitMode);
    EXPECT_EQ(group5.interval32, 0);
    ASSERT_EQ(group5.elements.size(), 1u);
    EXPECT_EQ(group5.elements[0].name, "W1A");
    EXPECT_EQ(reg16->GroupName, "WORD5");
    EXPECT_EQ(reg16->ElementName, "W1A");
    // TableExtended records that reading added groups.
    EXPECT_EQ(doc.TableExtended, 1);

    // A 32-bit group is named by its index in hexadecimal.
    std::string dword = word;
    dword[8] = 10;
    dword[14] = 32;
    const std::string limits32(16, '\0');
    // A 32-bit record widens the limits from 8 to 16 bytes, so the 16 zero bytes replace offsets
    // 15 to 22.
    dword = dword.substr(0, 15) + limits32 + dword.substr(23);
    const auto reg32 = Read(dword);
    // Group 10 needs indices 6 to 10, so the table grows to eleven entries.
    ASSERT_EQ(doc.AddressTable.size(), 11u);
    EXPECT_EQ(doc.AddressTable[10].name, "DWORDa");
    // The group takes the document's Register32Interval of 2, and the element name gains a D
    // prefix, giving DW1A.
    EXPECT_EQ(doc.AddressTable[10].interval32, 2);
    EXPECT_EQ(reg32->ElementName, "DW1A");

    // The same address again finds the element it added.
    Read(word);
    EXPECT_EQ(doc.AddressTable[5].elements.size(), 1u);
}

TEST_F(RegisterRecord, TableMissingRepairsWithoutTypeText)
{
    doc.AddressTable.clear();
    doc.TableMissing = 1;
    const auto reg = Read(kRecord16);
    // With no table and TableMissing set, group byte 0 gives WORD0 and address 356 (0x164) gives
    // W164, but no type text is set.
    EXPECT_EQ(reg->GroupName, "WORD0");
    EXPECT_EQ(reg->ElementName, "W164");
    EXPECT_TRUE(reg->TypeText.empty());
}

TEST_F(RegisterRecord, DigitsAreClampedAndDecimalsKeptUpToTheDigits)
{
    // Decimals may equal the digits (the value shows as "0." and its digits);
    // a record that says so must read back unchanged. A 32-bit register is
    // bound to a 32-bit group, the only kind the editor offers it.
    doc.AddressTable.push_back(MakeGroup("DD", Word32ElementType, CoilOrMultiWriteMode, {{"DD100", 356, 0}}));
    const struct {
        int registerCount, wordSize, digits, decimals, expectedDigits, expectedDecimals;
    } cases[] = {{1, 16, 9, 7, 5, 5},  {1, 16, 0, 3, 1, 1},    {1, 16, 3, 3, 3, 3},  {1, 16, 5, 5, 5, 5},
                 {2, 16, 12, 9, 10, 9}, {2, 16, 10, 10, 10, 10}, {2, 16, 4, 6, 4, 4}, {1, 32, 10, 9, 10, 9}};
    for (const auto& c : cases) {
        std::string record = kRecord16;
        record[0] = static_cast<char>(c.registerCount);
        record[9] = static_cast<char>(c.digits);
        record[10] = static_cast<char>(c.decimals);
        record[14] = static_cast<char>(c.wordSize);
        record[8] = static_cast<char>(c.wordSize == 32 ? 1 : 0); // the group index
        const bool wide = c.registerCount == 2 || c.wordSize == 32;
        if (wide)
            record = record.substr(0, 15) + std::string(16, '\0') + record.substr(23);
        const auto reg = Read(record);
        EXPECT_EQ(reg->Digits, c.expectedDigits) << c.registerCount << "x" << c.wordSize << " " << c.digits;
        EXPECT_EQ(reg->Decimals, c.expectedDecimals) << c.registerCount << "x" << c.wordSize << " " << c.decimals;
        // Only records whose values were not clamped must write back byte for byte.
        if (c.digits == c.expectedDigits && c.decimals == c.expectedDecimals) {
            EXPECT_EQ(RecordOf(*reg, doc), record) << "saved again unchanged";
        }
    }
}

TEST_F(RegisterRecord, ShortRecordsAndBadScreensThrow)
{
    auto reg = std::make_shared<CRegisterElement>();
    const std::string shortRecord = kRecord16.substr(0, 20);
    ByteReader cut(shortRecord);
    // Cut after 20 bytes, in the middle of the limits, the record throws FormatError.
    EXPECT_THROW(reg->ReadProjectRecord(cut, doc), FormatError);
    // The document has no screen 3, so adding an element to it throws std::out_of_range.
    EXPECT_THROW(doc.AddElementToScreen({KindRegister, reg}, 3), std::out_of_range);
}

TEST(RegisterElement, LiveValuesAreIgnoredWhileTyping)
{
    CRegisterElement reg;
    reg.SetSettable(1);
    reg.SetRawRange(100, 0);
    reg.ShowLiveValue(150, 16);
    // Without typing, 150 is clamped to the raw upper limit 100 and shows in the default five
    // digits as 00100.
    EXPECT_EQ(reg.GetEntryText(), "00100");
    reg.Typing = 1;
    reg.ShowLiveValue(42, 16);
    // While Typing is set the live value is dropped, and the entry text stays as typed.
    EXPECT_EQ(reg.GetEntryText(), "00100");
}

TEST(RegisterElement, EntryOperationsWorkOnTheEntryText)
{
    CRegisterElement reg;
    reg.Decimals = 2;
    reg.SetSigned(1);
    reg.SetEntryText("+012.34");
    reg.Typing = 1;
    reg.TypeDigit('7');
    // TypeDigit shifts the digits left and puts the new digit at the right: +012.34 with 7 becomes
    // +123.47.
    EXPECT_EQ(reg.GetEntryText(), "+123.47");
    reg.EntryCursor = 1;
    reg.MoveCursorLeft();
    // From position 1 the cursor lands on 3, the '3' of +123.47.
    EXPECT_EQ(reg.EntryCursor, 3);
    reg.IncrementDigit();
    reg.ToggleSign();
    // IncrementDigit raises that 3 to 4, and ToggleSign swaps + for -.
    EXPECT_EQ(reg.GetEntryText(), "-124.47");
    reg.MoveCursorRight();
    reg.DecrementDigit();
    // MoveCursorRight skips the point, moving from 3 to 5, where DecrementDigit turns 4 into 3.
    EXPECT_EQ(reg.GetEntryText(), "-124.37");
    reg.ClearEntry();
    // ClearEntry zeroes the digits but keeps the sign and the point.
    EXPECT_EQ(reg.GetEntryText(), "-000.00");
}

TEST(RegisterElement, PanelRecordBuildsPreviewSizeAndLimits)
{
    CVX50TextDoc doc;
    doc.AddressTable = {MakeGroup("D", Word16ElementType, CoilOrMultiWriteMode, {{"D100", 356, 0}})};

    CRegisterElement::PanelRecord record;
    record.x = 150;
    record.y = 40;
    record.flags = 0x04 | 0x08 | 0x20; // decimal, signed, password-protected
    record.digits = 5;
    record.decimals = 2;
    record.wordAddress = 356;
    record.passwordValue = 3;
    auto reg = std::make_shared<CRegisterElement>();
    RecordingUserInterface ui;
    reg->LoadFromPanelRecord(doc, record);
    // The interface records each call. Loading makes exactly one, ResetAddressLists with 5 and 16.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"ResetAddressLists 5 16"});
    // Five digits with two decimals and the signed flag preview as -123.45.
    EXPECT_EQ(reg->GetPreviewText(), "-123.45");
    EXPECT_FALSE(reg->IsHexBcd());
    EXPECT_TRUE(reg->IsSigned());
    // Password value 3 becomes PasswordLevel 2.
    EXPECT_EQ(reg->PasswordLevel, 2);
    EXPECT_EQ(reg->GetSize(), (DotSize{42, 16})); // 7 characters cut at the display's edge
    // This record sets no engineering limits, and the register comes out with the signed 16-bit
    // range.
    EXPECT_EQ(reg->EngLower, -32768);
    EXPECT_EQ(reg->EngUpper, 32767);
    // Word address 356 finds D100 in group D.
    EXPECT_EQ(reg->GroupName, "D");
    EXPECT_EQ(reg->ElementName, "D100");

    // Without bit 2 the value is HEX/BCD; double size doubles the cells.
    CRegisterElement::PanelRecord hex;
    hex.flags = 0x01 | 0x40 | 0x80;
    hex.digits = 9; // more than a 16-bit register shows
    hex.decimals = 0;
    hex.y = 40;
    hex.engUpper = 9;
    hex.engLower = 1;
    auto reg2 = std::make_shared<CRegisterElement>();
    reg2->LoadFromPanelRecord(doc, hex);
    EXPECT_TRUE(reg2->IsHexBcd());
    EXPECT_EQ(reg2->Digits, 5);
    EXPECT_EQ(reg2->GetPreviewText(), "01234"); // left indent: the last digits of four
    // Five double-size cells make 80 dots across and 24 down.
    EXPECT_EQ(reg2->GetSize(), (DotSize{80, 24}));
    // The engineering limits 9 and 1 set in this record are kept as given.
    EXPECT_EQ(reg2->EngUpper, 9);
    EXPECT_EQ(reg2->EngLower, 1);
}

TEST(RegisterElement, PanelRecordKeepsDecimalsUpToTheDigits)
{
    CVX50TextDoc doc;
    doc.UseProtocolLibrary = 0;
    const struct {
        int registerCount, wordSize, digits, decimals;
        const char* preview;
    } cases[] = {{1, 16, 5, 5, "0.12345"}, {2, 16, 10, 10, "0.1234567890"}, {1, 32, 10, 9, "1.234567890"}};
    for (const auto& c : cases) {
        CRegisterElement::PanelRecord record;
        record.flags = 0x04; // decimal
        record.registerCount = c.registerCount;
        record.wordSize = c.wordSize;
        record.digits = c.digits;
        record.decimals = c.decimals;
        auto reg = std::make_shared<CRegisterElement>();
        reg->LoadFromPanelRecord(doc, record);
        EXPECT_EQ(reg->Decimals, c.decimals) << c.preview;
        EXPECT_EQ(reg->GetPreviewText(), c.preview);
    }
}

TEST(RegisterElement, RecordCutsALongPreviewTextOnACharacterBoundary)
{
    CVX50TextDoc doc;
    doc.UseProtocolLibrary = 0;
    const struct {
        std::string preview;
        std::string stored;
    } cases[] = {{std::string(200, '9'), std::string(76, '9')},
                 {std::string(75, '1') + GbkFromUtf8("温度"), std::string(75, '1')},
                 {std::string(74, '1') + GbkFromUtf8("温度"), std::string(74, '1') + GbkFromUtf8("温")},
                 {std::string(76, '2'), std::string(76, '2')}};
    for (const auto& c : cases) {
        CRegisterElement reg;
        reg.SetPreviewText(c.preview);
        ByteWriter out;
        reg.WriteProjectRecord(out, doc);
        const std::string record = out.Take();
        ASSERT_GT(record.size(), 24u);
        // Byte 23 holds the stored length, and the text starts at byte 24.
        EXPECT_EQ(record.substr(24, static_cast<unsigned char>(record[23])), c.stored) << c.preview.size();
    }
}
