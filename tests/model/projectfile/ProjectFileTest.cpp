#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "base/ShortText.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/ScreenRing.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CPictureElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/elements/ElementFactory.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "model/projectfile/ProjectSections.h"
#include "StringIds.h"
#include "support/AlarmFixtures.h"
#include "support/FileSizeLimit.h"
#include "support/LineBreakVariants.h"
#include "support/LoggedWarnings.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

AddressTable SampleTable()
{
    return {MakeGroup("M", BitElementType, WordBitMode, {{"M0", 0x10, 0}, {"M1", 0x10, 1}, {"M2", 0x10, 2}, {"M3", 0x10, 3}}),
            MakeGroup("X", BitElementType, CoilOrMultiWriteMode, {{"X0", 0, 0}, {"X1", 1, 0}}),
            MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D1", 1, 0}, {"D10", 0x10, 0}}),
            MakeGroup("DW", Word32ElementType, CoilOrMultiWriteMode, {{"DW0", 0, 0}, {"DW2", 2, 0}}, 2)};
}

template <class Element>
std::shared_ptr<Element> Placed(Element* raw, int x, int y, int number)
{
    std::shared_ptr<Element> element(raw);
    element->SetPosition(x, y);
    element->SetSize(16, 16);
    element->Number = static_cast<std::uint16_t>(number);
    return element;
}

ScreenRecord Screen(int number, std::string description, int up, int down, ElementList elements)
{
    ScreenRecord s;
    s.Number = number;
    s.Description = std::move(description);
    s.UpKeyScreen = up;
    s.DownKeyScreen = down;
    s.Elements = std::move(elements);
    return s;
}

// A project with three screens (the last numbered below the second), every
// element kind and sub-kind, and every project-wide section filled.
void FillProject(CVX50TextDoc& doc, const std::string& device)
{
    doc.DeviceName = device;
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 1;
    doc.CommBufferLength = 60;
    doc.AddressTable = SampleTable();

    auto key = Placed(new CFuncKeyElement, 0, 0, 1);
    key->SetAction(1);
    key->WordSize = 16;
    key->GroupName = "D";
    key->ElementName = "D10";
    key->TypeText = GbkFromUtf8("16位字元件");
    key->SetPasswordProtected(1);
    key->PasswordLevel = 1;
    auto lamp = Placed(new CLampElement, 20, 0, 2);
    lamp->GroupName = "M";
    lamp->ElementName = "M2";
    lamp->TypeText = GbkFromUtf8("位元件");
    auto reg = Placed(new CRegisterElement, 40, 0, 1);
    reg->GroupName = "DW";
    reg->ElementName = "DW2";
    reg->WordSize = 32;
    auto staticText = Placed(new CTextElement(0), 0, 20, 1);
    staticText->SetText(GbkFromUtf8("温度"));
    auto dynamicText = Placed(new CTextElement(1), 0, 40, 1);
    dynamicText->GroupName = "X";
    dynamicText->ElementName = "X1";
    dynamicText->WordSize = 0;
    dynamicText->AddState(GbkFromUtf8("停止"), "0");
    dynamicText->AddState("run", "1");
    auto bar = Placed(new CGraphElement(0), 60, 0, 1);
    bar->GroupName = "D";
    bar->ElementName = "D1";
    auto curve = Placed(new CGraphElement(1), 80, 0, 1);
    curve->GroupName = "D";
    curve->ElementName = "D0";
    auto picture = Placed(new CPictureElement, 100, 20, 1);
    auto lamp3 = Placed(new CLampElement, 0, 0, 1);
    lamp3->GroupName = "X";
    lamp3->ElementName = "X0";

    doc.Screens = {Screen(1, GbkFromUtf8("主画面"), 3, 7, {{KindFuncKey, key}, {KindLamp, lamp}, {KindRegister, reg}}),
                   Screen(7, "", 3, 1,
                          {{KindText, staticText}, {KindText, dynamicText}, {KindGraph, bar}, {KindGraph, curve},
                           {KindPicture, picture}}),
                   Screen(3, "three", 1, 7, {{KindLamp, lamp3}})};
    doc.Screens[1].Port = 1;
    doc.CurrentScreenNumber = 7;
    doc.WorkingElements = doc.Screens[1].Elements;

    AlarmSegment segment;
    segment.Station = "2";
    segment.Port = "0";
    segment.GroupName = "M";
    segment.StartIndex = "1";
    segment.Number = 1;
    segment.Entries = {{"M1", GbkFromUtf8("过热")}, {"M2", "low"}, {}};
    doc.AlarmSegments = {segment};
    GlobalButton button;
    button.GroupName = "X";
    button.ElementName = "X0";
    button.TypeText = GbkFromUtf8("位元件");
    button.KeyCode = 22;
    GlobalButton word = button;
    word.Function = 3 << 2;
    word.GroupName = "D";
    word.ElementName = "D1";
    word.ElementType = 16;
    word.TypeText = GbkFromUtf8("16位字元件");
    word.Step = 2;
    word.Limit = 100;
    doc.GlobalButtons = {button, word};
    doc.SelectedGlobalButton = 1;
    doc.PasswordTable = {{0, 1, "0001"}, {1, 2, "5917"}};
    doc.HighestPasswordLevel = 2;
    doc.Panel.MainScreen = 7;
    doc.Panel.ScreenSaverIndex = 3;
    doc.Panel.ShowSaverScreen = 1;
    doc.Panel.SaverScreen = 3;
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ControlGroupName = "D";
    doc.Panel.ControlElementName = "D0";
    doc.Com1Port.baud = 38400;
    CopyRegGroup copy;
    copy.SourceGroupName = "D";
    copy.SourceStartElement = "D0";
    copy.ElementCount = 2;
    copy.Targets = {{3, 1, "D10", "D"}};
    doc.CopyRegGroups = {copy};
    doc.Panel.CommTime = 30;
    doc.Panel.Timeout = 500;
}

class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetProgramFolder(m_folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
    }

    std::string PathOf(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }

    static void WriteTable(const CVX50TextDoc& doc)
    {
        ASSERT_TRUE(WriteAddressTableFile(DeviceTablePath(doc.DeviceName),
                                          {doc.ProtocolLibraryName, doc.TableEditable, doc.CommBufferLength,
                                           doc.HighFront},
                                          doc.DeviceName, doc.AddressTable));
    }

    // Saves a filled project and returns the file's bytes.
    std::string SavedProject(const std::string& device)
    {
        CVX50TextDoc doc;
        FillProject(doc, device);
        WriteTable(doc);
        const std::string path = PathOf("first.opf");
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        return ReadTestFile(path).value_or("");
    }

    // Saves a project of one screen with two elements, of a user-defined
    // device with a table of one group, and returns the file's bytes.
    std::string SavedSmallProject()
    {
        CVX50TextDoc small;
        small.DeviceName = "SMALL";
        small.ProtocolLibraryName = "ModBus Slave.dll";
        small.AddressTable = {MakeGroup("M", BitElementType, WordBitMode, {{"M0", 1, 2}})};
        WriteTable(small);
        auto lamp = Placed(new CLampElement, 1, 1, 1);
        lamp->GroupName = "M";
        lamp->ElementName = "M0";
        auto text = Placed(new CTextElement(1), 1, 20, 1);
        text->AddState("a", "0");
        small.Screens[0].Elements = {{KindLamp, lamp}, {KindText, text}};
        small.WorkingElements = small.Screens[0].Elements;
        EXPECT_TRUE(SaveProjectFile(small, PathOf("small.opf"), true));
        return ReadTestFile(PathOf("small.opf")).value_or("");
    }

    RecordingUserInterface ui;
    QTemporaryDir m_folder;
};

// The bytes of a project of one empty screen around `screens`, as a fresh
// document's writers produce them.
std::string FileAround(std::string_view device, int screenCount, std::string_view deviceTail, std::string_view screens)
{
    CVX50TextDoc doc;
    ByteWriter out;
    WriteProjectHeader(out);
    out.U8(1);
    out.U16Le(static_cast<std::uint16_t>(screenCount));
    out.U8(3);
    WriteShortText(out, device);
    out.Bytes(deviceTail);
    out.Bytes(screens);
    WriteProjectWideSections(out, doc);
    return out.Take();
}

std::string EmptyScreenOne(int elementCount = 0)
{
    ByteWriter out;
    out.U16Be(0);
    out.U8(0);
    out.U16Le(1);
    out.U16Le(1);
    out.U16Le(1);
    out.U8(static_cast<std::uint8_t>(elementCount));
    out.U8(0);
    return out.Take();
}

} // namespace

TEST_F(ProjectFile, SaveOpenSaveGivesTheSameBytes)
{
    const std::string first = SavedProject("MYDEV");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61249});

    CVX50TextDoc loaded;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(loaded, PathOf("first.opf"), display));
    EXPECT_TRUE(display);
    ASSERT_EQ(loaded.Screens.size(), 3u);
    EXPECT_EQ(loaded.Screens[2].Number, 3);
    EXPECT_TRUE(std::find(ui.calls.begin(), ui.calls.end(), "RebuildProjectTree") != ui.calls.end());
    EXPECT_EQ(loaded.Screens[1].Elements.size(), 5u);
    EXPECT_EQ(loaded.CurrentScreenNumber, 7);
    EXPECT_EQ(loaded.WorkingElements.size(), 5u);
    EXPECT_EQ(loaded.AlarmBlocks.size(), 1u);
    EXPECT_EQ(loaded.TableExtended, 0);
    EXPECT_EQ(loaded.Register32Interval, 2);
    EXPECT_EQ(loaded.UndoHistory.size(), 1u);

    ASSERT_TRUE(SaveProjectFile(loaded, PathOf("second.opf"), display));
    EXPECT_EQ(ReadTestFile(PathOf("second.opf")).value_or(""), first);
}

// A file saved by an earlier build (the filled project above, with its device
// table embedded) opens on a program folder without that device and saves
// to the same bytes.
TEST_F(ProjectFile, FileSavedByAnEarlierBuildSavesToTheSameBytes)
{
    const std::optional<std::string> earlier =
        ReadTestFile(SourceDir() + "/tests/model/projectfile/fixtures/filled-v11.opf");
    ASSERT_TRUE(earlier);
    ASSERT_TRUE(WriteFileAtomically(PathOf("earlier.opf"), *earlier));

    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(doc, PathOf("earlier.opf"), display));
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("again.opf"), display));
    EXPECT_EQ(ReadTestFile(PathOf("again.opf")).value_or(""), *earlier);
}

// A new project as its file keeps it: one screen "画面1" linked to itself, the
// default ports and panel settings, and the device keys of no device.
TEST_F(ProjectFile, NewProjectSavesAsItAlwaysHas)
{
    CVX50TextDoc doc;
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("new.opf"), true));
    EXPECT_EQ(ReadTestFile(PathOf("new.opf")),
        ReadTestFile(SourceDir() + "/tests/model/projectfile/fixtures/new-project.opf"));
}

TEST_F(ProjectFile, HeaderAndFlagsByte)
{
    const std::string bytes = SavedProject("MYDEV");
    EXPECT_EQ(bytes.substr(0, 3), "\x02" "11");
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x81); // display setting, 32-bit interval 2
    EXPECT_EQ(bytes.substr(4, 3), std::string("\x03\x00\x06", 3));

    // The interval of the table's last 32-bit group, whichever groups the
    // records name; none for a table without one.
    AddressTable table = SampleTable();
    EXPECT_EQ(DisplayFlagsByte(false, table), 0x80);
    table.push_back(MakeGroup("DW1", Word32ElementType, 1));
    table.push_back(MakeGroup("R", Word16ElementType, 1));
    EXPECT_EQ(DisplayFlagsByte(false, table), 0x00);
    EXPECT_EQ(DisplayFlagsByte(true, {}), 0x01);
    EXPECT_EQ(DisplayFlagsByte(false, {}, false), 0x02);

    // A cleared display setting travels back to the canvas.
    std::string cleared = bytes;
    cleared[3] = 0x00;
    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, cleared, display));
    EXPECT_FALSE(display);
    EXPECT_EQ(doc.Register32Interval, 1);
}

// Records, for each refresh of the windows, what the open project held when
// it ran.
struct RefreshWitness : RecordingUserInterface {
    explicit RefreshWitness(const CVX50TextDoc& open) : doc(open) {}
    void DeviceLoaded() override { seen.push_back("DeviceLoaded " + doc.DeviceName); }
    void ResetAddressLists(int tool, int width) override
    {
        seen.push_back("ResetAddressLists " + std::to_string(tool) + " " + std::to_string(width) + " of "
                       + std::to_string(doc.AddressTable.size()) + " groups");
    }
    void PasswordLevelsChanged() override
    {
        seen.push_back("PasswordLevelsChanged " + std::to_string(doc.HighestPasswordLevel));
    }
    void RebuildProjectTree() override { seen.push_back("RebuildProjectTree " + std::to_string(doc.Screens.size())); }

    const CVX50TextDoc& doc;
    std::vector<std::string> seen;
};

// The windows show the open project until the project read replaces it:
// reading refreshes them afterwards, each once whatever the number of
// elements (two lamps and a key here); no element goes through its page.
TEST_F(ProjectFile, ReadingRefreshesTheWindowsOnceForTheProjectRead)
{
    const std::string saved = SavedProject("MYDEV");
    CVX50TextDoc doc;
    RefreshWitness witness(doc);
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, saved, display));
    EXPECT_EQ(witness.seen, (std::vector<std::string>{"DeviceLoaded MYDEV", "ResetAddressLists 2 16 of 4 groups",
                                "PasswordLevelsChanged 2", "RebuildProjectTree 3"}));
    EXPECT_EQ(std::count(witness.calls.begin(), witness.calls.end(), "RefreshElementList 1"), 1);
}

// Without the protocol library element records keep plain numbers, no
// names; the file says so, so that a program that has just started (whose
// projects use the library) reads them as numbers too. The lamps keep their
// numbers and stay without names, the registers keep their group (all their
// panel records name), nothing enters the device's table, and the project
// saves back to the same bytes.
TEST_F(ProjectFile, PlainAddressesReadBackAsNumbersInAnyRun)
{
    CVX50TextDoc doc;
    FillProject(doc, "MYDEV");
    WriteTable(doc);
    doc.UseProtocolLibrary = 0;
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("plain.opf"), true));
    const std::optional<std::string> table = ReadTestFile(DeviceTablePath("MYDEV"));

    CVX50TextDoc loaded;
    ASSERT_EQ(loaded.UseProtocolLibrary, 1);
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(loaded, PathOf("plain.opf"), display));
    EXPECT_EQ(loaded.UseProtocolLibrary, 0);
    EXPECT_EQ(ReadTestFile(DeviceTablePath("MYDEV")), table);
    int lamps = 0;
    for (const ScreenRecord& screen : loaded.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (const auto* lamp = dynamic_cast<const CLampElement*>(ref.element.get())) {
                ++lamps;
                EXPECT_TRUE(lamp->GroupName.empty());
                EXPECT_TRUE(lamp->ElementName.empty());
            } else if (const auto* reg = dynamic_cast<const CRegisterElement*>(ref.element.get())) {
                EXPECT_EQ(reg->GroupName, "DW");
            }
    EXPECT_EQ(lamps, 2);

    ASSERT_TRUE(SaveProjectFile(loaded, PathOf("again.opf"), display));
    EXPECT_EQ(ReadTestFile(PathOf("again.opf")), ReadTestFile(PathOf("plain.opf")));

    // A file of the library's codes opened next, over the plain project, is
    // read as codes.
    doc.UseProtocolLibrary = 1;
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("coded.opf"), true));
    ASSERT_TRUE(OpenProjectFile(loaded, PathOf("coded.opf"), display));
    EXPECT_EQ(loaded.UseProtocolLibrary, 1);
    EXPECT_EQ(static_cast<const CLampElement&>(*loaded.Screens[0].Elements[1].element).ElementName, "M2");
    EXPECT_EQ(ReadTestFile(DeviceTablePath("MYDEV")), table);
}

// A project of every element kind with plain address numbers (as a read
// without the protocol library gives), opened: a lamp placed and undone
// leaves every screen as opened, so the snapshot that follows (a screen
// switch's) shares every screen with the history; a key placed and undone
// too, and the project saves to the bytes it was opened from.
TEST_F(ProjectFile, UndoInAPlainAddressProjectKeepsEveryAddress)
{
    CVX50TextDoc doc;
    FillProject(doc, "MYDEV");
    WriteTable(doc);
    doc.UseProtocolLibrary = 0;
    for (ScreenRecord& screen : doc.Screens)
        for (ElementRef& ref : screen.Elements) {
            if (auto* key = dynamic_cast<CFuncKeyElement*>(ref.element.get())) {
                key->AddressText = "17";
                key->RawLowAddress = 3;
            } else if (auto* lamp = dynamic_cast<CLampElement*>(ref.element.get())) {
                lamp->AddressText = "18";
                lamp->RawLowAddress = 4;
            } else if (auto* reg = dynamic_cast<CRegisterElement*>(ref.element.get())) {
                reg->AddressText = "300";
            } else if (auto* text = dynamic_cast<CTextElement*>(ref.element.get())) {
                text->AddressText = "19";
            } else if (auto* graph = dynamic_cast<CGraphElement*>(ref.element.get())) {
                graph->AddressText = "301";
            }
        }
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("plain.opf"), true));
    const std::string saved = ReadTestFile(PathOf("plain.opf")).value_or("");

    CVX50TextDoc opened;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(opened, PathOf("plain.opf"), display));
    const auto place = [&opened](std::shared_ptr<CScreenElement> element) {
        opened.WorkingElements.push_back({element->Kind(), std::move(element)});
        opened.PushUndoSnapshot();
    };
    place(std::make_shared<CLampElement>());
    opened.OnEditUndo();
    opened.PushUndoSnapshot();
    const std::vector<ScreenSet>& history = opened.UndoHistory;
    ASSERT_EQ(history.size(), 2u);
    for (std::size_t s = 0; s < opened.Screens.size(); ++s)
        EXPECT_EQ(history[1].Screens[s].Frozen, history[0].Screens[s].Frozen) << s;

    place(std::make_shared<CFuncKeyElement>());
    opened.OnEditUndo();
    ASSERT_TRUE(SaveProjectFile(opened, PathOf("again.opf"), display));
    EXPECT_EQ(ReadTestFile(PathOf("again.opf")).value_or(""), saved);
}

// Alarm segments that end at the last element of their group, in a coil
// group and in a group of bits in words: the list's trailing row, where the
// user types a new alarm, is no address of the device, so opening the
// project again and again (each time as a program that has just started)
// leaves the device's file as it is and the alarms on their elements.
TEST_F(ProjectFile, AlarmsUpToTheirGroupsEndLeaveTheDeviceFileAlone)
{
    CVX50TextDoc doc;
    doc.DeviceName = "ENDS";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 1;
    std::vector<DeviceElement> coils;
    for (int a = 0; a < 64; ++a)
        coils.push_back({"Y" + std::to_string(a), a, 0});
    std::vector<DeviceElement> bits;
    for (int b = 0; b < 32; ++b)
        bits.push_back({"M" + std::to_string(b), 0x12 + b / 16, b % 16});
    doc.AddressTable = {MakeGroup("Y", BitElementType, CoilOrMultiWriteMode, coils),
                        MakeGroup("M", BitElementType, WordBitMode, bits)};
    const auto lastFour = [](const std::string& group, int first) {
        AlarmSegment segment{"1", "0", group, std::to_string(first), 1, {}};
        for (int k = first; k < first + 4; ++k)
            segment.Entries.push_back({group + std::to_string(k), "alarm " + std::to_string(k)});
        segment.Entries.push_back({});
        return segment;
    };
    doc.AlarmSegments = {lastFour("Y", 60), lastFour("M", 28)};
    WriteTable(doc);
    const std::string table = ReadTestFile(DeviceTablePath("ENDS")).value_or("");
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("ends.opf"), true));

    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        CVX50TextDoc opened;
        bool display = true;
        ASSERT_TRUE(OpenProjectFile(opened, PathOf("ends.opf"), display));
        EXPECT_EQ(ReadTestFile(DeviceTablePath("ENDS")).value_or(""), table);
        EXPECT_EQ(opened.AlarmSegments, doc.AlarmSegments);
        ASSERT_TRUE(SaveProjectFile(opened, PathOf("ends.opf"), true));
    }
}

// A file refused at its end refreshes nothing (no page is bound to an
// element read from it): the open project stays.
TEST_F(ProjectFile, RefusedFileRefreshesNothing)
{
    std::string saved = SavedProject("MYDEV");
    saved.pop_back();
    CVX50TextDoc doc;
    RefreshWitness witness(doc);
    bool display = true;
    ASSERT_FALSE(ReadProject(doc, saved, display));
    EXPECT_TRUE(witness.seen.empty());
    EXPECT_EQ(witness.MessageIds(), std::vector<int>{IdsProjectDataError});
}

TEST_F(ProjectFile, UserDefinedTableIsEmbeddedAndRecreatedWhereItIsMissing)
{
    const std::string tablePath = DeviceTablePath("MYDEV");
    const std::string saved = SavedProject("MYDEV");
    const std::string table = ReadTestFile(tablePath).value_or("");
    ASSERT_FALSE(table.empty());
    EXPECT_NE(saved.find(table), std::string::npos);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(tablePath)));
    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, saved, display));
    EXPECT_EQ(ReadTestFile(tablePath).value_or(""), table);
    EXPECT_EQ(doc.AddressTable.size(), 4u);
    EXPECT_EQ(doc.TableMissing, 0);
}

// An open writes the device's file only when it does not hold the embedded
// bytes: a file that holds them keeps its inode, one that differs gets them.
TEST_F(ProjectFile, DeviceFileIsWrittenOnlyWhenItsBytesChange)
{
    const std::string tablePath = DeviceTablePath("MYDEV");
    const std::string saved = SavedProject("MYDEV");
    const std::string table = ReadTestFile(tablePath).value_or("");
    const auto inode = [&] {
        struct stat info {};
        return ::stat(tablePath.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    for (const std::string& onDisk : {table, table + "LIST:MORE;16;1;1;\r\n\r\nEND:\r\n", table.substr(1)}) {
        ASSERT_TRUE(onDisk == table || WriteFileAtomically(tablePath, onDisk));
        const ino_t before = inode();
        ASSERT_NE(before, 0u);
        ui.messages.clear();
        CVX50TextDoc doc;
        bool display = true;
        ASSERT_TRUE(ReadProject(doc, saved, display));
        EXPECT_EQ(ReadTestFile(tablePath).value_or(""), table);
        EXPECT_EQ(inode() == before, onDisk == table) << onDisk.size();
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(ProjectFile, AnyNonZeroCanEditIsStoredAsOneAndTheFileOpensAgain)
{
    // A device file may say "CANEDIT:2;" or "CANEDIT:256;"; the project file
    // stores the flag as one byte that the reader knows as 0 or 1.
    const std::size_t canEditOffset = 3 + 1 + 3 + 1 + std::string("MYDEV").size();
    for (const int canEdit : {2, 256, -1}) {
        CVX50TextDoc doc;
        FillProject(doc, "MYDEV");
        WriteTable(doc);
        doc.TableEditable = canEdit;
        ASSERT_TRUE(SaveProjectFile(doc, PathOf("p.opf"), true));
        const std::string saved = ReadTestFile(PathOf("p.opf")).value_or("");
        ASSERT_GT(saved.size(), canEditOffset);
        EXPECT_EQ(saved[canEditOffset], 1) << canEdit;

        CVX50TextDoc loaded;
        bool display = true;
        ASSERT_TRUE(ReadProject(loaded, saved, display)) << canEdit;
        EXPECT_EQ(loaded.Screens.size(), 3u);
        EXPECT_EQ(loaded.AddressTable.size(), 4u);
    }
}

TEST_F(ProjectFile, MissingTableFileIsEmbeddedFromTheTableInMemory)
{
    CVX50TextDoc doc;
    FillProject(doc, "NOFILE");
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("p.opf"), true));
    const std::string expected = FormatAddressTable({doc.ProtocolLibraryName, 1, 60, 0}, "NOFILE", doc.AddressTable);
    EXPECT_NE(ReadTestFile(PathOf("p.opf")).value_or("").find(expected), std::string::npos);
}

// A table edit kept in the project but not in the device's file (the user
// did not have it written) travels with the project: the file embeds the
// table its elements were written against, so they open bound as they were.
TEST_F(ProjectFile, TableInMemoryIsEmbeddedWhenTheDeviceFileHoldsAnother)
{
    CVX50TextDoc doc;
    FillProject(doc, "MYDEV");
    WriteTable(doc);
    doc.AddressTable[2].elements.push_back({"RUN2", 0x11, 0});
    auto& reg = static_cast<CRegisterElement&>(*doc.Screens[0].Elements[2].element);
    reg.GroupName = "D";
    reg.ElementName = "RUN2";
    reg.WordSize = 16;
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("p.opf"), true));

    CVX50TextDoc opened;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(opened, PathOf("p.opf"), display));
    EXPECT_TRUE(opened.AddressTable == doc.AddressTable);
    const auto& read = static_cast<const CRegisterElement&>(*opened.Screens[0].Elements[2].element);
    EXPECT_EQ(read.ElementName, "RUN2");
    EXPECT_EQ(opened.TableExtended, 0);
}

// A line break inside a line of the embedded table, or in place of a name,
// either refuses the project or opens it as a project whose save opens and
// saves again as the same bytes: a lamp and an alarm bound to the group's
// first element stay bound to what the saved file names.
TEST_F(ProjectFile, EmbeddedTableWithLineBreaksInsideLinesIsRefusedOrSavesTheSameTwice)
{
    CVX50TextDoc doc;
    doc.DeviceName = "BREAKS";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 1;
    doc.AddressTable = {WordBitGroup("M", 2, 1, 2)};
    auto lamp = Placed(new CLampElement, 1, 1, 1);
    lamp->GroupName = "M";
    lamp->ElementName = "M0";
    doc.Screens[0].Elements = {{KindLamp, lamp}};
    doc.WorkingElements = doc.Screens[0].Elements;
    doc.AlarmSegments = {AlarmSegmentOf(doc.AddressTable[0], 0, {"hot", "cold"})};
    const std::optional<std::string> saved = ProjectFileBytes(doc, true);
    ASSERT_TRUE(saved);
    const std::string table = FormatAddressTable(doc.GetDeviceKeys(), doc.DeviceName, doc.AddressTable);
    const std::size_t at = saved->find(table);
    ASSERT_NE(at, std::string::npos);

    for (const std::string& variant : LineBreakVariants(table, table.find("LIST:"))) {
        ByteWriter size;
        size.U32Be(static_cast<std::uint32_t>(variant.size()));
        const std::string project = saved->substr(0, at - 4) + size.Take() + variant + saved->substr(at + table.size());
        CVX50TextDoc opened;
        bool display = true;
        if (!ReadProject(opened, project, display))
            continue;
        const std::optional<std::string> first = ProjectFileBytes(opened, display);
        ASSERT_TRUE(first);
        CVX50TextDoc again;
        ASSERT_TRUE(ReadProject(again, *first, display)) << ::testing::PrintToString(variant);
        EXPECT_EQ(ProjectFileBytes(again, display), first) << ::testing::PrintToString(variant);
    }
}

TEST_F(ProjectFile, BuiltInDeviceTableIsNotWrittenBack)
{
    const std::string saved = SavedProject("PN07");
    const std::string tablePath = DeviceTablePath("PN07");
    const std::string onDisk = ReadTestFile(tablePath).value_or("");
    ASSERT_NE(saved.find(onDisk), std::string::npos); // embedded all the same

    // A newer table of the device stays as it is.
    CVX50TextDoc newer;
    FillProject(newer, "PN07");
    newer.AddressTable.push_back(MakeGroup("EXTRA", Word16ElementType, 1, {{"E0", 0, 0}}));
    WriteTable(newer);
    const std::string newerBytes = ReadTestFile(tablePath).value_or("");

    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, saved, display));
    EXPECT_EQ(ReadTestFile(tablePath).value_or(""), newerBytes);
    EXPECT_EQ(doc.AddressTable.size(), 5u);
}

TEST_F(ProjectFile, MissingTableLoadsWithTheFallbackProtocolAndEndsWithANewTable)
{
    CVX50TextDoc original;
    FillProject(original, "GONE");
    original.TableEditable = 0; // nothing embedded
    ASSERT_TRUE(SaveProjectFile(original, PathOf("p.opf"), true));
    const std::string tablePath = DeviceTablePath("GONE");
    ASSERT_FALSE(QFile::exists(QString::fromStdString(tablePath)));

    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(doc, PathOf("p.opf"), display));
    EXPECT_EQ(doc.ProtocolLibraryName, "ModBus Slave.dll");
    EXPECT_EQ(doc.TableMissing, 1);
    EXPECT_EQ(doc.TableEditable, 1);
    const std::optional<std::string> written = ReadTestFile(tablePath);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("DLLNAME:ModBus Slave.dll;"), std::string::npos);

    AddressTable reread;
    ASSERT_TRUE(ParseAddressTable(*written, reread));
    EXPECT_EQ(reread.size(), doc.AddressTable.size());
    // The alarm's bit group came back under its generated name.
    EXPECT_EQ(doc.AlarmSegments[0].GroupName, "BIT0");
    EXPECT_EQ(doc.AlarmSegments[0].Entries[0].ElementName, "B10-1");
}

TEST_F(ProjectFile, NewerVersionIsRefused)
{
    // Versions past the range of int are newer too, not wrapped round to an
    // old one (2^32 + 10 is no version 10).
    for (const std::string version : {"12", "4294967306", "99999999999999999999"}) {
        std::string bytes = FileAround("MYDEV", 1, std::string(1, '\0'), EmptyScreenOne());
        bytes.replace(0, 3, static_cast<char>(version.size()) + version);
        CVX50TextDoc doc;
        bool display = true;
        ui.messages.clear();
        EXPECT_FALSE(ReadProject(doc, bytes, display)) << version;
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{61329}) << version;
        EXPECT_TRUE(doc.DeviceName.empty()) << version;
    }
}

TEST_F(ProjectFile, VersionEightElementsCarryNoNumbers)
{
    CVX50TextDoc source;
    FillProject(source, "MYDEV");
    WriteTable(source);
    ByteWriter out;
    WriteShortText(out, "8");
    out.U8(1);
    out.U16Le(1);
    out.U8(3);
    WriteShortText(out, "MYDEV"); // no CANEDIT byte before version 10
    const ElementList& elements = source.Screens[0].Elements;
    out.U16Be(0);
    out.U8(0);
    out.U16Le(1);
    out.U16Le(1);
    out.U16Le(1);
    out.U8(static_cast<std::uint8_t>(elements.size()));
    out.U8(0);
    for (const ElementRef& ref : elements) {
        ByteWriter record;
        ref.element->WriteProjectRecord(record, source);
        out.U8(static_cast<std::uint8_t>(ref.kind));
        out.Bytes(std::string_view(record.Data()).substr(0, record.Size() - 2));
    }
    source.CurrentScreenNumber = 1;
    WriteProjectWideSections(out, source);

    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, out.Data(), display)) << ::testing::PrintToString(ui.MessageIds());
    ASSERT_EQ(doc.Screens[0].Elements.size(), 3u);
    // Unnumbered elements take the lowest free number of their class once
    // loaded; the user changed nothing, so the project is not modified.
    for (const ElementRef& ref : doc.Screens[0].Elements)
        EXPECT_EQ(ref.element->Number, 1);
    EXPECT_EQ(doc.ProjectModified, 0);
    EXPECT_EQ(doc.ReadingVersion, 8);
}

// Files of every version the reader takes still open when they end where
// their last section ends; those before version 5, whose readers read no
// trailer, also with a trailer of 13 bytes after it, and none with more.
TEST_F(ProjectFile, FilesOfEveryVersionEndWithTheirLastSection)
{
    const auto file = [](int version, std::size_t extra) {
        ByteWriter out;
        WriteShortText(out, std::to_string(version));
        out.U8(1);
        out.U16Le(1);
        out.U8(3);
        WriteShortText(out, "");
        if (version >= 10)
            out.U8(0);
        out.Bytes(EmptyScreenOne());
        out.Fill(2 + 1 + 1); // no alarm segments, global buttons or passwords
        ByteWriter settings;
        settings.Fill(17);
        settings.U16Le(1); // the edited screen
        settings.Fill(version >= 3 ? 4 : 3);
        if (version >= 4)
            settings.Fill(7 + 1); // COM1 and no copy-register groups
        out.Bytes(settings.Data());
        if (version >= 5)
            out.Bytes(std::string("\x14\x01\x2C\x14\x01\x2C\0\0\0\0\0\0\0", 13));
        out.Fill(extra);
        return out.Take();
    };
    for (int version = 1; version <= ProjectFileVersion; ++version) {
        for (const std::size_t extra : {std::size_t{0}, std::size_t{13}, std::size_t{14}}) {
            const bool whole = extra == 0 || (extra == 13 && version < 5);
            RecordingUserInterface versionUi;
            CVX50TextDoc doc;
            bool display = true;
            EXPECT_EQ(ReadProject(doc, file(version, extra), display), whole) << version << " + " << extra;
            EXPECT_EQ(versionUi.MessageIds(), whole ? std::vector<int>{} : std::vector<int>{IdsProjectDataError})
                << version << " + " << extra;
        }
    }
}

TEST_F(ProjectFile, TruncatedFileIsRefusedAtEveryOffset)
{
    const std::string bytes = SavedSmallProject();
    ASSERT_FALSE(bytes.empty());

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        RecordingUserInterface cutUi;
        CVX50TextDoc doc;
        bool display = true;
        EXPECT_FALSE(ReadProject(doc, std::string_view(bytes).substr(0, cut), display)) << "cut at " << cut;
        EXPECT_EQ(cutUi.MessageIds(), std::vector<int>{61346}) << "cut at " << cut;
        EXPECT_EQ(doc.Screens.size(), 1u);
        EXPECT_TRUE(doc.DeviceName.empty());
        EXPECT_TRUE(doc.WorkingElements.empty());
    }
}

// A file system may leave zeros where the end of a file was (after a crash).
// Zeros from any byte after the embedded table to the end of the file, at
// its real size, are refused as a damaged file: they read as a screen
// numbered 0, an edited screen 0, a zeroed trailer or bytes past the last
// section, never as a smaller project. Only the trailer's zero padding may
// be zeros already.
TEST_F(ProjectFile, ZeroedTailIsRefusedWhereverItStarts)
{
    CVX50TextDoc doc;
    FillProject(doc, "MYDEV");
    WriteTable(doc);
    const std::string table = ReadTestFile(DeviceTablePath("MYDEV")).value_or("");
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("p.opf"), true));
    const std::string bytes = ReadTestFile(PathOf("p.opf")).value_or("");
    ASSERT_NE(bytes.find(table), std::string::npos);
    const std::size_t afterTable = bytes.find(table) + table.size();
    const std::size_t padding = 7;

    for (std::size_t zeroed = afterTable; zeroed < bytes.size() - padding; ++zeroed) {
        std::string damaged = bytes;
        std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(zeroed), damaged.end(), '\0');
        RecordingUserInterface zeroUi;
        CVX50TextDoc opened;
        bool display = true;
        EXPECT_FALSE(ReadProject(opened, damaged, display)) << "zeros from " << zeroed;
        EXPECT_EQ(zeroUi.MessageIds(), std::vector<int>{IdsProjectDataError}) << "zeros from " << zeroed;
        EXPECT_TRUE(opened.DeviceName.empty()) << "zeros from " << zeroed;
    }

    // Opened from its file, the refusal names the file and the reason.
    std::string damaged = bytes;
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(afterTable), damaged.end(), '\0');
    ASSERT_TRUE(WriteFileAtomically(PathOf("zeroed.opf"), damaged));
    ui.messages.clear();
    CVX50TextDoc opened;
    bool display = true;
    WarningsLoggedBy([&] { EXPECT_FALSE(OpenProjectFile(opened, PathOf("zeroed.opf"), display)); });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, ProjectOpenFailureText(PathOf("zeroed.opf"), ProjectOpenFailure::Damaged));
    EXPECT_EQ(opened.Screens.size(), 1u);
}

// Zeros from any byte after the version field to the end of the file are
// one refusal that names the file as damaged, wherever they start: in the
// header, in the embedded table (whose text, cut short, names no protocol
// or breaks off inside an entry) or in a later section. The refusal never
// blames the device's table, which is intact.
TEST_F(ProjectFile, ZeroedFileIsRefusedOnceWithItsPathWhereverTheZerosStart)
{
    const std::string bytes = SavedSmallProject();
    const std::string table = ReadTestFile(DeviceTablePath("SMALL")).value_or("");
    const std::size_t tableAt = bytes.find(table);
    ASSERT_NE(tableAt, std::string::npos);
    const std::size_t versionEnd = 1 + static_cast<std::size_t>(bytes[0]);
    const std::size_t padding = 7;
    const std::string path = PathOf("zeroed.opf");
    const std::vector<std::string> damageTexts{ProjectOpenFailureText(path, ProjectOpenFailure::Damaged),
        ProjectOpenFailureText(path, ProjectOpenFailure::LongerThanItsHeaderAllows)};

    for (std::size_t zeroed = versionEnd; zeroed < bytes.size() - padding; ++zeroed) {
        std::string damaged = bytes;
        std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(zeroed), damaged.end(), '\0');
        ASSERT_TRUE(WriteFileAtomically(path, damaged));
        ui.messages.clear();
        CVX50TextDoc opened;
        bool display = true;
        WarningsLoggedBy([&] { EXPECT_FALSE(OpenProjectFile(opened, path, display)) << "zeros from " << zeroed; });
        const bool inTable = zeroed >= tableAt && zeroed < tableAt + table.size();
        ASSERT_EQ(ui.messages.size(), 1u) << "zeros from " << zeroed << (inTable ? " in the table" : "");
        EXPECT_EQ(ui.messages[0].stringId, 0) << "zeros from " << zeroed << (inTable ? " in the table" : "");
        EXPECT_NE(std::find(damageTexts.begin(), damageTexts.end(), ui.messages[0].gbkText), damageTexts.end())
            << "zeros from " << zeroed << (inTable ? " in the table" : "");
        EXPECT_TRUE(opened.DeviceName.empty()) << "zeros from " << zeroed;
    }
    EXPECT_EQ(ReadTestFile(DeviceTablePath("SMALL")), table);
}

TEST_F(ProjectFile, LayoutBreakersAreRefusedAsDamagedFiles)
{
    const std::string noTable(1, '\0');
    std::string longDescription = EmptyScreenOne();
    longDescription[0] = 0x03;
    longDescription[1] = static_cast<char>(0xE8); // 1000 bytes
    longDescription.insert(2, std::string(1000, 'x'));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"kind byte 6", FileAround("DEV", 1, noTable, EmptyScreenOne(1) + "\x06")},
        {"text sub-kind 2", FileAround("DEV", 1, noTable, EmptyScreenOne(1) + "\x03\x02")},
        {"description of 1000 bytes", FileAround("DEV", 1, noTable, longDescription)},
        {"257 screens", FileAround("DEV", 257, noTable, EmptyScreenOne())},
        {"embedded length past the end", FileAround("DEV", 1, std::string("\x01\x00\xFF\xFF\xFF", 5), EmptyScreenOne())},
        {"device name with a slash", FileAround("../DEV", 1, noTable, EmptyScreenOne())},
        {"device name with a backslash", FileAround("a\\b", 1, noTable, EmptyScreenOne())},
        {"device name ..", FileAround("..", 1, noTable, EmptyScreenOne())},
        {"device name .", FileAround(".", 1, noTable, EmptyScreenOne())},
    };
    for (const auto& c : cases) {
        RecordingUserInterface caseUi;
        CVX50TextDoc doc;
        bool display = true;
        EXPECT_FALSE(ReadProject(doc, c.bytes, display)) << c.what;
        EXPECT_EQ(caseUi.MessageIds(), std::vector<int>{61346}) << c.what;
        EXPECT_TRUE(doc.DeviceName.empty()) << c.what;
    }
    // Nothing was written outside the Device folder.
    EXPECT_FALSE(QFile::exists(m_folder.path() + "/DEVCommunication.add"));
    EXPECT_FALSE(QFile::exists(m_folder.path() + "/Device/..Communication.add"));
}

// Every project the editor writes opens again whole, also at the limits of
// the file: 256 screens of 255 elements of every kind, and a screen of the
// largest records (the longest description and static texts, a picture of
// the whole display, a dynamic text of 255 entries of the longest text).
TEST_F(ProjectFile, ProjectsAtTheLimitsReadBackWhole)
{
    const auto mostScreens = [](CVX50TextDoc& doc) {
        constexpr struct {
            int kind;
            int subKind;
        } kinds[] = {{KindFuncKey, 0}, {KindLamp, 0}, {KindRegister, 0}, {KindText, 0},
                     {KindText, 1},    {KindGraph, 0}, {KindGraph, 1},   {KindPicture, 0}};
        doc.Screens.clear();
        for (int number = 1; number <= 256; ++number) {
            ScreenRecord screen = Screen(number, doc.DefaultScreenDescription(number), 1, 1, {});
            for (int e = 0; e < 255; ++e) {
                const auto& kind = kinds[static_cast<std::size_t>(e) % std::size(kinds)];
                ElementRef ref = CreateElement(kind.kind, kind.subKind);
                ref.element->SetPosition(e % 176, e % 48);
                ref.element->Number = static_cast<std::uint16_t>(e / std::size(kinds) + 1);
                if (kind.kind == KindText && kind.subKind == 0)
                    static_cast<CTextElement&>(*ref.element).SetText("text" + std::to_string(e));
                screen.Elements.push_back(std::move(ref));
            }
            LinkIntoScreenRing(doc.Screens, screen);
            doc.Screens.push_back(std::move(screen));
        }
    };
    const auto largestRecords = [](CVX50TextDoc& doc) {
        ScreenRecord& screen = doc.Screens.front();
        screen.Description = std::string(1200, 'd'); // the file holds 999 bytes of it
        auto picture = Placed(new CPictureElement, 0, 0, 1);
        picture->SetPixelStore(std::vector<std::uint8_t>(CPictureElement::kPixelStoreSize, 0xFF));
        picture->SetSize(192, 64);
        auto dynamic = Placed(new CTextElement(1), 0, 0, 1);
        for (int v = 0; v < 300; ++v) // the record holds 255 of them
            dynamic->AddState(std::string(30, static_cast<char>('a' + v % 26)), std::to_string(v));
        screen.Elements = {{KindPicture, picture}, {KindText, dynamic}};
        for (int n = 2; n <= 254; ++n) {
            auto text = Placed(new CTextElement(0), 0, 0, n);
            text->SetText(std::string(70000, static_cast<char>('A' + n % 26))); // cut to what a record holds
            screen.Elements.push_back({KindText, text});
        }
    };
    const struct {
        const char* what;
        void (*fill)(CVX50TextDoc&);
    } cases[] = {{"256 screens of 255 elements", mostScreens}, {"the largest records", largestRecords}};
    for (const auto& c : cases) {
        CVX50TextDoc doc;
        FillProject(doc, "MYDEV");
        WriteTable(doc);
        c.fill(doc);
        doc.CurrentScreenNumber = doc.Screens.front().Number;
        doc.WorkingElements = doc.Screens.front().Elements;
        ASSERT_TRUE(SaveProjectFile(doc, PathOf("limits.opf"), true)) << c.what;
        const std::string saved = ReadTestFile(PathOf("limits.opf")).value_or("");

        CVX50TextDoc opened;
        bool display = true;
        ui.messages.clear();
        ASSERT_TRUE(OpenProjectFile(opened, PathOf("limits.opf"), display)) << c.what;
        EXPECT_TRUE(ui.messages.empty()) << c.what;
        ASSERT_EQ(opened.Screens.size(), doc.Screens.size()) << c.what;
        for (std::size_t i = 0; i < doc.Screens.size(); ++i)
            ASSERT_EQ(opened.Screens[i].Elements.size(), doc.Screens[i].Elements.size()) << c.what << " screen " << i;
        ASSERT_TRUE(SaveProjectFile(opened, PathOf("again.opf"), true)) << c.what;
        EXPECT_TRUE(ReadTestFile(PathOf("again.opf")) == saved) << c.what;
    }
}

TEST_F(ProjectFile, EditedScreenThatIsNotThereEndsTheLoad)
{
    std::string bytes = FileAround("DEV", 1, std::string(1, '\0'), EmptyScreenOne());
    // The settings record's edited screen number sits 13 + 1 + 30 - 17 bytes
    // before the end (copy count and trailer follow the record).
    const std::size_t settings = bytes.size() - 13 - 1 - 30;
    bytes[settings + 17] = 9;
    CVX50TextDoc doc;
    bool display = true;
    EXPECT_FALSE(ReadProject(doc, bytes, display));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61346});
    EXPECT_TRUE(doc.DeviceName.empty()); // nothing of the file stays
}

TEST_F(ProjectFile, FileRefusedInItsLastSectionLeavesTheOpenProjectAsItWas)
{
    CVX50TextDoc doc;
    FillProject(doc, "MYDEV");
    WriteTable(doc);
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("open.opf"), true));
    const std::string openBytes = ReadTestFile(PathOf("open.opf")).value_or("");
    const ElementRef edited = doc.WorkingElements.at(0);
    const std::size_t undoSteps = doc.UndoHistory.size();

    // Another device's project with a table of its own embedded, its display
    // setting cleared and its trailer cut short.
    CVX50TextDoc other;
    FillProject(other, "OTHER");
    other.Screens.pop_back();
    WriteTable(other);
    const std::string otherTable = ReadTestFile(DeviceTablePath("OTHER")).value_or("");
    ASSERT_TRUE(SaveProjectFile(other, PathOf("other.opf"), false));
    std::string damaged = ReadTestFile(PathOf("other.opf")).value_or("");
    damaged.pop_back();
    ASSERT_TRUE(WriteFileAtomically(DeviceTablePath("OTHER"), "kept"));
    ui.messages.clear();

    const QStringList warnings = WarningsLoggedBy([&] {
        bool display = true;
        EXPECT_FALSE(ReadProject(doc, damaged, display));
        EXPECT_TRUE(display);
    });
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{IdsProjectDataError});
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Project file refused: ")) << warnings[0].toStdString();
    EXPECT_EQ(ReadTestFile(DeviceTablePath("OTHER")).value_or(""), "kept");

    EXPECT_EQ(doc.DeviceName, "MYDEV");
    EXPECT_EQ(doc.WorkingElements.at(0).element, edited.element);
    EXPECT_EQ(doc.UndoHistory.size(), undoSteps);
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("again.opf"), true));
    EXPECT_EQ(ReadTestFile(PathOf("again.opf")).value_or(""), openBytes);

    // The whole file is taken, its table written too.
    CVX50TextDoc fresh;
    bool display = true;
    ASSERT_TRUE(ReadProject(fresh, ReadTestFile(PathOf("other.opf")).value_or(""), display));
    EXPECT_FALSE(display);
    EXPECT_EQ(fresh.DeviceName, "OTHER");
    EXPECT_EQ(fresh.Screens.size(), 2u);
    EXPECT_EQ(ReadTestFile(DeviceTablePath("OTHER")).value_or(""), otherTable);
}

// The lamp on the table's last group: with 255 groups it opens bound to it;
// with 256 its group index would be the byte that means no group, so the
// project is refused rather than opened with the lamp rebound.
TEST_F(ProjectFile, DeviceTableOfMoreGroupsThanAByteNamesRefusesTheProject)
{
    for (const std::size_t groups : {std::size_t{255}, std::size_t{256}}) {
        CVX50TextDoc doc;
        FillProject(doc, "MYDEV");
        while (doc.AddressTable.size() < groups) {
            const std::string name = "B" + std::to_string(doc.AddressTable.size());
            doc.AddressTable.push_back(MakeGroup(name, BitElementType, WordBitMode, {{name + "C", 0x20, 3}}));
        }
        auto& lamp = static_cast<CLampElement&>(*doc.Screens[0].Elements[1].element);
        lamp.GroupName = doc.AddressTable.back().name;
        lamp.ElementName = doc.AddressTable.back().elements[0].name;
        WriteTable(doc);
        ASSERT_TRUE(SaveProjectFile(doc, PathOf("p.opf"), true));
        ui.messages.clear();

        CVX50TextDoc loaded;
        bool display = true;
        const bool opened = OpenProjectFile(loaded, PathOf("p.opf"), display);
        if (groups <= kMaxAddressGroups) {
            ASSERT_TRUE(opened);
            const auto& read = static_cast<const CLampElement&>(*loaded.Screens[0].Elements[1].element);
            EXPECT_EQ(read.GroupName, lamp.GroupName);
            EXPECT_EQ(read.ElementName, lamp.ElementName);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_EQ(ui.MessageIds(), (std::vector<int>{0, IdsNoDeviceOrBadTable}));
            EXPECT_NE(ui.messages[0].gbkText.find(DeviceTablePath("MYDEV")), std::string::npos);
            EXPECT_EQ(loaded.DeviceName, "");
        }
    }
}

TEST_F(ProjectFile, ScreenOfMoreThan255ElementsIsNotSaved)
{
    const std::string path = PathOf("keep.opf");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    CVX50TextDoc doc;
    for (int i = 0; i < 256; ++i)
        doc.WorkingElements.push_back({KindLamp, Placed(new CLampElement, 0, 0, i + 1)});
    EXPECT_FALSE(SaveProjectFile(doc, path, true));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61500});
    EXPECT_EQ(ReadTestFile(path).value_or(""), "old");

    doc.WorkingElements.pop_back();
    EXPECT_TRUE(SaveProjectFile(doc, path, true));
}

TEST_F(ProjectFile, FailedWriteIsReportedAndNotASuccess)
{
    CVX50TextDoc doc;
    const std::string path = PathOf("no/such/folder/p.opf");
    EXPECT_FALSE(SaveProjectFile(doc, path, true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText,
              FileWriteFailureText(path, {ENOENT, FileWriteResult::Concern::Folder, PathOf("no/such/folder")}));
}

TEST_F(ProjectFile, UnreadableFileIsReportedAndLeavesTheFreshProject)
{
    CVX50TextDoc doc;
    bool display = true;
    const QStringList warnings =
        WarningsLoggedBy([&] { EXPECT_FALSE(OpenProjectFile(doc, PathOf("absent.opf"), display)); });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, ProjectOpenFailureText(PathOf("absent.opf"), ProjectOpenFailure::Missing));
    const std::string logged = "Project file " + PathOf("absent.opf") + " cannot be read";
    EXPECT_EQ(warnings, QStringList{QString::fromStdString(logged)});
    EXPECT_EQ(doc.Screens.size(), 1u);
}

// A save onto a full disk (here: past a file-size limit that falls inside a
// block of the file) reports the failure instead of "保存工程完成!" and keeps
// the project saved before: the one renamed over it is never made, and one
// written in place (the file has a second name) gets its old bytes back.
TEST_F(ProjectFile, SaveOntoAFullDiskIsReportedAndKeepsTheOldFile)
{
    for (const bool linked : {false, true})
        ExpectInFileSizeLimitedChild([this, linked]() -> std::string {
            const std::string path = PathOf("p.opf");
            CVX50TextDoc doc;
            FillProject(doc, "MYDEV");
            WriteTable(doc);
            if (!SaveProjectFile(doc, path, true) || (linked && link(path.c_str(), PathOf("link").c_str()) != 0))
                return "the first save failed";
            const std::string saved = ReadTestFile(path).value_or("");
            ui.messages.clear();
            // Room for the copy of the old bytes, not for the new ones.
            if (!LimitFileSize(saved.size() + 300))
                return "the file size cannot be limited";
            doc.Screens[0].Description = std::string(900, 'n');
            std::string failure;
            if (SaveProjectFile(doc, path, true))
                failure += "the save reported success; ";
            if (ui.messages.size() != 1
                || ui.messages[0].gbkText != FileWriteFailureText(path, {EFBIG, FileWriteResult::Concern::Target, path}))
                failure += "the save did not show 61226 with the path and the reason alone; ";
            if (ReadTestFile(path) != saved)
                failure += "the old file was changed; ";
            if (TemporariesIn(m_folder.path().toStdString()) != std::vector<std::string>{})
                failure += "files are left beside it; ";
            return failure;
        }, [this] { m_folder.remove(); });
}

// Opening a project whose device's table file cannot be written (here the
// Device folder is a file) opens the project with the table it embeds and
// without a word: the open goes on as though the table had been written.
TEST_F(ProjectFile, EmbeddedTableThatCannotBeWrittenOpensTheProjectWithoutAMessage)
{
    const std::string saved = SavedProject("MYDEV");
    ASSERT_TRUE(QDir(QString::fromStdString(DeviceFolder())).removeRecursively());
    ASSERT_TRUE(WriteFileAtomically(DeviceFolder().substr(0, DeviceFolder().size() - 1), "not a folder"));
    ui.messages.clear();

    CVX50TextDoc doc;
    bool display = true;
    EXPECT_TRUE(ReadProject(doc, saved, display));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(doc.DeviceName, "MYDEV");
    EXPECT_EQ(doc.AddressTable.size(), 4u);
}

// A project whose embedded table lacks a word it names (here the table's
// D10 moved from word 0x10 to 0x11), opened by a user who may not write the
// program's folder: reading names the word anew, the project opens whole
// with the extended table in memory, and the device's file, which cannot be
// written, stays as it was, without a word to the user.
TEST_F(ProjectFile, ExtendedTableThatCannotBeWrittenOpensTheProjectWithoutAMessage)
{
    std::string saved = SavedProject("MYDEV");
    const std::size_t entry = saved.find("D10=10;");
    ASSERT_NE(entry, std::string::npos);
    saved.replace(entry, 7, "D10=11;");
    const std::string path = PathOf("extended.opf");
    ASSERT_TRUE(WriteFileAtomically(path, saved));
    const std::string tablePath = DeviceTablePath("MYDEV");
    const std::optional<std::string> table = ReadTestFile(tablePath);
    const std::string folders[] = {m_folder.path().toStdString(), DeviceFolder()};
    for (const std::string& folder : folders)
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(chmod(tablePath.c_str(), 0644), 0);
    ui.messages.clear();

    CVX50TextDoc doc;
    bool display = true;
    bool opened = false;
    QStringList warnings;
    const bool ran = AsUnprivilegedUser([&] {
        warnings = WarningsLoggedBy([&] { opened = OpenProjectFile(doc, path, display); });
    });
    for (const std::string& folder : folders)
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(warnings, QStringList{"The address table of device MYDEV could not be written"});
    ASSERT_EQ(doc.Screens.size(), 3u);
    EXPECT_EQ(doc.Screens[0].Elements.size(), 3u);
    EXPECT_EQ(doc.Screens[1].Elements.size(), 5u);
    const auto& key = static_cast<const CFuncKeyElement&>(*doc.Screens[0].Elements[0].element);
    ASSERT_EQ(key.GroupName, "D");
    const std::vector<DeviceElement>& words = doc.AddressTable[2].elements;
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const DeviceElement& e) {
        return e.name == key.ElementName && e.wordAddress == 0x10;
    }));
    EXPECT_EQ(ReadTestFile(tablePath), table);
}

// A program folder without a Device folder gets one when a project's
// embedded table or its extended table is written.
TEST_F(ProjectFile, TableFilesAreWrittenIntoAProgramFolderWithoutDeviceFolder)
{
    const std::string saved = SavedProject("MYDEV");
    const std::string table = ReadTestFile(DeviceTablePath("MYDEV")).value_or("");
    CVX50TextDoc gone;
    FillProject(gone, "GONE");
    gone.TableEditable = 0; // nothing embedded: the table is made from the stored addresses
    ASSERT_TRUE(SaveProjectFile(gone, PathOf("gone.opf"), true));
    ASSERT_TRUE(QDir(QString::fromStdString(DeviceFolder())).removeRecursively());
    ui.messages.clear();

    CVX50TextDoc doc;
    bool display = true;
    EXPECT_TRUE(ReadProject(doc, saved, display));
    EXPECT_EQ(ReadTestFile(DeviceTablePath("MYDEV")).value_or(""), table);
    ASSERT_TRUE(QDir(QString::fromStdString(DeviceFolder())).removeRecursively());
    CVX50TextDoc extended;
    EXPECT_TRUE(OpenProjectFile(extended, PathOf("gone.opf"), display));
    EXPECT_TRUE(ReadTestFile(DeviceTablePath("GONE")).has_value());
    EXPECT_TRUE(ui.messages.empty());
}

// A project file larger than any project can be, and a FIFO in its place,
// are refused at once with their messages; nothing is read.
TEST_F(ProjectFile, FileThatIsNoProjectFileIsRefusedWithoutReadingIt)
{
    const std::string large = PathOf("large.opf");
    ASSERT_TRUE(MakeSparseFile(large, 8ull << 30));
    CVX50TextDoc doc;
    bool display = true;
    EXPECT_FALSE(OpenProjectFile(doc, large, display));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, FileTooLargeText(large));

    ui.messages.clear();
    const std::string fifo = PathOf("fifo.opf");
    ASSERT_TRUE(MakeFifo(fifo));
    EXPECT_FALSE(OpenProjectFile(doc, fifo, display));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].gbkText, ProjectOpenFailureText(fifo, ProjectOpenFailure::NotAFile));
    EXPECT_EQ(doc.Screens.size(), 1u);
}
