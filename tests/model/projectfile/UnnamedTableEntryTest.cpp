// Projects whose embedded table holds entries without a name ("=5;"), as
// builds before the reader refused such entries saved them: they open whole,
// no record binds an unnamed entry, they save alike, and the user is told.

#include "StringIds.h"
#include "base/ByteWriter.h"
#include "base/ProgramPaths.h"
#include "base/StringTable.h"
#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/AlarmBlocks.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/AlarmFixtures.h"
#include "support/DeviceProjectFolder.h"
#include "support/StoredAddresses.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Elements named "Q..." lose their names in the file.
bool LosesItsName(const DeviceElement& element)
{
    return element.name.starts_with("Q");
}

// A user-defined device's project. Group M: an alarm run from M0 over QA;
// group D: the control register D0, whose screen report goes to QB, the
// element after it, and QC; group C: coils, QD among them.
CVX50TextDoc OwnProject()
{
    CVX50TextDoc doc;
    doc.DeviceName = "OWN";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 1;
    doc.AddressTable = {
        MakeGroup("M", BitElementType, WordBitMode,
            {{"M0", 0x10, 0}, {"M1", 0x10, 1}, {"QA", 0x10, 2}, {"M3", 0x10, 3}, {"M4", 0x10, 4}}),
        MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"QB", 1, 0}, {"D2", 2, 0}, {"QC", 5, 0}}),
        MakeGroup("C", BitElementType, CoilOrMultiWriteMode, {{"C0", 0, 0}, {"QD", 1, 0}, {"C2", 2, 0}, {"C3", 3, 0}}),
    };
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ReportScreen = 1;
    doc.Panel.ControlGroupName = "D";
    doc.Panel.ControlElementName = "D0";
    return doc;
}

// Records bound to named elements only: a lamp, a register, an alarm
// segment whose run passes over QA.
void BindNamedOnly(CVX50TextDoc& doc)
{
    auto lamp = std::make_shared<CLampElement>();
    lamp->GroupName = "M";
    lamp->ElementName = "M4";
    lamp->Number = 1;
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "D";
    reg->ElementName = "D2";
    reg->SetPosition(0, 20);
    reg->Number = 1;
    doc.Screens[0].Elements = {{KindLamp, lamp}, {KindRegister, reg}};
    doc.WorkingElements = doc.Screens[0].Elements;
    doc.AlarmSegments = {AlarmSegmentOf(doc.AddressTable[0], 0, {"a", "b", "c", "d"})};
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
}

// Records that store the addresses of QC and QD: a register, and an alarm
// segment that starts at QD.
void BindUnnamedAddresses(CVX50TextDoc& doc)
{
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "D";
    reg->ElementName = "QC";
    reg->Number = 1;
    doc.Screens[0].Elements = {{KindRegister, reg}};
    doc.WorkingElements = doc.Screens[0].Elements;
    doc.AlarmSegments = {AlarmSegmentOf(doc.AddressTable[2], 1, {"x", "y"})};
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
}

// `doc`'s table with the names of the "Q" elements gone.
AddressTable WithoutQNames(AddressTable table)
{
    for (ElementGroup& group : table)
        for (DeviceElement& element : group.elements)
            if (LosesItsName(element))
                element.name.clear();
    return table;
}

class UnnamedTableEntry : public DeviceProjectFolder {
protected:
    // `doc` saved, with the "Q" entries of its embedded table written without
    // their names, as a build that accepted such entries saved them.
    static std::string SavedWithUnnamedEntries(CVX50TextDoc& doc)
    {
        const std::optional<std::string> saved = ProjectFileBytes(doc, true);
        EXPECT_TRUE(saved);
        const std::string table = FormatAddressTable(doc.GetDeviceKeys(), doc.DeviceName, doc.AddressTable);
        const std::size_t at = saved ? saved->find(table) : std::string::npos;
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos)
            return {};
        const std::string unnamed = UnnamedTableText(doc);
        ByteWriter length;
        length.U32Be(static_cast<std::uint32_t>(unnamed.size()));
        return saved->substr(0, at - 4) + length.Take() + unnamed + saved->substr(at + table.size());
    }

    static std::string UnnamedTableText(const CVX50TextDoc& doc)
    {
        std::string text = FormatAddressTable(doc.GetDeviceKeys(), doc.DeviceName, doc.AddressTable);
        for (const char* name : {"QA=", "QB=", "QC=", "QD="})
            text.erase(text.find(name), 2);
        return text;
    }

    // Opens `bytes`; nothing when the open refuses them.
    std::optional<CVX50TextDoc> Opened(const std::string& bytes)
    {
        CVX50TextDoc doc;
        bool display = true;
        if (!ReadProject(doc, bytes, display))
            return std::nullopt;
        return doc;
    }
};

// Where nothing stores an unnamed entry's address, the project opens with
// the table it embeds, every element in its place (the alarm run keeps QA's
// place, the screen report goes to QB's word), the device's file gets the
// embedded bytes, and the project saves as the very bytes it was opened
// from, twice. The user is told of the first entry without a name.
TEST_F(UnnamedTableEntry, ProjectOpensWholeAndSavesAsItWas)
{
    CVX50TextDoc original = OwnProject();
    BindNamedOnly(original);
    const std::string file = SavedWithUnnamedEntries(original);

    std::optional<CVX50TextDoc> opened = Opened(file);
    ASSERT_TRUE(opened) << ::testing::PrintToString(ui.MessageIds());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, StringGbkWithEach(IdsUnnamedTableElement, "%s", {"OWN", "M", "3", "10.2"}));
    EXPECT_EQ(opened->AddressTable, WithoutQNames(original.AddressTable));
    EXPECT_EQ(ReadTestFile(DeviceTablePath("OWN")), std::optional(UnnamedTableText(original)));
    EXPECT_EQ(StoredAddressesOf(*opened), StoredAddressesOf(original));
    ASSERT_EQ(opened->AlarmSegments.size(), 1u);
    EXPECT_EQ(RowNames(opened->AlarmSegments[0]), (std::vector<std::string>{"M0", "M1", "", "M3", ""}));
    EXPECT_EQ(opened->Panel.ControlElementName, "D0");
    EXPECT_EQ(FindFollowingElementAddress(opened->AddressTable, "D", "D0"), 1);

    EXPECT_EQ(ProjectFileBytes(*opened, true), std::optional(file));
    std::optional<CVX50TextDoc> again = Opened(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(ProjectFileBytes(*again, true), std::optional(file));
}

// Records that store an unnamed entry's address keep that address but are
// bound to an element with a name that the open enters for it: none is
// bound to the unnamed entry, which keeps its place, and the project saves
// alike from its first save on.
TEST_F(UnnamedTableEntry, RecordsAtAnUnnamedEntryAreBoundToANamedElement)
{
    CVX50TextDoc original = OwnProject();
    BindUnnamedAddresses(original);
    const std::string file = SavedWithUnnamedEntries(original);

    std::optional<CVX50TextDoc> opened = Opened(file);
    ASSERT_TRUE(opened) << ::testing::PrintToString(ui.MessageIds());
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(StoredAddressesOf(*opened), StoredAddressesOf(original));
    const auto& reg = static_cast<const CRegisterElement&>(*opened->Screens[0].Elements[0].element);
    EXPECT_FALSE(reg.ElementName.empty());
    ASSERT_EQ(opened->AlarmSegments.size(), 1u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_FALSE(opened->AlarmSegments[0].Entries[k].ElementName.empty()) << k;
    for (std::size_t g = 0; g < original.AddressTable.size(); ++g)
        for (const DeviceElement& element : original.AddressTable[g].elements)
            if (LosesItsName(element)) {
                const auto& elements = opened->AddressTable[g].elements;
                EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [&](const DeviceElement& e) {
                    return e == DeviceElement{"", element.wordAddress, element.bit};
                })) << element.name;
            }

    const std::optional<std::string> first = ProjectFileBytes(*opened, true);
    ASSERT_TRUE(first);
    std::optional<CVX50TextDoc> reopened = Opened(*first);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(StoredAddressesOf(*reopened), StoredAddressesOf(original));
    EXPECT_EQ(ProjectFileBytes(*reopened, true), first);
}

// The fuzz input that found an alarm bound to an unnamed entry, saved with
// its address once and without it the next time: it opens, and its save
// opens and saves as the same bytes. Its lamp and alarm store word 1 bit 2
// of group M, where its table holds only an entry without a name: they bind
// in M, their stored group, to an element with a name that the open enters
// after the entry, and no group is added for them; the save opened again
// binds them alike.
TEST_F(UnnamedTableEntry, FuzzInputBindsInItsStoredGroupAndSavesTheSameTwice)
{
    const std::optional<std::string> input = ReadTestFile(SourceDir() + "/fuzz/corpus/unnamed-table-entry.opf");
    ASSERT_TRUE(input);
    std::optional<CVX50TextDoc> opened = Opened(*input);
    ASSERT_TRUE(opened) << ::testing::PrintToString(ui.MessageIds());
    const std::optional<std::string> first = ProjectFileBytes(*opened, true);
    ASSERT_TRUE(first);
    std::optional<CVX50TextDoc> again = Opened(*first);
    ASSERT_TRUE(again);
    EXPECT_EQ(ProjectFileBytes(*again, true), first);
    EXPECT_EQ(StoredAddressesOf(*again), StoredAddressesOf(*opened));

    for (const CVX50TextDoc* doc : {&*opened, &*again}) {
        ASSERT_GE(doc->AddressTable.size(), 1u);
        EXPECT_EQ(doc->AddressTable[0].name, "M");
        EXPECT_EQ(doc->AddressTable[0].elements, (std::vector<DeviceElement>{{"", 1, 2}, {"B1-2", 1, 2}}));
        EXPECT_EQ(FindElementGroupIndex(doc->AddressTable, "BIT2"), -1);
        const auto& lamp = static_cast<const CLampElement&>(*doc->Screens[0].Elements[0].element);
        EXPECT_EQ(std::string(lamp.GroupName), "M");
        EXPECT_EQ(std::string(lamp.ElementName), "B1-2");
        ASSERT_EQ(doc->AlarmSegments.size(), 1u);
        EXPECT_EQ(doc->AlarmSegments[0].GroupName, "M");
        EXPECT_EQ(RowNames(doc->AlarmSegments[0]).front(), "B1-2");
    }
}

} // namespace
