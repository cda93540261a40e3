#include "base/FormatError.h"
#include "base/StringTable.h"
#include "devices/ElementTypeText.h"
#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CLampElement.h"

#include "model/StoredAddressReading.h"
#include "model/elements/ElementRecordFixtures.h"
#include "support/RecordingUserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A lamp record at word `word`, bit code `bitCode`, group `group`.
std::string LampRecord(int word, int bitCode, int group)
{
    return Bytes({0, 0, 16, 16, word >> 8, word & 0xFF, bitCode, group, 6, 1, 0, 1, 0});
}

// A function-key record with the given address, action and word size.
std::string KeyRecord(int word, int bitCode, int group, int action, int wordSize)
{
    std::string r = Bytes({0, 0, word >> 8, word & 0xFF, bitCode, group, 0, 1, 0, action, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
        16, 16, wordSize, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    return r;
}

const DeviceElement& Last(const ElementGroup& g)
{
    return g.elements.back();
}

} // namespace

TEST(AddressRepair, LampWithTheTableMissing)
{
    struct Case {
        int bitCode;
        int mode;
        const char* element;
        int bit;
    };
    // A coil keeps no bit: the element of bit code 2 is bit 0, as the
    // group's file entry "B10=10;" reads back.
    const Case cases[] = {{0x83, WordBitMode, "B10-3", 3}, {0x02, CoilOrMultiWriteMode, "B10", 0}};
    for (const Case& c : cases) {
        CVX50TextDoc doc;
        doc.ReadingVersion = 11;
        doc.TableMissing = 1;
        const auto lamp = ReadRecord<CLampElement>(LampRecord(0x10, c.bitCode, 0), doc);
        ASSERT_EQ(doc.AddressTable.size(), 1u);
        const ElementGroup& g = doc.AddressTable[0];
        EXPECT_EQ(g.name, "BIT0");
        EXPECT_EQ(g.accessMode, c.mode);
        EXPECT_EQ(g.elementType, 0);
        ASSERT_EQ(g.elements.size(), 1u);
        EXPECT_EQ(Last(g).name, c.element);
        EXPECT_EQ(Last(g).wordAddress, 0x10);
        EXPECT_EQ(Last(g).bit, c.bit);
        EXPECT_EQ(lamp->GroupName, "BIT0");
        EXPECT_EQ(lamp->ElementName, c.element);
        EXPECT_EQ(doc.TableExtended, 1);
    }
}

// A bit above 15 names no element of any table (the editor writes none), so
// a record that stores one is damaged: entered, it would make the table
// written back unreadable.
TEST(AddressRepair, BitThatNoTableHoldsIsRefused)
{
    for (const int bitCode : {0x80 + 16, 0xFF, 16}) {
        CVX50TextDoc doc;
        doc.ReadingVersion = 11;
        doc.TableMissing = 1;
        EXPECT_THROW(ReadRecord<CLampElement>(LampRecord(0x10, bitCode, 0), doc), FormatError) << bitCode;
        EXPECT_TRUE(doc.AddressTable.empty() || doc.AddressTable[0].elements.empty()) << bitCode;
    }
}

// The name the repair forms for a record's address may be borne by another
// address of the group: the record is entered under the first free name
// after it, so that it keeps its address and every name stays one element's.
TEST(AddressRepair, NameAnotherAddressBearsGivesTheFirstFreeName)
{
    CVX50TextDoc doc = DocumentWithTable();
    doc.AddressTable[0].elements.push_back({"B10-3", 0x10, 4}); // the name of bit 3, at bit 4
    doc.AddressTable[0].elements.push_back({"B10-3_2", 0x20, 0});
    const auto lamp = ReadRecord<CLampElement>(LampRecord(0x10, 0x83, 0), doc);
    const ElementGroup& g = doc.AddressTable[0];
    ASSERT_EQ(g.elements.size(), 4u);
    EXPECT_EQ(Last(g), (DeviceElement{"B10-3_3", 0x10, 3}));
    EXPECT_EQ(lamp->GroupName, "M");
    EXPECT_EQ(lamp->ElementName, "B10-3_3");
    EXPECT_EQ(doc.TableExtended, 1);

    // Read again: the element now exists, nothing is added.
    doc.TableExtended = 0;
    EXPECT_EQ(ReadRecord<CLampElement>(LampRecord(0x10, 0x83, 0), doc)->ElementName, "B10-3_3");
    EXPECT_EQ(doc.AddressTable[0].elements.size(), 4u);
    EXPECT_EQ(doc.TableExtended, 0);
}

// A record whose address the table lacks is entered so that its write
// stores the word and bit it was read with, and so that the table reads back
// from its file as it stands: reading the record against that table finds
// the element instead of adding it again. A bit that the group at the stored
// index keeps (a bit group of mode 0 or 2) stays in that group. A bit of a
// word stored with the index of a word group or of a coil group (mode 1) was
// saved where that index named another group (the element pages offer a
// bit element only bit groups, and a coil group's records store a code
// below 0x80): it goes to a bit group addressed word.bit that the repair
// adds at the table's end (index 4). A coil's bit code stores no bit, and
// its element is bit 0.
TEST(AddressRepair, ReadRecordKeepsWordAndBitAndItsTableReadsBackFromItsFile)
{
    struct Case {
        const char* what;
        std::string record;
        bool key;
        std::size_t group; // where the element is entered
        const char* element;
        int bit;
    };
    const Case cases[] = {
        {"lamp on a bit of a bit group of mode 2", LampRecord(0x10, 0x82, 0), false, 0, "B10-2", 2},
        {"lamp on a bit, stored with a word group of mode 2", LampRecord(0x10, 0x82, 2), false, 4, "B10-2", 2},
        {"coil key on a bit, stored with a word group of mode 2",
            KeyRecord(0x10, 0x89, 2, CFuncKeyElement::SetCoil, 0), true, 4, "B10-9", 9},
        {"lamp on a bit, stored with a word group of mode 1", LampRecord(0x10, 0x82, 1), false, 4, "B10-2", 2},
        {"coil key on a bit, stored with a coil group", KeyRecord(0x10, 0x8F, 3, CFuncKeyElement::SetCoil, 0), true,
            4, "B10-F", 15},
        {"lamp on bit 0, stored with a coil group", LampRecord(0x10, 0x80, 3), false, 4, "B10-0", 0},
        {"lamp on a coil of a coil group", LampRecord(0x10, 0x00, 3), false, 3, "B10", 0},
        {"lamp on a coil with a bit, in a new group", LampRecord(0x10, 0x02, 4), false, 4, "B10", 0},
    };
    for (const Case& c : cases) {
        CVX50TextDoc doc = DocumentWithTable();
        doc.AddressTable.push_back(MakeGroup("W", Word16ElementType, SingleWriteMode, {{"W7", 7, 0}}));
        doc.AddressTable.push_back(MakeGroup("C", BitElementType, CoilOrMultiWriteMode, {{"C7", 7, 0}}));
        const auto read = [&] {
            return c.key ? ReadRecord<CFuncKeyElement>(c.record, doc)->ElementName
                         : ReadRecord<CLampElement>(c.record, doc)->ElementName;
        };
        EXPECT_EQ(read(), c.element) << c.what;
        EXPECT_EQ(doc.TableExtended, 1) << c.what;
        const DeviceElement& entered = Last(doc.AddressTable.at(c.group));
        EXPECT_EQ(entered.name, c.element) << c.what;
        EXPECT_EQ(entered.wordAddress, 0x10) << c.what;
        EXPECT_EQ(entered.bit, c.bit) << c.what;
        const AddressCode code = EncodeAddress(doc.AddressTable, doc.AddressTable[c.group].name, c.element);
        EXPECT_EQ(code.groupIndex, c.group) << c.what;
        EXPECT_EQ(code.wordAddress, 0x10) << c.what;
        EXPECT_EQ(BitFromBitCode(code.bitCode), c.bit) << c.what;

        AddressTable written;
        ASSERT_TRUE(ParseAddressTable(FormatAddressTable(doc.GetDeviceKeys(), "DEV", doc.AddressTable), written))
            << c.what;
        EXPECT_EQ(written, doc.AddressTable) << c.what;

        // The next open: the table as its file gives it.
        doc.TableExtended = 0;
        EXPECT_EQ(read(), c.element) << c.what;
        EXPECT_EQ(doc.AddressTable, written) << c.what;
        EXPECT_EQ(doc.TableExtended, 0) << c.what;
    }
}

// With no bit group addressed word.bit in the table, a bit that the group at
// the stored index cannot keep goes to a new one, named after its index as
// the repair names a group it makes at a stored index; the other bits of its
// stored index in the file go to the same group.
TEST(AddressRepair, BitNoGroupCanKeepGoesToANewBitGroup)
{
    CVX50TextDoc doc = DocumentWithTable();
    doc.AddressTable.erase(doc.AddressTable.begin()); // only D, 16-bit of mode 1
    StoredAddressReading reading(doc);
    const auto lamp = ReadRecord<CLampElement>(LampRecord(0x10, 0x85, 0), doc);
    const auto second = ReadRecord<CLampElement>(LampRecord(0x11, 0x83, 0), doc);
    EXPECT_TRUE(reading.Bind().empty());
    ASSERT_EQ(doc.AddressTable.size(), 2u);
    const ElementGroup& added = doc.AddressTable[1];
    EXPECT_EQ(added.name, "BIT1");
    EXPECT_EQ(added.elementType, BitElementType);
    EXPECT_EQ(added.accessMode, WordBitMode);
    EXPECT_EQ(added.elements, (std::vector<DeviceElement>{{"B10-5", 0x10, 5}, {"B11-3", 0x11, 3}}));
    EXPECT_EQ(lamp->GroupName, "BIT1");
    EXPECT_EQ(lamp->ElementName, "B10-5");
    EXPECT_EQ(second->GroupName, "BIT1");
    EXPECT_EQ(doc.TableExtended, 1);
}

// A stored index past the table's end gets the group its records describe
// there, and a group the repair adds at the table's end for the records of
// another index comes after it: the records of each index keep a group of
// their own, as they had where they were saved.
TEST(AddressRepair, AGroupAddedForOneStoredIndexIsNotTheGroupOfAnotherIndex)
{
    CVX50TextDoc doc = DocumentWithTable();
    doc.AddressTable.erase(doc.AddressTable.begin()); // only D, 16-bit of mode 1
    StoredAddressReading reading(doc);
    const auto first = ReadRecord<CLampElement>(LampRecord(0x10, 0x85, 0), doc);
    const auto second = ReadRecord<CLampElement>(LampRecord(0x20, 0x83, 1), doc);
    reading.Bind();
    ASSERT_EQ(doc.AddressTable.size(), 3u);
    EXPECT_EQ(FindElementGroupIndex(doc.AddressTable, second->GroupName), 1);
    EXPECT_EQ(doc.AddressTable[1].elements, (std::vector<DeviceElement>{{"B20-3", 0x20, 3}}));
    EXPECT_EQ(FindElementGroupIndex(doc.AddressTable, first->GroupName), 2);
    EXPECT_EQ(doc.AddressTable[2].elements, (std::vector<DeviceElement>{{"B10-5", 0x10, 5}}));
}

// A table file holds at most kMaxAddressGroups groups, and records store
// index 255 for no group: the repair adds a group at the table's end only
// while its index is one a file and a record can hold. In a full table the
// record's group is made from the first placeholder; without one, the record
// goes to the first group of its kind, keeping its word and bit. Where no
// group is of its kind it stays unbound, and the open says so: a group of
// another kind would send the device other commands.
TEST(AddressRepair, NoGroupIsAddedPastTheLastIndexAFileHolds)
{
    RecordingUserInterface ui;
    CVX50TextDoc doc = DocumentWithTable();
    doc.AddressTable.erase(doc.AddressTable.begin()); // only D, 16-bit of mode 1
    while (doc.AddressTable.size() + 1 < kMaxAddressGroups)
        doc.AddressTable.push_back(
            MakeGroup("D" + std::to_string(doc.AddressTable.size()), Word16ElementType, CoilOrMultiWriteMode));
    const auto last = ReadRecord<CLampElement>(LampRecord(0x10, 0x85, 0), doc);
    ASSERT_EQ(doc.AddressTable.size(), kMaxAddressGroups);
    EXPECT_EQ(FindElementGroupIndex(doc.AddressTable, last->GroupName), static_cast<int>(kMaxAddressGroups) - 1);

    const auto beyond = ReadRecord<CLampElement>(LampRecord(0x20, 0x83, 1), doc);
    EXPECT_EQ(doc.AddressTable.size(), kMaxAddressGroups);
    EXPECT_EQ(beyond->GroupName, last->GroupName);
    EXPECT_EQ(EncodeAddress(doc.AddressTable, beyond->GroupName, beyond->ElementName).bitCode, 0x83);
    EXPECT_EQ(FindElementAddress(doc.AddressTable, beyond->GroupName, beyond->ElementName), 0x20);
    AddressTable readBack;
    EXPECT_EQ(ReadAddressTableBytes(FormatAddressTable({}, "DEV", doc.AddressTable), readBack), TableReading::Sound);

    const AddressTable full = doc.AddressTable;
    EXPECT_TRUE(ui.messages.empty());
    const auto coil = ReadRecord<CLampElement>(LampRecord(0x30, 0, 1), doc);
    EXPECT_EQ(coil->GroupName, "");
    EXPECT_EQ(coil->ElementName, "");
    EXPECT_EQ(doc.AddressTable, full);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the address as the record stores it.
    const std::string line = StringGbkWithEach(IdsAddressWithoutGroup, "%s", {ElementTypeText(0), "1", "48", "0"});
    EXPECT_TRUE(ui.messages[0].gbkText.ends_with(line));

    // A placeholder of a full table becomes the group of a record that no
    // group takes, and the next open binds the record there again.
    doc.AddressTable[100] = ElementGroup{};
    doc.AddressTable[100].elementType = PlaceholderElementType;
    const auto word = ReadRecord<CLampElement>(LampRecord(0x40, 0, 2), doc);
    EXPECT_EQ(FindElementGroupIndex(doc.AddressTable, word->GroupName), 100);
    EXPECT_EQ(doc.AddressTable[100].accessMode, CoilOrMultiWriteMode);
    const auto reread = ReadRecord<CLampElement>(RecordOf(*word, doc), doc);
    EXPECT_EQ(reread->GroupName, word->GroupName);
    EXPECT_EQ(reread->ElementName, word->ElementName);
}

// However many addresses no group takes, the message fits the screen: the
// first ones are listed, each once, and the rest counted.
TEST(AddressRepair, UnboundAddressesBeyondTheListAreCounted)
{
    RecordingUserInterface ui;
    const CVX50TextDoc doc = DocumentWithTable();
    std::vector<UnboundAddress> unbound;
    for (int word = 0; word < 60; ++word)
        unbound.push_back({1, word, 0, GroupNeed{0, GroupNeed::Bits::Coils}});
    unbound.push_back(unbound.front()); // listed once
    ReportUnboundAddresses(doc, unbound);

    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].gbkText;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(kListedUnboundAddresses) + 1);
    const auto line = [](int word) {
        return StringGbkWithEach(IdsAddressWithoutGroup, "%s", {ElementTypeText(0), "1", std::to_string(word), "0"});
    };
    EXPECT_NE(text.find(line(static_cast<int>(kListedUnboundAddresses) - 1)), std::string::npos);
    EXPECT_EQ(text.find(line(static_cast<int>(kListedUnboundAddresses))), std::string::npos);
    EXPECT_TRUE(text.ends_with(StringGbkWith(IdsMoreAddressesWithoutGroup, "%s", "40")));
}

TEST(AddressRepair, FunctionKeyFillsPlaceholdersUpToItsGroup)
{
    CVX50TextDoc doc;
    doc.ReadingVersion = 11;
    doc.TableMissing = 1;
    const auto key = ReadRecord<CFuncKeyElement>(KeyRecord(0x1F, 0x85, 3, CFuncKeyElement::SetCoil, 0), doc);
    ASSERT_EQ(doc.AddressTable.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        const ElementGroup& p = doc.AddressTable[static_cast<std::size_t>(i)];
        EXPECT_TRUE(p.name.empty());
        EXPECT_TRUE(p.elements.empty());
        EXPECT_EQ(p.elementType, PlaceholderElementType);
        EXPECT_EQ(p.accessMode, 1);
        EXPECT_EQ(p.interval32, 1);
    }
    const ElementGroup& g = doc.AddressTable[3];
    EXPECT_EQ(g.name, "BIT3");
    EXPECT_EQ(g.accessMode, WordBitMode);
    EXPECT_EQ(Last(g).name, "B1F-5");
    EXPECT_EQ(Last(g).wordAddress, 0x1F);
    EXPECT_EQ(Last(g).bit, 5);
    EXPECT_EQ(key->GroupName, "BIT3");
    EXPECT_EQ(key->ElementName, "B1F-5");
}

TEST(AddressRepair, FunctionKeyWordNames)
{
    struct Case {
        bool realGroup;
        int wordSize;
        const char* group;
        const char* element;
        int interval;
    };
    const Case cases[] = {
        {true, 16, "D", "D1F", 1}, // a real group gets "D%x"
        {false, 16, "WORD3", "W1F", 1}, // a placeholder becomes WORD<index>
        {false, 32, "DWORD3", "DW1F", 2},
    };
    for (const Case& c : cases) {
        CVX50TextDoc doc = DocumentWithTable();
        doc.Register32Interval = 2;
        const int group = c.realGroup ? 1 : 3;
        const auto key = ReadRecord<CFuncKeyElement>(KeyRecord(0x1F, 0, group, CFuncKeyElement::SetRegister,
            c.wordSize), doc);
        const ElementGroup& g = doc.AddressTable.at(static_cast<std::size_t>(group));
        EXPECT_EQ(g.name, c.group);
        EXPECT_EQ(Last(g).name, c.element);
        EXPECT_EQ(Last(g).bit, 0);
        EXPECT_EQ(key->ElementName, c.element);
        if (!c.realGroup) {
            EXPECT_EQ(g.elementType, c.wordSize);
            EXPECT_EQ(g.interval32, c.interval);
            EXPECT_EQ(g.accessMode, 1);
        }
    }
}

TEST(AddressRepair, ScreenJumpKeysNeedNoAddress)
{
    CVX50TextDoc doc = DocumentWithTable();
    const auto jump = ReadRecord<CFuncKeyElement>(KeyRecord(0x40, 0, 1, CFuncKeyElement::ScreenJump, 16), doc);
    EXPECT_TRUE(jump->GroupName.empty());
    EXPECT_EQ(doc.AddressTable[1].elements.size(), 1u);
    EXPECT_EQ(doc.TableExtended, 0);

    ReadRecord<CFuncKeyElement>(KeyRecord(0x40, 0, 1, CFuncKeyElement::SetCoil, 16), doc);
    EXPECT_EQ(doc.AddressTable[1].elements.size(), 2u);

    doc.TableMissing = 1; // with the table missing, every key is repaired
    const auto repaired = ReadRecord<CFuncKeyElement>(KeyRecord(0x41, 0, 1, CFuncKeyElement::ScreenJump, 16), doc);
    EXPECT_EQ(repaired->ElementName, "D41");
}
