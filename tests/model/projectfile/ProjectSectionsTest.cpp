/*
 * Tests the project-file section readers and writers for alarm segments, global buttons,
 * passwords, panel settings, copy-register groups and the trailer. Most tests write a document's
 * section into a ByteWriter and read the bytes back into a fresh CVX50TextDoc. Other tests build
 * the bytes by hand with Bytes and SegmentRecord to fix the layout, to read older ReadingVersion
 * layouts, or to check how a reader with TableMissing set adds groups and elements and raises
 * TableExtended. The bytes hold word addresses and group indexes rather than names, so the source
 * table is copied into the target before each read. StoredAddressReading tests enter addresses
 * before a section is read and call Bind after it.
 */
#include "devices/AddressTableFile.h"
#include "model/CVX50TextDoc.h"
#include "base/FormatError.h"
#include "base/GbkText.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "model/StoredAddressReading.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"

#include <gtest/gtest.h>

namespace {

// Each int is cut to one char, so values 0 to 255 give exactly those bytes; expected output and
// hand-made sections are spelled out with it.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Station "3", Port "1" and Number 1 are fixed, which is where the 3 and 1 in the expected bytes
// and blocks come from. The empty entry appended as the last row is counted in the written row
// count, so three alarms give 4 rows.
AlarmSegment Segment(std::string group, std::string start, std::vector<AlarmEntry> alarms)
{
    AlarmSegment s;
    s.Station = "3";
    s.Port = "1";
    s.GroupName = std::move(group);
    s.StartIndex = std::move(start);
    s.Number = 1;
    s.Entries = std::move(alarms);
    s.Entries.push_back({});
    return s;
}

// A segment record as the file holds it, for a table that is read back.
std::string SegmentRecord(int word, int rows, int group, int bitCode, std::initializer_list<const char*> texts)
{
    // The word goes low byte first. Rows counts the alarms plus the empty last row, so four texts
    // need rows 5. BitCode 0x80 plus a bit number gives the start bit in a word-bit group (0x80 +
    // 14 reads back as StartBit 14); a coil group uses 0.
    std::string s = Bytes({word & 0xFF, word >> 8, rows, 1, 0, 0, group, bitCode});
    // Each text is preceded by its one-byte length.
    for (const char* t : texts)
        s += static_cast<char>(std::strlen(t)) + std::string(t);
    return s;
}

std::vector<std::string> RowNames(const AlarmSegment& s)
{
    std::vector<std::string> names;
    // The trailing empty row comes out as "", so expected lists end with it.
    for (const auto& e : s.Entries)
        names.push_back(e.ElementName);
    return names;
}

// The alarm list of `doc` written and read back into a project of the same
// table.
CVX50TextDoc AlarmsReadBack(const CVX50TextDoc& doc)
{
    ByteWriter out;
    WriteAlarmSection(out, doc);
    CVX50TextDoc back;
    // The copy lets the reader turn the stored word addresses and group indexes back into the same
    // group and element names.
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    ReadAlarmSection(in, back);
    return back;
}

// ui records the calls the code under test makes; only the password test checks them.
class ProjectSections : public ::testing::Test {
protected:
    RecordingUserInterface ui;
    CVX50TextDoc doc;
};

} // namespace

TEST_F(ProjectSections, AlarmSegmentWritesRowsAndReadsBackWithBlock)
{
    // Five coils sit at words 0x20 to 0x24; the segment starts at X1, index "1".
    doc.AddressTable = {MakeGroup("X", BitElementType, CoilOrMultiWriteMode,
                              {{"X0", 0x20, 0}, {"X1", 0x21, 0}, {"X2", 0x22, 0}, {"X3", 0x23, 0}, {"X4", 0x24, 0}})};
    doc.AlarmSegments = {Segment("X", "1", {{"X1", "a"}, {"X2", "b"}, {"X3", "c"}})};
    ByteWriter out;
    WriteAlarmSection(out, doc);
    // Traced: segment count 1 and shown segment 0, X1's word 0x21 low byte first, 4 rows for three
    // alarms plus the empty one, then station 3 and port 1, group index 0 and bit code 0, then the
    // three length-prefixed texts.
    EXPECT_EQ(out.Data(), Bytes({1, 0, 0x21, 0x00, 4, 3, 1, 1, 0, 0, 1, 'a', 1, 'b', 1, 'c'}));

    CVX50TextDoc back;
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    ReadAlarmSection(in, back);
    // AtEnd shows the reader takes exactly the bytes the writer produced.
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back.AlarmSegments.size(), 1u);
    EXPECT_EQ(back.AlarmSegments[0], doc.AlarmSegments[0]);
    ASSERT_EQ(back.AlarmBlocks.size(), 1u);
    const AlarmBlock& block = back.AlarmBlocks[0];
    // The block is built on reading: AlarmCount 3 leaves out the empty row, and StartAddress 0x21
    // is X1's word.
    EXPECT_EQ(block.AlarmCount, 3);
    EXPECT_EQ(block.StartAddress, 0x21);
    EXPECT_EQ(block.StartBit, 0);
    EXPECT_EQ(block.GroupMode, 1);
    EXPECT_EQ(block.GroupIndex, 0);
    EXPECT_EQ(block.Station, 3);
    EXPECT_EQ(block.Port, 1);
    EXPECT_EQ(block.Texts[2], "c");
    // Every alarm position was already in the table, so nothing was added.
    EXPECT_EQ(back.TableExtended, 0);
}

TEST_F(ProjectSections, AlarmTextsAreCutToTwentyFourBytesOnACharacterBoundary)
{
    // Three coils sit at words 0, 1 and 2, one for each alarm.
    doc.AddressTable = {MakeGroup("X", BitElementType, CoilOrMultiWriteMode, {{"X0", 0, 0}, {"X1", 1, 0}, {"X2", 2, 0}})};
    const std::string chinese = GbkFromUtf8("过热报警温度过高请检查冷却水泵"); // 30 bytes
    const std::string oddStart = "a" + chinese;                             // byte 24 would split a character
    doc.AlarmSegments = {Segment("X", "0", {{"X0", std::string(30, 'x')}, {"X1", chinese}, {"X2", oddStart}})};
    const CVX50TextDoc back = AlarmsReadBack(doc);
    ASSERT_EQ(back.AlarmSegments.size(), 1u);
    const auto& rows = back.AlarmSegments[0].Entries;
    // The three alarms plus the empty row.
    ASSERT_EQ(rows.size(), 4u);
    // Plain one-byte text is cut at exactly 24 bytes.
    EXPECT_EQ(rows[0].Text, std::string(24, 'x'));
    // The text holds only two-byte characters, so 24 bytes end on a boundary after twelve of them.
    EXPECT_EQ(rows[1].Text, chinese.substr(0, 24));
    // After the "a", characters take bytes 1-2, 3-4 and so on up to 23-24. A 24-byte cut would
    // keep only the first half of that last character, so it is dropped and 23 bytes remain.
    EXPECT_EQ(rows[2].Text, oddStart.substr(0, 23));
}

TEST_F(ProjectSections, SegmentWithoutAlarmsHasNoGroupAndNoBlock)
{
    // W is a word group at index 0 and M a word-bit group at index 1; both are empty.
    doc.AddressTable = {MakeGroup("W", Word16ElementType, 1, {}), MakeGroup("M", BitElementType, WordBitMode, {})};
    // The segment holds only the empty row.
    doc.AlarmSegments = {Segment("M", "0", {})};
    doc.ShownAlarmSegment = 2;
    ByteWriter out;
    WriteAlarmSection(out, doc);
    // The second byte is ShownAlarmSegment 2. The row count 1 covers only the empty row, and with
    // no alarm to name an element the group byte is 0xFF.
    EXPECT_EQ(out.Data(), Bytes({1, 2, 0xFF, 0x00, 1, 3, 1, 0, 0xFF, 0x80}));

    CVX50TextDoc back;
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    ReadAlarmSection(in, back);
    EXPECT_EQ(back.ShownAlarmSegment, 2);
    ASSERT_EQ(back.AlarmSegments.size(), 1u);
    EXPECT_EQ(back.AlarmSegments[0].GroupName, "M"); // the first bit group
    EXPECT_EQ(back.AlarmSegments[0].Entries.size(), 1u);
    // No alarms means no block.
    EXPECT_TRUE(back.AlarmBlocks.empty());
}

TEST_F(ProjectSections, MissingTableGetsTheWordBitPositionsOfASegment)
{
    // Four alarms from word 0x10 bit 14, group index 2, table file missing.
    doc.TableMissing = 1;
    // Segment count 1, then word 0x10, rows 5 for four texts plus the empty row, group index 2 and
    // bit 14.
    const std::string bytes = Bytes({1, 0}) + SegmentRecord(0x10, 5, 2, 0x80 + 14, {"a", "b", "c", "d"});
    ByteReader in(bytes);
    ReadAlarmSection(in, doc);

    // Groups 0 and 1 are placeholders so that index 2 exists.
    ASSERT_EQ(doc.AddressTable.size(), 3u);
    EXPECT_EQ(doc.AddressTable[0].elementType, PlaceholderElementType);
    const ElementGroup& g = doc.AddressTable[2];
    EXPECT_EQ(g.name, "BIT2");
    EXPECT_EQ(g.accessMode, WordBitMode);
    // The typing row after the alarms is no address: its position stays out.
    EXPECT_EQ(ElementNames(g), (std::vector<std::string>{"B10-E", "B10-F", "B11-0", "B11-1"}));
    // After bit 15 the positions go on at bit 0 of the next word: 0x10 bits 14 and 15, then 0x11
    // bits 0 and 1.
    EXPECT_EQ(g.elements[3].wordAddress, 0x11);
    EXPECT_EQ(g.elements[3].bit, 1);
    EXPECT_EQ(RowNames(doc.AlarmSegments[0]), (std::vector<std::string>{"B10-E", "B10-F", "B11-0", "B11-1", ""}));
    EXPECT_EQ(doc.AlarmBlocks[0].StartBit, 14);
    // TableExtended 1 records that the reader added to the table.
    EXPECT_EQ(doc.TableExtended, 1);
}

TEST_F(ProjectSections, EarlierSegmentKeepsItsStartElementWhenALaterOneInsertsBeforeIt)
{
    // C5 is at word 5 and C9 at word 9; there is nothing at word 6.
    doc.AddressTable = {MakeGroup("C", BitElementType, CoilOrMultiWriteMode, {{"C5", 5, 0}, {"C9", 9, 0}})};
    // The first record holds one alarm at word 9 (rows 2), the second two alarms from word 5 (rows
    // 3), so word 6 must be entered.
    const std::string bytes =
        Bytes({2, 0}) + SegmentRecord(9, 2, 0, 0, {"nine"}) + SegmentRecord(5, 3, 0, 0, {"five", "six"});
    ByteReader in(bytes);
    ReadAlarmSection(in, doc);

    // Every alarm's position is made present, none for the typing rows.
    EXPECT_EQ(ElementNames(doc.AddressTable[0]), (std::vector<std::string>{"C5", "B6", "C9"}));
    ASSERT_EQ(doc.AlarmSegments.size(), 2u);
    // B6 went in before C9 and moved it from index 1 to 2, and the first segment's StartIndex
    // follows it.
    EXPECT_EQ(doc.AlarmSegments[0].StartIndex, "2");
    EXPECT_EQ(doc.AlarmSegments[1].StartIndex, "0");
    EXPECT_EQ(RowNames(doc.AlarmSegments[1]), (std::vector<std::string>{"C5", "B6", ""}));
    ASSERT_EQ(doc.AlarmBlocks.size(), 2u);
    // Blocks come in record order, each starting at its record's word.
    EXPECT_EQ(doc.AlarmBlocks[0].StartAddress, 9);
    EXPECT_EQ(doc.AlarmBlocks[1].StartAddress, 5);
}

TEST_F(ProjectSections, InsertedAlarmElementsStayInsideTheirGroup)
{
    // The start element is the group's last, and alarm 1 stands before it:
    // the positions are put in order together, where the first of them
    // stood, with alarm 2 entered after them, inside the group.
    doc.AddressTable = {MakeGroup("D", BitElementType, CoilOrMultiWriteMode, {{"D6", 6, 0}, {"D5", 5, 0}})};
    // Word 5 with three alarms gives positions 5, 6 and 7, while the table lists 6 before 5.
    const std::string bytes = Bytes({1, 0}) + SegmentRecord(5, 4, 0, 0, {"five", "six", "seven"});
    ByteReader in(bytes);
    ReadAlarmSection(in, doc);

    // D5 and D6 are put in address order at index 0, where D6 stood, and B7 follows them inside
    // the group.
    EXPECT_EQ(ElementNames(doc.AddressTable[0]), (std::vector<std::string>{"D5", "D6", "B7"}));
    EXPECT_EQ(RowNames(doc.AlarmSegments[0]), (std::vector<std::string>{"D5", "D6", "B7", ""}));
    ASSERT_EQ(doc.AlarmBlocks.size(), 1u);
    EXPECT_EQ(doc.AlarmBlocks[0].StartAddress, 5);
    // Rows 4 less the empty row.
    EXPECT_EQ(doc.AlarmBlocks[0].AlarmCount, 3);
}

// With the device's file missing, a lamp on bit 4 entered the group first;
// then two segments that overlap, the later starting before the earlier:
// their positions lie in the group in order, each segment's rows name its
// own alarms' elements, and each gives its block.
TEST_F(ProjectSections, OverlappingSegmentsAndPositionsEnteredBeforeLieInOrder)
{
    doc.TableMissing = 1;
    // The reading spans both the lamp's binding and the alarm read, and its Bind is called only
    // after the section is read.
    StoredAddressReading reading(doc);
    // This enters bit 4 of word 0x10 in group 0 as a lamp would, before any alarm; the callback
    // ignores the binding.
    BindStoredAddress(doc, SectionRepairPlan(0, 0x10, 4, "BIT%d", BitElementType, WordBitMode, 1, "B%x-%x"),
        RepairWhen::Always, [](CVX50TextDoc&, AddressBinding) {});
    // The first record covers bits 6 to 8 of word 0x10 (0x86); the second covers bits 3 to 9
    // (0x83), overlapping both the first record and the lamp's bit 4.
    const std::string bytes = Bytes({2, 0}) + SegmentRecord(0x10, 4, 0, 0x86, {"six", "seven", "eight"})
        + SegmentRecord(0x10, 8, 0, 0x83, {"3", "4", "5", "6", "7", "8", "9"});
    ByteReader in(bytes);
    ReadAlarmSection(in, doc);
    reading.Bind();

    std::vector<std::string> ordered;
    // B10-3 through B10-9; below ten the decimal digit matches the hex one.
    for (int bit = 3; bit <= 9; ++bit)
        ordered.push_back("B10-" + std::to_string(bit));
    EXPECT_EQ(ElementNames(doc.AddressTable[0]), ordered);
    ASSERT_EQ(doc.AlarmSegments.size(), 2u);
    EXPECT_EQ(RowNames(doc.AlarmSegments[0]), (std::vector<std::string>{"B10-6", "B10-7", "B10-8", ""}));
    // The later segment starts one row below the earlier lamp position, at bit 3.
    EXPECT_EQ(RowNames(doc.AlarmSegments[1]).front(), "B10-3");
    ASSERT_EQ(doc.AlarmBlocks.size(), 2u);
    EXPECT_EQ(doc.AlarmBlocks[0].StartBit, 6);
    EXPECT_EQ(doc.AlarmBlocks[1].StartBit, 3);
    EXPECT_EQ(doc.AlarmBlocks[1].AlarmCount, 7);
}

// A segment that starts at the last word of a group whose words do not
// follow each other takes its rows by index; the positions past the last
// word address, which no table holds, are not entered.
TEST_F(ProjectSections, AlarmPositionsPastTheLastWordAreLeftOut)
{
    // X0 at 0xFFFF comes before X1 at 0, so the words do not follow each other.
    doc.AddressTable = {MakeGroup("X", BitElementType, CoilOrMultiWriteMode, {{"X0", 0xFFFF, 0}, {"X1", 0, 0}})};
    doc.AlarmSegments = {Segment("X", "0", {{"X0", "last"}, {"X1", "first"}})};
    const CVX50TextDoc back = AlarmsReadBack(doc);
    // The second alarm's position would lie past word 0xFFFF, so nothing is added and the table is
    // unchanged.
    EXPECT_TRUE(back.AddressTable == doc.AddressTable);
    EXPECT_EQ(back.TableExtended, 0);
    ASSERT_EQ(back.AlarmSegments.size(), 1u);
    // Rows are taken by index from X0, so the second row names X1.
    EXPECT_EQ(RowNames(back.AlarmSegments[0]), (std::vector<std::string>{"X0", "X1", ""}));
}

TEST_F(ProjectSections, GlobalButtonRecordSizeFollowsItsValueWidth)
{
    const struct {
        int type;
        int count;
        std::size_t size;
    } cases[] = {{16, 1, 1 + 16 + 6}, {16, 2, 1 + 16 + 12}, {32, 1, 1 + 16 + 12}, {0, 1, 1 + 16 + 12}};
    for (const auto& c : cases) {
        GlobalButton button;
        button.ElementType = c.type;
        button.RegisterCount = c.count;
        doc.GlobalButtons = {button};
        ByteWriter out;
        WriteGlobalButtonSection(out, doc);
        // The message names the failing case.
        EXPECT_EQ(out.Size(), c.size) << "type " << c.type << " count " << c.count;
    }
}

TEST_F(ProjectSections, GlobalButtonsRoundTripWithSelectedIndex)
{
    // M0 is word 0x100 bit 3 in a word-bit group; D7 is word 7 in a 16-bit group.
    doc.AddressTable = {MakeGroup("M", BitElementType, WordBitMode, {{"M0", 0x100, 3}}),
                        MakeGroup("D", Word16ElementType, CoilOrMultiWriteMode, {{"D7", 7, 0}})};
    GlobalButton coil;
    coil.GroupName = "M";
    coil.ElementName = "M0";
    coil.TypeText = GbkFromUtf8("位元件");
    coil.Flags = GlobalButton::ProtectedFlag;
    coil.UserLevel = 0;
    coil.KeyCode = 13;
    coil.Port = 1;
    GlobalButton reg;
    reg.Function = 2 << 2;
    reg.GroupName = "D";
    reg.ElementName = "D7";
    reg.TypeText = GbkFromUtf8("16位字元件");
    reg.ElementType = 16;
    reg.DisplayFormat = 2;
    reg.Value = -5;
    reg.Step = 1;
    reg.Limit = -32768;
    reg.JumpScreen = 300;
    doc.GlobalButtons = {coil, reg};
    // The selected index 1 must survive the round trip.
    doc.SelectedGlobalButton = 1;

    ByteWriter out;
    WriteGlobalButtonSection(out, doc);
    // This is the first button's 16-byte head after the leading byte. KeyCode 13 is visible, M0's
    // word 0x100 appears low byte first as 0x00, 0x01, and 0x83 is 0x80 plus bit 3.
    EXPECT_EQ(out.Data().substr(1, 16),
              Bytes({4, 4, 1, 1, 1, 0, 1, 0, 0, 1, 13, 0x00, 0x01, 0x83, 0, 1}));

    CVX50TextDoc back;
    // The reader uses the version 11 layout; AtEnd shows that it matches what the writer wrote.
    back.ReadingVersion = 11;
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    ReadGlobalButtonSection(in, back);
    EXPECT_TRUE(in.AtEnd());
    // Full equality includes the names resolved back from the table.
    EXPECT_EQ(back.GlobalButtons, doc.GlobalButtons);
    EXPECT_EQ(back.SelectedGlobalButton, 1);
}

TEST_F(ProjectSections, VersionOneButtonHasAShortHeadAndNoPort)
{
    doc.ReadingVersion = 1;
    doc.AddressTable = {MakeGroup("D", Word16ElementType, CoilOrMultiWriteMode, {{"D2", 2, 0}})};
    // The version 1 layout takes 21 bytes for one button; word 2, low byte first, resolves to D2.
    const std::string bytes =
        Bytes({1, 8, 0, 5, 1, 9, 16, 0, 1, 3, 0x02, 0x00, 0x00, 0, 0, 10, 0, 1, 0, 100, 0});
    ByteReader in(bytes);
    ReadGlobalButtonSection(in, doc);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(doc.GlobalButtons.size(), 1u);
    const GlobalButton& b = doc.GlobalButtons[0];
    EXPECT_EQ(b.JumpScreen, 9);
    // This layout has no port, so Port keeps its default 0.
    EXPECT_EQ(b.Port, 0);
    EXPECT_EQ(b.KeyCode, 3);
    EXPECT_EQ(b.ElementName, "D2");
    // Value 10 and Limit 100 are read as two bytes each, low byte first.
    EXPECT_EQ(b.Value, 10);
    EXPECT_EQ(b.Limit, 100);
}

TEST_F(ProjectSections, MissingTableGetsTheGroupAndElementOfAButton)
{
    doc.ReadingVersion = 11;
    doc.TableMissing = 1;
    // The interval is copied into the new group's interval32.
    doc.Register32Interval = 2;
    // Type byte 32, word 0x10 low byte first, and group index 3.
    std::string bytes = Bytes({1, 8, 0, 1, 1, 1, 0, 0, 32, 0, 1, 5, 0x10, 0x00, 0, 3, 0});
    // The 12-byte value part of a 32-bit button, as in the size test.
    bytes += std::string(12, '\0');
    ByteReader in(bytes);
    ReadGlobalButtonSection(in, doc);

    // Groups 0 to 2 are placeholders so that index 3 exists.
    ASSERT_EQ(doc.AddressTable.size(), 4u);
    const ElementGroup& g = doc.AddressTable[3];
    EXPECT_EQ(g.name, "DWORD3");
    EXPECT_EQ(g.elementType, Word32ElementType);
    EXPECT_EQ(g.interval32, 2);
    EXPECT_EQ(ElementNames(g), std::vector<std::string>{"DW10"});
    EXPECT_EQ(doc.GlobalButtons[0].GroupName, "DWORD3");
    EXPECT_EQ(doc.GlobalButtons[0].ElementName, "DW10");
    // TypeText is filled in from the type of the group the reader made.
    EXPECT_EQ(doc.GlobalButtons[0].TypeText, GbkFromUtf8("32位字元件"));
    EXPECT_EQ(doc.TableExtended, 1);
}

TEST_F(ProjectSections, PasswordsKeepLeadingZerosAndRaiseTheLevelCount)
{
    doc.PasswordTable = {{0, 1, "0042"}, {3, 2, "5917"}};
    ByteWriter out;
    WritePasswordSection(out, doc);
    // Count 2; each entry writes its two small fields, then the number low byte first: 42 as 42, 0
    // and 5917 = 0x171D as 0x1D, 0x17. The leading zeros of "0042" are not in the bytes.
    EXPECT_EQ(out.Data(), Bytes({2, 0, 1, 42, 0, 3, 2, 0x1D, 0x17}));

    ByteReader in(out.Data());
    ReadPasswordSection(in, doc);
    // The reader pads back to four digits, giving "0042" again.
    EXPECT_EQ(doc.PasswordTable, (std::vector<PasswordEntry>{{0, 1, "0042"}, {3, 2, "5917"}}));
    // HighestPasswordLevel is the largest second field, 2, and the user interface is told of the
    // change.
    EXPECT_EQ(doc.HighestPasswordLevel, 2);
    EXPECT_NE(std::find(ui.calls.begin(), ui.calls.end(), "PasswordLevelsChanged"), ui.calls.end());
}

TEST_F(ProjectSections, SettingsRecordRoundTripsEveryField)
{
    doc.AddressTable = {MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D100", 100, 0}, {"D101", 101, 0}})};
    // Fields are baud, parity, data bits and stop bits, as the checks below read them.
    doc.Rs485Port = {9600, 2, 7, 2};
    doc.Com1Port = {115200, 1, 8, 1};
    doc.DefaultPort = 1;
    doc.Panel.ShowSaverScreen = 1;
    doc.Panel.BacklightOffOnSaver = 1;
    doc.Panel.ScreenSaverIndex = 9;
    doc.Panel.PanelStation = 7;
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ClearAfterSwitch = 1;
    doc.Panel.ControlPort = 1;
    doc.Panel.ReportScreen = 1;
    doc.Panel.SaverScreen = 3;
    doc.Panel.MainScreen = 2;
    doc.CurrentScreenNumber = 5;
    doc.Panel.ControlGroupName = "D";
    doc.Panel.ControlElementName = "D100";
    doc.Panel.EncryptProject = 1;
    doc.CopyRegGroups = {CopyRegGroup{}, CopyRegGroup{}};

    ByteWriter out;
    WriteSettingsSection(out, doc);
    out.U8(2); // the copy-register count that follows the record
    // A 30-byte record plus the count byte.
    ASSERT_EQ(out.Size(), 31u);
    // 9600 = 0x2580 as four bytes low first, then data bits 7 and stop bits 2.
    EXPECT_EQ(out.Data().substr(0, 8), Bytes({0x80, 0x25, 0, 0, 7, 2, 0x12, 3}));
    // The control register's word 100 low byte first, then group index 0 for D.
    EXPECT_EQ(out.Data().substr(19, 3), Bytes({100, 0, 0}));
    EXPECT_EQ(out.Data()[29], 0x11);

    CVX50TextDoc back;
    back.ReadingVersion = 11;
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    // The return value is the count byte that follows the record.
    EXPECT_EQ(ReadSettingsSection(in, back), 2);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.Rs485Port.baud, 9600);
    EXPECT_EQ(back.Rs485Port.parity, 2);
    EXPECT_EQ(back.Rs485Port.dataBits, 7);
    EXPECT_EQ(back.Rs485Port.stopBits, 2);
    EXPECT_EQ(back.Com1Port.baud, 115200);
    EXPECT_EQ(back.Com1Port.parity, 1);
    EXPECT_EQ(back.DefaultPort, 1);
    EXPECT_EQ(back.Panel.ShowSaverScreen, 1);
    EXPECT_EQ(back.Panel.BacklightOffOnSaver, 1);
    EXPECT_EQ(back.Panel.ScreenSaverIndex, 9);
    EXPECT_EQ(back.Panel.PanelStation, 7);
    EXPECT_EQ(back.Panel.AutoScreenSwitch, 1);
    EXPECT_EQ(back.Panel.ClearAfterSwitch, 1);
    EXPECT_EQ(back.Panel.ControlPort, 1);
    EXPECT_EQ(back.Panel.ReportScreen, 1);
    EXPECT_EQ(back.Panel.SaverScreen, 3);
    EXPECT_EQ(back.Panel.MainScreen, 2);
    EXPECT_EQ(back.CurrentScreenNumber, 5);
    EXPECT_EQ(back.Panel.ControlGroupName, "D");
    EXPECT_EQ(back.Panel.ControlElementName, "D100");
    EXPECT_EQ(back.Panel.EncryptProject, 1);
    // D100 was already in the table, so nothing was added.
    EXPECT_EQ(back.TableExtended, 0);
}

TEST_F(ProjectSections, OlderSettingsRecordsByVersion)
{
    // Byte 7 = 0 meant "show the screen" before version 7; versions before 3
    // have no encrypt byte and versions before 4 no COM1 settings.
    const struct {
        int version;
        std::size_t size;
        int showScreen;
    } cases[] = {{2, 22, 1}, {3, 23, 1}, {6, 31, 1}, {7, 31, 0}, {11, 31, 0}};
    for (const auto& c : cases) {
        CVX50TextDoc d;
        d.ReadingVersion = c.version;
        std::string bytes(c.size, '\0');
        // The word is 5 and the group byte 0xFF; the report-screen flag at byte 12 stays 0.
        bytes[19] = 0x05;
        bytes[21] = static_cast<char>(0xFF);
        ByteReader in(bytes);
        ReadSettingsSection(in, d);
        EXPECT_TRUE(in.AtEnd()) << "version " << c.version;
        EXPECT_EQ(d.Panel.ShowSaverScreen, c.showScreen) << "version " << c.version;
        // Without COM1 bytes the baud defaults to 19200; from version 4 the zero bytes read as 0.
        EXPECT_EQ(d.Com1Port.baud, c.version >= 4 ? 0 : 19200) << "version " << c.version;
    }
}

TEST_F(ProjectSections, ControlRegisterIsCreatedOnlyWhenThePanelUsesIt)
{
    // A 23-byte record, as version 3 uses.
    std::string bytes(23, '\0');
    bytes[12] = 1; // report-screen flag
    bytes[19] = 0x20;
    bytes[21] = 1; // group index
    doc.ReadingVersion = 3;
    doc.TableMissing = 1;
    ByteReader in(bytes);
    ReadSettingsSection(in, doc);
    // Group index 1 puts a placeholder at 0 and makes WORD1.
    ASSERT_EQ(doc.AddressTable.size(), 2u);
    EXPECT_EQ(doc.AddressTable[1].name, "WORD1");
    // Both the register and the word after it are entered, since the panel writes its screen to
    // the element that follows.
    EXPECT_EQ(ElementNames(doc.AddressTable[1]), (std::vector<std::string>{"W20", "W21"}));
    EXPECT_EQ(doc.Panel.ControlElementName, "W20");

    CVX50TextDoc unused;
    unused.ReadingVersion = 3;
    unused.TableMissing = 1;
    bytes[12] = 0;
    ByteReader again(bytes);
    ReadSettingsSection(again, unused);
    // Without the report flag nothing is entered, even though the word and group bytes are set.
    EXPECT_TRUE(unused.AddressTable.empty());
    EXPECT_TRUE(unused.Panel.ControlElementName.empty());

    // A control register at the last word address has no report register
    // after it: no element of a word past 0xFFFF, which no table file holds.
    CVX50TextDoc last;
    last.ReadingVersion = 3;
    last.TableMissing = 1;
    bytes[12] = 1;
    // This sets word 0xFFFF.
    bytes[19] = bytes[20] = static_cast<char>(0xFF);
    ByteReader atEnd(bytes);
    ReadSettingsSection(atEnd, last);
    ASSERT_EQ(last.AddressTable.size(), 2u);
    EXPECT_EQ(ElementNames(last.AddressTable[1]), (std::vector<std::string>{"WFFFF"}));
    AddressTable reread;
    // The table formats and parses back, so it holds no entry past 0xFFFF.
    EXPECT_TRUE(ParseAddressTable(FormatAddressTable({}, "DEV", last.AddressTable), reread));
}

// The panel writes its screen to the element after the control register in
// its group, and the settings record stores the register's word alone, after
// the records that may have entered other words of its stored group: the
// register a repair enters is followed by the next word, and the group the
// repair wrote binds the same register again at the next open.
TEST_F(ProjectSections, RepairedControlRegisterIsFollowedByTheNextWord)
{
    struct Case {
        const char* what;
        // A bit of -1 marks a whole-word element.
        std::vector<std::pair<int, int>> entered; // word, bit of elements entered before the settings
        const char* control;
    };
    const Case cases[] = {
        {"nothing before", {}, "W20"},
        {"the word below", {{0x1F, -1}}, "W20"},
        {"the next word, then the word below", {{0x21, -1}, {0x1F, -1}}, "W20"},
        {"the register, then the word below", {{0x20, -1}, {0x1F, -1}}, "W20"},
        {"the word below, the next word, the register", {{0x1F, -1}, {0x21, -1}, {0x20, -1}}, "W20"},
        {"bit 0 of the register's word, then the register", {{0x20, 0}, {0x20, -1}, {0x1F, -1}}, "B20-0"},
    };
    std::string bytes(23, '\0');
    bytes[12] = 1; // report-screen flag
    bytes[19] = 0x20;
    bytes[21] = 1; // group index
    for (const Case& c : cases) {
        CVX50TextDoc first;
        first.ReadingVersion = 3;
        first.TableMissing = 1;
        StoredAddressReading reading(first);
        // Word entries go in through a word plan; bit entries go in through a section plan in
        // word-bit mode in group 1, before the settings are read.
        for (const auto& [word, bit] : c.entered)
            BindStoredAddress(first,
                bit < 0 ? WordRepairPlan(first, 1, word, 16)
                        : SectionRepairPlan(1, word, bit, "WORD%d", Word16ElementType, WordBitMode, 0, "B%x-%x"),
                RepairWhen::Always, [](CVX50TextDoc&, AddressBinding) {});
        ByteReader in(bytes);
        ReadSettingsSection(in, first);
        reading.Bind();
        // In the last case, bit 0 of word 0x20 was entered before the word itself, and the
        // register resolves to that element, B20-0.
        EXPECT_EQ(first.Panel.ControlElementName, c.control) << c.what;
        // Whatever was entered earlier, the element after the register is at word 0x21.
        EXPECT_EQ(FindFollowingElementAddress(first.AddressTable, first.Panel.ControlGroupName,
                      first.Panel.ControlElementName),
            0x21)
            << c.what;

        // The next open finds the register in the table the first wrote.
        CVX50TextDoc next;
        next.ReadingVersion = 3;
        // The second document has no TableMissing and reads the table the first would write.
        ASSERT_TRUE(ParseAddressTable(FormatAddressTable({}, "DEV", first.AddressTable), next.AddressTable));
        ByteWriter out;
        WriteSettingsSection(out, first);
        ByteReader again(out.Data());
        ReadSettingsSection(again, next);
        EXPECT_EQ(next.Panel.ControlElementName, c.control) << c.what;
        // Reading the settings again adds nothing to that table.
        EXPECT_EQ(next.AddressTable, first.AddressTable) << c.what;
    }
}

TEST_F(ProjectSections, CopyRegisterGroupsRoundTrip)
{
    // D0, D1 and D10 are at words 0, 1 and 0x10.
    doc.AddressTable = {MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D1", 1, 0}, {"D10", 0x10, 0}})};
    CopyRegGroup group;
    group.GroupNumber = 1;
    group.SourceStation = 2;
    group.ElementCount = 3;
    group.SourcePort = 1;
    group.SourceGroupName = "D";
    group.SourceStartElement = "D1";
    group.Targets = {{4, 0, "D10", "D"}, {5, 1, "D0", "D"}};
    doc.CopyRegGroups = {group};
    ByteWriter out;
    WriteCopyRegisterSection(out, doc);
    // Traced: count 1, group number 1, station 2, element count 3, port 1, D1's word as 1, 0,
    // group index 0, two targets. Then 4, 0 with D10's word 0x10, 0 and group 0, and 5, 1 with
    // D0's word 0, 0 and group 0.
    EXPECT_EQ(out.Data(), Bytes({1, 1, 2, 3, 1, 1, 0, 0, 2, 4, 0, 0x10, 0, 0, 5, 1, 0, 0, 0}));

    CVX50TextDoc back;
    back.AddressTable = doc.AddressTable;
    ByteReader in(out.Data());
    // The count byte is read by the caller and passed in, just as ReadSettingsSection returns it.
    ReadCopyRegisterSection(in, back, in.U8());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.CopyRegGroups, doc.CopyRegGroups);
}

TEST_F(ProjectSections, TrailerHoldsItsThreeBytesTwice)
{
    doc.Panel.CommTime = 20;
    doc.Panel.Timeout = 300;
    ByteWriter out;
    WriteTrailerSection(out, doc);
    // CommTime takes one byte and Timeout 300 = 0x012C two bytes high first; the three bytes
    // appear twice, then seven zero bytes.
    EXPECT_EQ(out.Data(), Bytes({20, 0x01, 0x2C, 20, 0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0}));

    CVX50TextDoc back;
    back.ReadingVersion = 11;
    ByteReader in(out.Data());
    ReadTrailerSection(in, back);
    EXPECT_EQ(back.Panel.CommTime, 20);
    EXPECT_EQ(back.Panel.Timeout, 300);
}

// After the copy the trailer keeps the word order of the panel the project
// was read from (0 none, 1 low word first, 2 high word first: any header
// byte 41 but 1 puts the low word first) and whether a read lost the report
// register. Both come back as kept; a file of an earlier build, zeros there,
// was read from no panel.
TEST_F(ProjectSections, TrailerKeepsTheReadPanelsWordOrderAndTheLostReportRegister)
{
    const struct {
        std::optional<int> order;
        int lost;
        std::uint8_t orderByte;
        std::optional<int> orderBack;
    } cases[] = {
        {std::nullopt, 0, 0, std::nullopt},
        {0, 0, 1, 0},
        {1, 0, 2, 1},
        {5, 1, 1, 0},
        {1, 1, 2, 1},
        {std::nullopt, 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.order) + " " + std::to_string(c.lost));
        doc.Panel.CommTime = 20;
        doc.Panel.Timeout = 300;
        doc.ReadPanelHighFront = c.order;
        doc.Panel.ReportRegisterLost = c.lost;
        ByteWriter out;
        WriteTrailerSection(out, doc);
        // Written order byte: nullopt gives 0, 0 gives 1, 1 gives 2, and 5 gives 1 like 0; the
        // lost flag follows it.
        EXPECT_EQ(out.Data(), Bytes({20, 0x01, 0x2C, 20, 0x01, 0x2C, c.orderByte, c.lost, 0, 0, 0, 0, 0}));

        CVX50TextDoc back;
        // These preset values differ from what is expected, so the checks show that the reader
        // overwrites both.
        back.ReadPanelHighFront = 1;
        back.Panel.ReportRegisterLost = 1 - c.lost;
        ByteReader in(out.Data());
        ReadTrailerSection(in, back);
        // Read back, 0 gives nullopt, 1 gives 0 and 2 gives 1; 5 therefore returns as 0.
        EXPECT_EQ(back.ReadPanelHighFront, c.orderBack);
        EXPECT_EQ(back.Panel.ReportRegisterLost, c.lost);
    }
}

// A trailer is taken as written, a time-out of 0 included (a panel read with
// no retries, saved by an earlier build); a zeroed tail of the file, which
// leaves the copy unlike the three bytes or zeroes all three, is refused
// wherever it starts.
TEST_F(ProjectSections, TrailerReadsAsWrittenAndRefusesZeroedTails)
{
    const struct {
        const char* what;
        std::string trailer;
        bool taken;
        int commTime;
        int timeout;
    } cases[] = {
        {"as written", Bytes({20, 0x01, 0x2C, 20, 0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0}), true, 20, 300},
        {"time-out 0", Bytes({20, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true, 20, 0},
        {"communication time 0", Bytes({0, 0x01, 0x2C, 0, 0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0}), true, 0, 300},
        {"zeros from byte 0", std::string(13, '\0'), false, 0, 0},
        {"zeros from byte 1", Bytes({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false, 0, 0},
        {"zeros from byte 3", Bytes({20, 0x01, 0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false, 0, 0},
        {"zeros from byte 5", Bytes({0, 0x01, 0x2C, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}), false, 0, 0},
    };
    for (const auto& c : cases) {
        CVX50TextDoc back;
        ByteReader in(c.trailer);
        if (!c.taken) {
            // "Zeros from byte 0" has a matching copy but three zero bytes; in the other refused
            // cases the copy differs, e.g. byte 5 gives 0, 0x01, 0 against 0, 0x01, 0x2C.
            EXPECT_THROW(ReadTrailerSection(in, back), FormatError) << c.what;
            continue;
        }
        ReadTrailerSection(in, back);
        EXPECT_EQ(back.Panel.CommTime, c.commTime) << c.what;
        EXPECT_EQ(back.Panel.Timeout, c.timeout) << c.what;
        ByteWriter out;
        WriteTrailerSection(out, back);
        // A taken trailer is written again byte for byte.
        EXPECT_EQ(out.Data(), c.trailer) << c.what;
    }
}
