/*
 * Checks CTextElement's project record in both directions: most record tests build an element,
 * compare RecordOf's bytes with a fixed layout, then read them back through Read. Read hands the
 * leading dynamic flag to the reader separately, as the document does. The fixture's table holds
 * an M group and a Y group with elements at bits 0 and 5 of one word each. ReadingVersion chooses
 * which fields the reader expects, and reads can append groups to doc.AddressTable and set
 * TableExtended. The plain TESTs cover entry lookup and loading from panel records without that
 * fixture.
 */
#include "base/ByteReader.h"
#include "model/elements/CTextElement.h"
#include "model/CVX50TextDoc.h"
#include "base/FormatError.h"
#include "base/GbkText.h"

#include "model/elements/ElementRecordFixtures.h"
#include "support/TableGroups.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so groups a read appends to doc.AddressTable and the
// TableExtended flag never carry into the next test.
class TextRecord : public ::testing::Test {
protected:
    TextRecord()
    {
        // M's elements lie at word 0x10 and Y's at 0x20, so a record's word byte tells them apart.
        // The order matters: byte 9 of a record picks a group by its place here, 0 for M and 1 for
        // Y.
        doc.AddressTable = {MakeGroup("M", BitElementType, WordBitMode, {{"M0", 0x10, 0}, {"M5", 0x10, 5}}),
                            MakeGroup("Y", BitElementType, SingleWriteMode, {{"Y0", 0x20, 0}, {"Y5", 0x20, 5}})};
        // Version 11 expects the bit code and the trailing number; tests that need older layouts
        // lower this before reading.
        doc.ReadingVersion = 11;
    }

    // Reads a record whose first byte (the dynamic flag) the document has taken.
    std::shared_ptr<CTextElement> Read(const std::string& record)
    {
        // The reader only sees the bytes after the flag. record.at throws out_of_range on an empty
        // string instead of reading past its end.
        return ReadRecord<CTextElement>(record.substr(1), doc, static_cast<int>(record.at(0)));
    }

    CVX50TextDoc doc;
};

// The dynamic two-state text whose record under the fixture, bound to M/M5, is kOnOffRecord: OFF
// is 0, ON is 1, word size 0, not hex/BCD, number 1. The caller chooses the binding, so the same
// element also serves Y5 and the unbound case.
std::shared_ptr<CTextElement> OnOff(const std::string& group, const std::string& element)
{
    auto text = std::make_shared<CTextElement>(1);
    text->SetPosition(5, 6);
    text->SetSize(48, 16);
    text->WordSize = 0;
    text->GroupName = group;
    text->ElementName = element;
    text->SetHexBcd(0);
    text->AddState("OFF", "0");
    text->AddState("ON", "1");
    text->Number = 1;
    return text;
}

// Tests overwrite byte 6 (word size), 8 and 9, 11 (entry count) and 12 (bit code, 0x85 being 0x80
// plus bit 5). Version 8 drops the last two bytes.
const std::string kOnOffRecord = Bytes({1, 5, 6, 48, 16, 1, 0, 0x00, 0x10, 0, 0x00, 2, 0x85, 0, 0, 3, 'O', 'F',
                                           'F', 0, 0, 1, 2, 'O', 'N', 0, 1, 0});

}  // namespace

TEST_F(TextRecord, StaticTextRecordMatchesTheLayout)
{
    CTextElement text(0);
    text.SetPosition(1, 2);
    text.SetSize(24, 16);
    text.SetInverse(1);
    text.SetText("ABC");
    text.Number = 3;
    const std::string expected = Bytes({0, 1, 2, 24, 16, 0x02, 0, 3, 'A', 'B', 'C', 0, 3, 0});
    EXPECT_EQ(RecordOf(text, doc), expected);

    const auto back = Read(expected);
    EXPECT_FALSE(back->IsDynamic());
    EXPECT_EQ(back->GetText(), "ABC");
    EXPECT_TRUE(back->IsInverse());
    EXPECT_EQ(back->GetDarkColour(), kLightColour);
    EXPECT_EQ(back->Number, 3);
    EXPECT_EQ(back->GetSize(), (DotSize{24, 16}));
    // Each read registers its element in doc.WorkingElements, so one read leaves exactly one
    // there.
    EXPECT_EQ(doc.WorkingElements.size(), 1u);
}

TEST_F(TextRecord, DynamicTextRecordMatchesTheLayout)
{
    const auto text = OnOff("M", "M5");
    EXPECT_EQ(RecordOf(*text, doc), kOnOffRecord);
    // The length check catches a field that writer and reader both add or both drop, which a round
    // trip alone would not notice.
    EXPECT_EQ(kOnOffRecord.size(), 28u);

    const auto back = Read(kOnOffRecord);
    EXPECT_TRUE(back->IsDynamic());
    EXPECT_EQ(back->GroupName, "M");
    EXPECT_EQ(back->ElementName, "M5");
    // TypeText is kept in GBK, so it is converted before it is compared with a UTF-8 literal.
    EXPECT_EQ(Utf8FromGbk(back->TypeText), "位元件");
    ASSERT_EQ(back->GetEntryCount(), 2);
    EXPECT_EQ(back->GetState(1), (DynTextEntry{"ON", "1"}));
    EXPECT_FALSE(back->IsHexBcd());
    EXPECT_FALSE(back->IsSigned());
    // Writing the element that was read back gives the same bytes, so reading loses no field and
    // writes no default in its place.
    EXPECT_EQ(RecordOf(*back, doc), kOnOffRecord);
}

TEST_F(TextRecord, VersionFiveHasNoBitCodeAndVersionEightNoNumber)
{
    // Without the trailing number a version 8 record is two bytes shorter, and the number reads as
    // 0.
    std::string v8 = kOnOffRecord.substr(0, kOnOffRecord.size() - 2);
    doc.ReadingVersion = 8;
    const auto eight = Read(v8);
    EXPECT_EQ(eight->Number, 0);
    EXPECT_EQ(eight->ElementName, "M5");

    std::string v5 = v8;
    // Byte 12 is the bit code. Version 5 records have none, so erasing it moves the entries up by
    // one byte.
    v5.erase(12, 1);
    doc.ReadingVersion = 5;
    const auto five = Read(v5);
    EXPECT_EQ(five->ElementName, "M0"); // without a bit code the address is bit 0
    EXPECT_EQ(five->GetStateText(0), "OFF");
    EXPECT_EQ(five->GetStateText(1), "ON");
}

TEST_F(TextRecord, BitOfAModeTwoGroupReloadsBoundToTheSameElement)
{
    const auto text = OnOff("Y", "Y5");
    const std::string record = RecordOf(*text, doc);
    // Y5 gets the same 0x85 as M5 even though Y's mode differs.
    EXPECT_EQ(static_cast<std::uint8_t>(record[12]), 0x85);
    const auto back = Read(record);
    EXPECT_EQ(back->GroupName, "Y");
    EXPECT_EQ(back->ElementName, "Y5");
    // Y5 was found in the table, so the read added no group.
    EXPECT_EQ(doc.TableExtended, 0);

    // Files before this editor's store code 0 for a bit of a mode-2 group
    // in this record: such a code reads as bit 0 of that group's word. A
    // mode-0 group's bits were always stored with their code, so there code
    // 0 names a coil, for which a coil group is added.
    std::string old = record;
    old[12] = 0;
    const auto modeTwo = Read(old);
    EXPECT_EQ(modeTwo->GroupName, "Y");
    EXPECT_EQ(modeTwo->ElementName, "Y0");
    EXPECT_EQ(doc.TableExtended, 0);
    // Byte 9 now names M, whose mode differs from Y's. There code 0 means a coil at word 0x20, so
    // "B20" goes into an added group and the table is marked extended.
    old[9] = 0;
    const auto modeZero = Read(old);
    EXPECT_EQ(modeZero->GroupName, "BIT2");
    EXPECT_EQ(modeZero->ElementName, "B20");
    // The added group comes after M and Y, at index 2.
    EXPECT_EQ(doc.AddressTable.at(2).accessMode, CoilOrMultiWriteMode);
    EXPECT_EQ(doc.TableExtended, 1);
}

TEST_F(TextRecord, EntriesWithoutValueAreLeftOutAndValuesFollowTheSign)
{
    auto text = OnOff("M", "M5");
    text->AddState("NONE", "");
    text->AddState("ALL", "65535");
    const std::string unsignedRecord = RecordOf(*text, doc);
    // NONE has an empty value, so only 3 of the 4 entries are written.
    EXPECT_EQ(unsignedRecord[11], 3);
    // NONE is left out, so the entries after it move up and index 2 is ALL.
    EXPECT_EQ(Read(unsignedRecord)->GetStateValue(2), "65535");

    text->SetSigned(1);
    const auto back = Read(RecordOf(*text, doc));
    // When signed, the same stored 65535 reads back as -1, its 16-bit two's complement.
    EXPECT_EQ(back->GetStateValue(2), "-1");
    EXPECT_TRUE(back->IsSigned());
}

TEST_F(TextRecord, OverlongEntryTextIsAFormatError)
{
    // One entry with a text length of 25, one over the 24 the reader accepts. The element is read
    // directly so that EXPECT_THROW wraps the reading call.
    std::string record = Bytes({1, 0, 0, 48, 16, 1, 0, 0x00, 0x10, 0, 0x00, 1, 0x85, 0, 0, 25});
    record += std::string(25, 'x') + std::string(1, '\0') + Bytes({0, 0});
    auto text = std::make_shared<CTextElement>(1);
    const std::string rest = record.substr(1);
    ByteReader in(rest);
    EXPECT_THROW(text->ReadProjectRecord(in, doc), FormatError);

    // A text of exactly 24 bytes is fine.
    record = Bytes({1, 0, 0, 48, 16, 1, 0, 0x00, 0x10, 0, 0x00, 1, 0x85, 0, 0, 24}) + std::string(24, 'x')
             + std::string(1, '\0') + Bytes({0, 0});
    // 24 bytes is the upper limit and reads back whole.
    EXPECT_EQ(Read(record)->GetStateText(0), std::string(24, 'x'));
}

// Without the library a text names its word by the number in its address
// text (byte 7) and, bound to a bit, its bit by number: the record keeps
// that where the address's low byte lies (0 in older files), its element's
// bit while it names one, else the bit it was read with. It reads back
// without names, on that bit.
TEST_F(TextRecord, WithoutTheProtocolLibraryTheRecordKeepsAddressAndBit)
{
    // With the library off, the record keeps the address number and the bit instead of resolving
    // group and element names.
    doc.UseProtocolLibrary = 0;
    auto text = OnOff("", "");
    text->AddressText = "300";
    std::string record = RecordOf(*text, doc);
    // 300 does not fit a byte: only 300 - 256 = 44 is stored, and it reads back as "44".
    EXPECT_EQ(record.substr(7, 3), Bytes({44, 0, 0}));
    EXPECT_EQ(Read(record)->AddressText, "44");

    text = OnOff("M", "M5");
    text->AddressText = "11";
    record = RecordOf(*text, doc);
    // Bound to M5, byte 8 holds the element's bit, 5, next to address 11.
    EXPECT_EQ(record.substr(7, 3), Bytes({11, 5, 0}));
    const auto back = Read(record);
    // No group name is read back, yet PlainBit still returns the bit kept from byte 8.
    EXPECT_EQ(back->RawLowAddress, 5);
    EXPECT_TRUE(back->GroupName.empty());
    EXPECT_EQ(back->PlainBit(doc.AddressTable), 5);
    // Writing again with no element named reuses the bit that was read, so the three bytes are the
    // same.
    EXPECT_EQ(RecordOf(*back, doc).substr(7, 3), record.substr(7, 3));

    // Byte 8 set to 0, as older files store it, reads as bit 0.
    record[8] = 0;
    EXPECT_EQ(Read(record)->PlainBit(doc.AddressTable), 0);
}

TEST_F(TextRecord, MissingAddressesExtendTheTable)
{
    // Each case gives a word size and a bit code together with the group and element that the read
    // is expected to add for them.
    const struct {
        int wordSize, bitCode;
        const char* group;
        int mode;
        const char* element;
        int bit;
    } cases[] = {
        {0, 0x85, "BIT2", WordBitMode, "B1A-5", 5},
        {0, 0, "BIT2", CoilOrMultiWriteMode, "B1A", 0},
        {16, 0, "WORD2", CoilOrMultiWriteMode, "W1A", 0},
    };
    for (const auto& c : cases) {
        // Cut the table back to M and Y and clear the flag, so each case starts from the fixture's
        // table.
        doc.AddressTable.resize(2);
        doc.TableExtended = 0;
        std::string record = kOnOffRecord;
        record[6] = static_cast<char>(c.wordSize);
        record[7] = 0;
        record[8] = 0x1A;
        // Word 0x1A in group index 2, past the two-group table, so no existing group can hold the
        // address.
        record[9] = 2;
        record[12] = static_cast<char>(c.bitCode);
        const auto text = Read(record);
        ASSERT_EQ(doc.AddressTable.size(), 3u);
        const ElementGroup& group = doc.AddressTable[2];
        EXPECT_EQ(group.name, c.group);
        EXPECT_EQ(group.accessMode, c.mode);
        EXPECT_EQ(group.elementType, c.wordSize);
        ASSERT_EQ(group.elements.size(), 1u);
        EXPECT_EQ(group.elements[0].name, c.element);
        EXPECT_EQ(group.elements[0].bit, c.bit);
        EXPECT_EQ(text->ElementName, c.element);
        EXPECT_EQ(doc.TableExtended, 1);
    }
}

TEST(TextElement, ShownEntryFollowsThePolledValue)
{
    auto text = OnOff("M", "M5");
    text->AddState("AGAIN", "1");
    // Two entries carry value 1, and the first of them, index 1, is shown.
    text->SelectStateByValue(1);
    EXPECT_EQ(text->ShownEntry(), 1);
    text->SelectStateByValue(0);
    EXPECT_EQ(text->ShownEntry(), 0);
    // No entry has value 7, so none is shown and the result is -1.
    text->SelectStateByValue(7);
    EXPECT_EQ(text->ShownEntry(), -1);
    text->AddState("MINUS", "-1");
    // The element is unsigned, yet polled 65535 finds the "-1" entry at index 3.
    text->SelectStateByValue(65535);
    EXPECT_EQ(text->ShownEntry(), 3);
}

TEST(TextElement, EntryAccess)
{
    auto text = OnOff("M", "M5");
    // An index outside the entries gives an empty entry with value "0" from GetState, while
    // GetStateText and SetState throw out_of_range.
    EXPECT_EQ(text->GetState(5), (DynTextEntry{"", "0"}));
    EXPECT_EQ(text->GetState(-1), (DynTextEntry{"", "0"}));
    EXPECT_THROW(text->GetStateText(2), std::out_of_range);
    EXPECT_THROW(text->SetState(2, "X", "2"), std::out_of_range);
    text->SetState(1, "AN", "1");
    EXPECT_EQ(text->GetState(1), (DynTextEntry{"AN", "1"}));
}

TEST(TextElement, PanelRecordsBuildDynamicAndStaticTexts)
{
    CVX50TextDoc doc;
    doc.AddressTable = {MakeGroup("M", BitElementType, WordBitMode, {{"M5", 0x10, 5}})};

    CTextElement::PanelRecord dynamic;
    // At 16 dots a character, the seven characters of "RUNNING" would reach dot 212 from x = 100.
    // Cut to a width of 92, the edge lies at dot 192.
    dynamic.x = 100;
    dynamic.flags = 0x01 | 0x40 | 0x80; // double size, decimal, signed
    dynamic.texts = {"OFF", "RUNNING"};
    // Under the signed flag, 65535 becomes the entry value "-1".
    dynamic.values = {65535, 1};
    dynamic.wordSize = 0;
    dynamic.wordAddress = 0x10;
    dynamic.bit = 5;
    auto text = std::make_shared<CTextElement>(1);
    text->LoadFromPanelRecord(doc, dynamic);
    EXPECT_EQ(text->GetSize(), (DotSize{92, 32})); // 7 x 16 dots cut at the display's edge
    EXPECT_TRUE(text->IsSigned());
    EXPECT_FALSE(text->IsHexBcd());
    EXPECT_EQ(text->GetState(0), (DynTextEntry{"OFF", "-1"}));
    EXPECT_EQ(text->ElementName, "M5");

    CTextElement::PanelRecord plain;
    // Two characters at 16 dots each give the 32 by 32 size; the flags also make the text inverse
    // and double size.
    plain.flags = 3;
    plain.texts = {"AB"};
    auto label = std::make_shared<CTextElement>(0);
    label->LoadFromPanelRecord(doc, plain);
    EXPECT_EQ(label->GetText(), "AB");
    EXPECT_EQ(label->GetSize(), (DotSize{32, 32}));
    EXPECT_TRUE(label->IsInverse());
    EXPECT_EQ(label->GetDoubleSize(), 1);

    plain.flags = 7;
    auto odd = std::make_shared<CTextElement>(0);
    odd->LoadFromPanelRecord(doc, plain);
    EXPECT_EQ(odd->GetSize(), (DotSize{0, 0}));
}
