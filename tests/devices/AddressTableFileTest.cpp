/*
 * Tests the address table file format in both directions. FormatAddressTable turns device keys, a
 * device name and an AddressTable into GBK text with CR LF line ends. ParseAddressTable reads such
 * text back. The file wrappers do the same on disk and report failures through the recording user
 * interface. The tests build tables with MakeGroup and NumberedGroup and check exact bytes,
 * write-read-write round trips, refused input (which keeps the groups already completed), and the
 * limits on line length, file size and group count; ReadDeviceKeys reads the key lines of the same
 * text.
 */
#include "devices/AddressTableFile.h"

#include "support/LineBreakVariants.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"

#include "base/GbkText.h"
#include "filesafety/FileIo.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Builds a group of `count` elements named by the group name plus their index, each at the word
// address equal to that index with bit 0; for example ("R", ..., 3) gives R0=0, R1=1 and R2=2. The
// counts reach the entry-line split and the group limit.
ElementGroup NumberedGroup(std::string name, int type, int mode, int count)
{
    ElementGroup g = MakeGroup(name, type, mode);
    for (int i = 0; i < count; ++i)
        g.elements.push_back({name + std::to_string(i), i, 0});
    return g;
}

// Splits only on CR LF and drops the separators, so a lone LF stays inside a line. `start` moves
// past each CR LF, so it equals the size only when the file ends with one; otherwise the trailing
// text is dropped and the expectation reports it.
std::vector<std::string> Lines(const std::string& file)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t crlf; (crlf = file.find("\r\n", start)) != std::string::npos; start = crlf + 2)
        lines.push_back(file.substr(start, crlf - start));
    EXPECT_EQ(start, file.size()) << "file does not end with CR LF";
    return lines;
}

// Each written entry ends with ';', so the semicolons of a line count its entries; an empty entry
// line counts 0.
int CountEntries(const std::string& line)
{
    return static_cast<int>(std::count(line.begin(), line.end(), ';'));
}

// The exact header that FormatAddressTable writes for ModbusKeys and a device name that is not
// built in, ending with the [ADDRESS] line; tests append group blocks to it, and its size marks
// where the groups begin.
const std::string kHeader = "\xB0\xE6\xB1\xBE\xBA\xC5:1;\r\n"
                            "DLLNAME:ModBus Slave.dll;\r\nCANEDIT:1;\r\nCOMMBUFFLTH:30;\r\nHIGHFRONT:0;\r\n[ADDRESS]\r\n";

// Fields in order: DLL name, edit flag, buffer length, word order, which give the DLLNAME,
// COMMBUFFLTH:30 and HIGHFRONT:0 lines of kHeader. CANEDIT:1 there comes from the device name, not
// from the 0 here.
DeviceKeys ModbusKeys()
{
    return {"ModBus Slave.dll", 0, 30, 0};
}

} // namespace

// Covers every mode, an empty group, a placeholder group with an empty name, 101 elements (enough
// to split an entry line), a group whose last MakeGroup value is 2, and names of non-ASCII bytes.
TEST(AddressTableFile, EveryKindOfGroupSurvivesWriteReadWrite)
{
    const AddressTable table = {
        MakeGroup("M", BitElementType, WordBitMode, {{"M0", 0x10, 0}, {"M1", 0x10, 1}, {"M15", 0x11, 15}}),
        MakeGroup("X", BitElementType, SingleWriteMode, {{"X7", 0xABCD, 10}}),
        MakeGroup("Y", BitElementType, CoilOrMultiWriteMode, {{"Y0", 0x20, 0}, {"Y1", 0x21, 0}}),
        MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D9", 0xFFFF, 0}, {"B9-2", 9, 2}}),
        MakeGroup("DD", Word32ElementType, CoilOrMultiWriteMode, {{"DD0", 0, 0}, {"DD2", 2, 0}}, 2),
        NumberedGroup("R", Word16ElementType, CoilOrMultiWriteMode, 101),
        MakeGroup("EMPTY", Word16ElementType, CoilOrMultiWriteMode),
        MakeGroup("", PlaceholderElementType, CoilOrMultiWriteMode),
        MakeGroup("\xBB\xAD\xC3\xE6", BitElementType, WordBitMode, {{"\xCE\xBB" "1", 3, 4}}),
    };
    const std::string written = FormatAddressTable(ModbusKeys(), "ModBus Slave", table);
    ASSERT_TRUE(written.starts_with("\xB0\xE6\xB1\xBE\xBA\xC5:1;\r\n")); // 版本号:1;

    // The stale group checks that parsing replaces the table's contents instead of appending to
    // them.
    AddressTable read = {MakeGroup("stale", 0, 0)};
    ASSERT_TRUE(ParseAddressTable(written, read));
    EXPECT_EQ(read, table);
    // Writing what was read must give the same bytes, not only an equal table.
    EXPECT_EQ(FormatAddressTable(ModbusKeys(), "ModBus Slave", read), written);
}

TEST(AddressTableFile, WritesTheExactLines)
{
    const AddressTable table = {
        MakeGroup("M", BitElementType, WordBitMode, {{"M0", 0x10, 0}, {"M1", 0x10, 1}, {"MF", 0x1A, 15}}),
        MakeGroup("Y", BitElementType, CoilOrMultiWriteMode, {{"Y0", 0x20, 5}}),
        // A word group of mode 2 stores bits in its records: an element's
        // bit other than 0 is written; a coil group's is not.
        MakeGroup("W", Word16ElementType, SingleWriteMode, {{"W0", 0x2F, 3}, {"W1", 0x30, 0}}),
        MakeGroup("E", Word32ElementType, CoilOrMultiWriteMode, {}, 2),
    };
    // A group line holds name, type, mode and MakeGroup's last value (1 unless given). Words are
    // lower-case hex without leading zeros, with bits after a dot. Y0's bit 5 is dropped in the
    // mode-1 group, W0's bit 3 is kept in the mode-2 group, and an empty group still gets its
    // empty entry line.
    EXPECT_EQ(FormatAddressTable(ModbusKeys(), "ModBus Slave", table),
              kHeader
                  + "LIST:M;0;0;1;\r\nM0=10.0;M1=10.1;MF=1a.f;\r\nEND:\r\n"
                    "LIST:Y;0;1;1;\r\nY0=20;\r\nEND:\r\n"
                    "LIST:W;16;2;1;\r\nW0=2f.3;W1=30;\r\nEND:\r\n"
                    "LIST:E;32;1;2;\r\n\r\nEND:\r\n");
    // An empty table writes the header and no group blocks.
    EXPECT_EQ(FormatAddressTable(ModbusKeys(), "ModBus Slave", {}), kHeader);
}

TEST(AddressTableFile, SplitsEntryLinesAfterEveryHundredEntries)
{
    struct Case {
        int count;
        std::vector<int> entriesPerLine; // the entry lines between LIST: and END:
    };
    // The first entry line holds up to 101 entries and each later one up to 100, and a final line
    // is always written even when empty. For 250 entries: 101, 100 and 49.
    const Case cases[] = {
        {0, {0}}, {1, {1}}, {100, {100}}, {101, {101, 0}}, {102, {101, 1}}, {201, {101, 100, 0}}, {250, {101, 100, 49}},
    };
    for (const auto& c : cases) {
        const auto lines = Lines(FormatAddressTable(ModbusKeys(), "X", {NumberedGroup("G", 16, 1, c.count)}));
        // Six header lines, the LIST line, the entry lines and END:, so entry lines start at index
        // 7; for 250 entries that is 6 + 1 + 3 + 1 = 11 lines.
        ASSERT_EQ(lines.size(), 6 + 1 + c.entriesPerLine.size() + 1) << c.count;
        EXPECT_EQ(lines.back(), "END:");
        for (std::size_t i = 0; i < c.entriesPerLine.size(); ++i)
            EXPECT_EQ(CountEntries(lines[7 + i]), c.entriesPerLine[i]) << c.count << " line " << i;
    }
}

// CANEDIT is 0 only for names that IsBuiltInDeviceName accepts, whatever keys.canEdit holds, and
// the match is case-sensitive: "pn07" gets 1.
TEST(AddressTableFile, CanEditFollowsTheDeviceNameNotTheKeys)
{
    DeviceKeys keys = ModbusKeys();
    keys.canEdit = 1;
    EXPECT_EQ(Lines(FormatAddressTable(keys, "PN07", {}))[2], "CANEDIT:0;");
    keys.canEdit = 0;
    EXPECT_EQ(Lines(FormatAddressTable(keys, "MyPlc", {}))[2], "CANEDIT:1;");
    EXPECT_EQ(Lines(FormatAddressTable(keys, "pn07", {}))[2], "CANEDIT:1;");
    for (const char* name : {"PN07", "QM4", "QM4ModBus", "QM4V3", "QM4V3ModBus", "CT200", "CT100", "DA14", "DB2400",
                             "DB2300", "DB2200", "SRVA001", "DA15", "DA13", "DB2100", "DA12", "DA11"})
        EXPECT_TRUE(IsBuiltInDeviceName(name)) << name;
    EXPECT_FALSE(IsBuiltInDeviceName("DB2500"));
    EXPECT_FALSE(IsBuiltInDeviceName("ModBus Slave"));
}

TEST(AddressTableFile, ReadsWhatOtherEditorsMayLeave)
{
    // An entry split over two lines, spaces around names and values, upper
    // case bits, leading white space, LF-only line ends, lines before
    // "[ADDRESS]" that look like groups, and a bit part in a mode-1 group.
    const std::string file = "LIST:EARLY;0;0;1;\r\nA=1;\r\nEND:\r\n"
                             "[ADDRESS]\n"
                             "   LIST: M ;0;2;1;\r\n"
                             "A0=1.0;  B  =\r\n"
                             "20.3;C=21.F;\r\n"
                             "\t A =  1f ;D=.A;E=;\r\n"
                             "END:\n"
                             "LIST:Y;0;1;1;\r\nY0=7.3;\r\nEND:\r\n";
    // Expected: lines before [ADDRESS] are ignored, " M " is trimmed to M, B's value joined across
    // the line break reads 20.3, upper-case F is 15, "D=.A" gives word 0 and bit 10, "E=" gives
    // 0.0, the repeated name A is kept twice, and the mode-1 group still keeps bit 3.
    AddressTable table;
    ASSERT_TRUE(ParseAddressTable(file, table));
    const AddressTable expected = {
        MakeGroup("M", 0, 2, {{"A0", 1, 0}, {"B", 0x20, 3}, {"C", 0x21, 15}, {"A", 0x1F, 0}, {"D", 0, 10}, {"E", 0, 0}}),
        MakeGroup("Y", 0, 1, {{"Y0", 7, 3}}),
    };
    EXPECT_EQ(table, expected);
}

TEST(AddressTableFile, SecondGroupLineRenamesAnOpenBlock)
{
    // A second LIST line before END: gives the open group the new name, type and mode; the
    // elements read so far stay in it and later ones are added.
    AddressTable table;
    ASSERT_TRUE(ParseAddressTable("[ADDRESS]\r\nLIST:A;0;0;1;\r\nA0=1.2;\r\nLIST:B;16;1;1;\r\nB0=5;\r\nEND:\r\n", table));
    EXPECT_EQ(table, (AddressTable{MakeGroup("B", 16, 1, {{"A0", 1, 2}, {"B0", 5, 0}})}));
}

TEST(AddressTableFile, RefusesMalformedTextKeepingCompletedGroups)
{
    // Each case adds a broken group after a complete one. The parse must fail, yet the table must
    // still hold the OK group alone.
    const std::string good = "[ADDRESS]\r\nLIST:OK;16;1;1;\r\nK0=1;\r\nEND:\r\n";
    // 5 + 65530 = 65535 characters before the CR LF, which is refused; the longest line accepted
    // below has 5 + 65528 = 65533.
    const std::string longLine = "K0=1;" + std::string(65535 - 5, ' ');
    struct Case {
        const char* what;
        std::string tail;
    };
    const Case cases[] = {
        {"word not hexadecimal", "LIST:G;16;1;1;\r\nA=1G;\r\nEND:\r\n"},
        {"word above FFFF", "LIST:G;16;1;1;\r\nA=10000;\r\nEND:\r\n"},
        {"word of eight F digits", "LIST:G;16;1;1;\r\nA=FFFFFFFF;\r\nEND:\r\n"},
        {"word of nine digits", "LIST:G;16;1;1;\r\nA=100000000;\r\nEND:\r\n"},
        {"bit of nine digits", "LIST:G;0;0;1;\r\nA=1.10000000F;\r\nEND:\r\n"},
        {"bit not hexadecimal", "LIST:G;0;0;1;\r\nA=1.x;\r\nEND:\r\n"},
        {"bit above 15", "LIST:G;0;0;1;\r\nA=1.10;\r\nEND:\r\n"},
        {"line past the length limit", "LIST:G;16;1;1;\r\n" + longLine + "\r\nEND:\r\n"},
        {"missing END: at the end", "LIST:G;16;1;1;\r\nA=1;\r\n"},
        {"truncated inside an entry", "LIST:G;16;1;1;\r\nA=1;B=2"},
        {"truncated inside the group line", "LIST:G;16;"},
        {"group line with three fields", "LIST:G;16;1;\r\nA=1;\r\nEND:\r\n"},
        {"entry without =", "LIST:G;16;1;1;\r\nA=1;B;\r\nEND:\r\n"},
        {"empty entry", "LIST:G;16;1;1;\r\nA=1;;B=2;\r\nEND:\r\n"},
        {"entry line without ;", "LIST:G;16;1;1;\r\nA=1\r\nEND:\r\n"},
        {"text carried into END:", "LIST:G;16;1;1;\r\nA=1;B=\r\nEND:\r\n"},
        {"text carried into LIST:", "LIST:G;16;1;1;\r\nA=1;B=\r\nLIST:H;16;1;1;\r\nEND:\r\n"},
    };
    for (const auto& c : cases) {
        AddressTable table;
        EXPECT_FALSE(ParseAddressTable(good + c.tail, table)) << c.what;
        EXPECT_EQ(table, (AddressTable{MakeGroup("OK", 16, 1, {{"K0", 1, 0}})})) << c.what;
    }
    // Leading zeros do not count as digits.
    AddressTable table;
    // Twelve word digits and nine bit digits, all but the last few leading zeros: only significant
    // digits count, whereas "10000000F" has nine significant digits and is refused.
    EXPECT_TRUE(ParseAddressTable("[ADDRESS]\r\nLIST:G;0;0;1;\r\nA=000000000012.00000000F;\r\nEND:\r\n", table));
    EXPECT_EQ(table, (AddressTable{MakeGroup("G", 0, 0, {{"A", 0x12, 15}})}));
    // The longest line allowed still reads.
    EXPECT_TRUE(ParseAddressTable(good + "LIST:G;16;1;1;\r\nK0=1;" + std::string(65534 - 6, ' ') + "\r\nEND:\r\n", table));
}

// An entry whose name is empty or white space only, also one that a line
// break inside a group line leaves at the start of a line, reads as an
// element without a name in its place, and is written back as one.
TEST(AddressTableFile, EntriesWithoutANameKeepTheirPlaces)
{
    // Each case is read, checked as writable, written, and read again; the second read must equal
    // the first.
    const struct {
        const char* what;
        std::string text;
        AddressTable read;
    } cases[] = {
        {"between two entries", "LIST:G;16;1;1;\r\nA=1;=2;B=3;\r\nEND:\r\n",
            {MakeGroup("G", 16, 1, {{"A", 1, 0}, {"", 2, 0}, {"B", 3, 0}})}},
        {"named by white space", "LIST:G;16;1;1;\r\n \t=2;A=1;\r\nEND:\r\n",
            {MakeGroup("G", 16, 1, {{"", 2, 0}, {"A", 1, 0}})}},
        {"a line that starts with =", "LIST:G;0;0;\r;1G0\n=1.2;\r\nEND:\r\n",
            {MakeGroup("G", 0, 0, {{"", 1, 2}}, 0)}},
        {"without a word", "LIST:G;0;0;1;\r\n=;=.3;\r\nEND:\r\n", {MakeGroup("G", 0, 0, {{"", 0, 0}, {"", 0, 3}})}},
    };
    for (const auto& c : cases) {
        AddressTable table;
        ASSERT_TRUE(ParseAddressTable(kHeader + c.text, table)) << c.what;
        EXPECT_EQ(table, c.read) << c.what;
        EXPECT_TRUE(IsWritableAddressTable(table)) << c.what;
        const std::string written = FormatAddressTable(ModbusKeys(), "T", table);
        AddressTable again;
        ASSERT_TRUE(ParseAddressTable(written, again)) << c.what;
        EXPECT_EQ(again, table) << c.what;
    }
}

// A line break inside a group line or an entry line, or in place of a name,
// either makes the reader refuse the file or reads as a table which written
// reads as the same table and writes the same bytes again.
TEST(AddressTableFile, LineBreaksInsideLinesAreRefusedOrReadBackTheSame)
{
    const AddressTable table = {
        MakeGroup("M", BitElementType, WordBitMode, {{"M0", 1, 2}, {"M1", 0x1F, 3}}),
        MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0x20, 0}}),
    };
    const std::string file = FormatAddressTable(ModbusKeys(), "T", table);
    // Each variant of the written file that LineBreakVariants makes, given where the header ends.
    for (const std::string& variant : LineBreakVariants(file, kHeader.size())) {
        AddressTable read;
        // A refused variant is acceptable; only an accepted one must be stable.
        if (!ParseAddressTable(variant, read))
            continue;
        // The printed variant, so a failure shows which line break caused it.
        const std::string shown = ::testing::PrintToString(variant);
        const std::string written = FormatAddressTable(ModbusKeys(), "T", read);
        AddressTable again;
        ASSERT_TRUE(ParseAddressTable(written, again)) << shown;
        EXPECT_EQ(again, read) << shown;
        // Writing the table read back from a variant must give the same bytes a second time.
        EXPECT_EQ(FormatAddressTable(ModbusKeys(), "T", again), written) << shown;
    }
}

TEST(AddressTableFile, FileWithoutAddressPartIsRefusedAndEmptiesTheTable)
{
    // Without an [ADDRESS] part the parse fails and clears the old group; the header alone parses
    // as an empty table.
    AddressTable table = {MakeGroup("OLD", 0, 0)};
    EXPECT_FALSE(ParseAddressTable("DLLNAME:a.dll;\r\nCANEDIT:1;\r\n", table));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(ParseAddressTable(kHeader, table));
    EXPECT_TRUE(table.empty());
}

TEST(AddressTableFile, FileWrappersShowTheirMessages)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/TCommunication.add";
    RecordingUserInterface ui;
    const AddressTable table = {MakeGroup("G", 16, 2, {{"D0", 0x40, 0}})};

    AddressTable kept = {MakeGroup("KEEP", 0, 0)};
    // A missing file fails with message 61252 and leaves the table as it was.
    EXPECT_FALSE(ReadAddressTableFile(path, kept));
    EXPECT_EQ(kept, (AddressTable{MakeGroup("KEEP", 0, 0)}));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61252});

    ASSERT_TRUE(WriteAddressTableFile(path, ModbusKeys(), "T", table));
    AddressTable read;
    ASSERT_TRUE(ReadAddressTableFile(path, read));
    EXPECT_EQ(read, table);
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61252});

    // A missing folder is made; a file in the folder's place fails.
    EXPECT_TRUE(WriteAddressTableFile(dir.path().toStdString() + "/Device/TCommunication.add", ModbusKeys(), "T", table));
    // The parent of this path is a regular file, so the write fails and adds message 61250.
    EXPECT_FALSE(WriteAddressTableFile(path + "/TCommunication.add", ModbusKeys(), "T", table));
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{61252, 61250}));

    ASSERT_TRUE(WriteFileAtomically(path, kHeader + "LIST:G;16;1;1;\r\nA=1G;\r\nEND:\r\n"));
    // Unlike a missing file, a file that fails to parse empties the table, and it adds 61250
    // again.
    EXPECT_FALSE(ReadAddressTableFile(path, read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(ui.MessageIds(), (std::vector<int>{61252, 61250, 61250}));
}

// A file larger than any table is refused with its message, unread.
TEST(AddressTableFile, FileLargerThanAnyTableIsRefused)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/TCommunication.add";
    // 1ull << 30 = 1073741824 bytes, made sparse so the test writes no data. Reading fails with
    // FileTooLargeText as the only message and keeps the table; ReadDeviceKeysFile gives no value
    // for it either.
    ASSERT_TRUE(MakeSparseFile(path, 1ull << 30));
    RecordingUserInterface ui;
    AddressTable kept = {MakeGroup("KEEP", 0, 0)};
    EXPECT_FALSE(ReadAddressTableFile(path, kept));
    EXPECT_EQ(kept, (AddressTable{MakeGroup("KEEP", 0, 0)}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, FileTooLargeText(path));
    DeviceKeys keys;
    EXPECT_FALSE(ReadDeviceKeysFile(path, keys).has_value());
}

// A stored address names its group in one byte, 0xFF meaning no group: a
// table of more groups would bind addresses to the wrong group.
TEST(AddressTableFile, MoreGroupsThanAByteCanNameAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    // The path has non-ASCII characters because the message quotes the path.
    const std::string path = dir.path().toStdString() + "/设备Communication.add";
    RecordingUserInterface ui;
    // 255 groups, then 256 and 300, on either side of kMaxAddressGroups.
    for (const std::size_t count : {std::size_t{255}, std::size_t{256}, std::size_t{300}}) {
        AddressTable table;
        for (std::size_t g = 0; g < count; ++g)
            table.push_back(NumberedGroup("G" + std::to_string(g), Word16ElementType, WordBitMode, 1));
        ASSERT_TRUE(WriteFileAtomically(path, FormatAddressTable(ModbusKeys(), "T", table)));
        const bool fits = count <= kMaxAddressGroups;

        AddressTable read;
        // The byte reader tells a table with too many groups apart from a sound one.
        EXPECT_EQ(ReadAddressTableBytes(*ReadTestFile(path), read),
                  fits ? TableReading::Sound : TableReading::TooManyGroups) << count;
        ui.messages.clear();
        EXPECT_EQ(ReadAddressTableFile(path, read), fits) << count;
        if (fits) {
            EXPECT_EQ(read, table);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            // The file wrapper fails but keeps the first kMaxAddressGroups groups, and shows one
            // message with string id 0 whose text is composed with the path.
            EXPECT_EQ(read.size(), kMaxAddressGroups);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].stringId, 0);
            EXPECT_EQ(Utf8FromGbk(ui.messages[0].gbkText), "地址表文件" + path + "的元件组超过255个!");
        }
    }
}

TEST(AddressTableFile, NamesTheFormatCannotCarryAreNotWritten)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/TCommunication.add";
    RecordingUserInterface ui;
    // Respectively: ';' in a group name, '=' in an element name, ';' in an element name, a leading
    // space the reader would trim, a name starting with END:, and CR LF in a group name.
    for (const auto& bad : {MakeGroup("A;B", 16, 1), MakeGroup("G", 16, 1, {{"A=B", 1, 0}}),
                            MakeGroup("G", 16, 1, {{"A;", 1, 0}}), MakeGroup("G", 16, 1, {{" A", 1, 0}}),
                            MakeGroup("G", 16, 1, {{"END:1", 1, 0}}), MakeGroup("G\r\n", 16, 1)}) {
        EXPECT_FALSE(IsWritableAddressTable({bad})) << bad.name;
        EXPECT_FALSE(WriteAddressTableFile(path, ModbusKeys(), "T", {bad}));
    }
    // A refused write creates no file at all.
    EXPECT_FALSE(ReadTestFile(path).has_value());
    // An empty-named placeholder group and an element without a name are writable.
    EXPECT_TRUE(IsWritableAddressTable({MakeGroup("", PlaceholderElementType, 1), MakeGroup("G", 0, 0, {{"", 1, 0}})}));
}

// The poll plan computes its merge limit from the buffer length: a length
// from a file stays within what the device dialog accepts.
TEST(DeviceKeys, BufferLengthStaysWithinTheDialogsRange)
{
    // Values above 65535, including the ones that do not fit in 32 bits, become 65535; values
    // below 8, zero and negatives included, become 8.
    const std::pair<const char*, int> cases[] = {
        {"536870919", 65535}, {"4294967295", 65535}, {"65536", 65535}, {"65535", 65535},
        {"8", 8}, {"7", 8}, {"0", 8}, {"-2147483648", 8}, {"30", 30},
    };
    for (const auto& [text, length] : cases) {
        DeviceKeys keys;
        ReadDeviceKeys(std::string("DLLNAME:ModBus Slave.dll;\r\nCOMMBUFFLTH:") + text + ";\r\n", keys);
        EXPECT_EQ(keys.commBuffLength, length) << text;
    }
}

TEST(DeviceKeys, KeyLinesAnywhereLaterWinsMissingKeepValue)
{
    DeviceKeys keys{"old.dll", 7, 99, 5};
    // The later DLLNAME wins, key lines after [ADDRESS] are still read, leading white space and a
    // space after the colon are accepted, "-1x" reads as -1, text after ';' is ignored, and the
    // missing CANEDIT keeps 7.
    EXPECT_TRUE(ReadDeviceKeys("  DLLNAME:first.dll;\r\n[ADDRESS]\r\nCOMMBUFFLTH: 256;\r\n"
                               "\tHIGHFRONT:-1x;\r\nDLLNAME:Mod Bus.dll;junk\r\n",
                               keys));
    EXPECT_EQ(keys.dllName, "Mod Bus.dll");
    EXPECT_EQ(keys.canEdit, 7);
    EXPECT_EQ(keys.commBuffLength, 256);
    EXPECT_EQ(keys.highFront, -1);

    DeviceKeys empty;
    // A DLLNAME line without ';' is not taken and the call returns false; CANEDIT:abc leaves 0;
    // the overlong buffer length becomes 65535.
    EXPECT_FALSE(ReadDeviceKeys("DLLNAME:no semicolon\r\nCANEDIT:abc;\r\nCOMMBUFFLTH:99999999999;\r\n", empty));
    EXPECT_EQ(empty.dllName, "");
    EXPECT_EQ(empty.canEdit, 0);
    EXPECT_EQ(empty.commBuffLength, 65535);
    EXPECT_FALSE(ReadDeviceKeys("CANEDIT:1;\r\n[ADDRESS]\r\n", empty));

    DeviceKeys untouched{"x.dll", 1, 2, 3};
    // A file that cannot be opened gives no value and changes no key.
    EXPECT_FALSE(ReadDeviceKeysFile("/nonexistent/folder/XCommunication.add", untouched).has_value());
    EXPECT_EQ(untouched.dllName, "x.dll");
}
