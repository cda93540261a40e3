// The read command against the panel emulated on a pseudo-terminal: the
// round trip (a project written to the panel, read back into a fresh
// document and built again gives the same image), the lock, and the way out
// of every failure, damaged images among them.

#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "devices/PresetTextFile.h"
#include "emulator/PanelEmulator.h"
#include "filesafety/FileIo.h"
#include "model/AlarmBlocks.h"
#include "model/ProjectReset.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CPictureElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/AlarmFixtures.h"
#include "support/FixtureProject.h"
#include "support/PanelImageOf.h"
#include "support/PanelImageWalker.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "transfer/PanelFrames.h"
#include "transfer/ReadPanelCommand.h"
#include "transfer/WritePanelCommand.h"
#include "transfer/image/ImageFixture.h"
#include "transfer/image/ImageLayout.h"
#include "transfer/image/ImageRebuild.h"

#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <tuple>

#include <unistd.h>

using namespace image_test;
using ::testing::ElementsAre;
using Fault = PanelEmulator::Fault;

namespace {

// Makes `table` the table of the fixture device's file in the program folder,
// as a read finds it on this PC, with the file's word order of 32-bit values.
bool InstallDeviceTable(const AddressTable& table, int highFront = 0)
{
    DeviceKeys keys;
    keys.dllName = "ModBus Slave.dll";
    keys.commBuffLength = 30;
    keys.highFront = highFront;
    return WriteFileAtomically(DeviceTablePath("PN07"), FormatAddressTable(keys, "PN07", table));
}

// A change of the fixture's table, as another PC's device file holds it.
using TableChange = std::function<void(AddressTable&)>;

// Makes the fixture's table changed by `change` the device file's.
bool InstallChangedTable(const TableChange& change)
{
    AddressTable table = FixtureAddressTable();
    change(table);
    return InstallDeviceTable(table);
}

// A program folder whose Device folder holds the fixture device's file and
// whose Protocol folder is the build's.
std::string ReadProgramFolder()
{
    static const std::string folder = [] {
        const std::string protocols = ProtocolFolder();
        // One folder a process: the tests of this file run side by side.
        const std::string path = ::testing::TempDir() + "read-program-" + std::to_string(::getpid()) + "/";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path + "Device");
        std::filesystem::create_symlink(protocols, path + "Protocol");
        return path;
    }();
    // Gone with the process, the link to the build's libraries but not they.
    static const struct Removal {
        ~Removal() { std::filesystem::remove_all(folder); }
    } removal;
    SetProgramFolder(folder);
    InstallDeviceTable(FixtureAddressTable());
    return folder;
}

// A screen `number` linked to `up` and `down`, with a key that jumps to
// `target` and a text of double-byte characters.
ScreenRecord GapScreen(int number, int up, int down, int target)
{
    ScreenRecord screen;
    screen.Number = number;
    screen.UpKeyScreen = up;
    screen.DownKeyScreen = down;
    screen.Description = "Gap " + kA + std::to_string(number);
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::ScreenJump);
    key->TargetScreen = target;
    screen.Elements.push_back({key->Kind(), key});
    auto text = std::make_shared<CTextElement>(0);
    text->SetText(kA + kA + kA);
    text->SetPosition(40, 20);
    screen.Elements.push_back({text->Kind(), text});
    return screen;
}

// The fixture with screens 3 and 300 beside 1, 2 and 5, without what an
// image cannot carry. (Its register of station 0, which the image names by
// its group alone, comes back on its group's first element:
// RegistersOfStation0KeepTheirGroups.)
void FillGappedFixture(CVX50TextDoc& doc, bool useLibrary)
{
    FillFixtureProject(doc, useLibrary);
    doc.Screens.push_back(GapScreen(3, 1, 300, 300));
    doc.Screens.push_back(GapScreen(300, 3, 1, 1));
    if (!useLibrary) {
        // Without the library the image carries no control register.
        doc.Panel.AutoScreenSwitch = 0;
        doc.Panel.ReportScreen = 0;
    }
}

// The fixture's device, whose table the image does not carry, for a project
// of `doc`'s own screens.
void TakeFixtureDevice(CVX50TextDoc& doc)
{
    doc.AddressTable = FixtureAddressTable();
    doc.DeviceName = "PN07";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 0;
}

// One screen of pictures, on the fixture's device: 23 of the whole display
// and one of `width` x `height`.
void FillPictures(CVX50TextDoc& doc, int width, int height)
{
    TakeFixtureDevice(doc);
    ScreenRecord& screen = doc.Screens.front();
    screen.Description.clear();
    screen.Elements.clear();
    for (int k = 0; k < 24; ++k) {
        auto picture = std::make_shared<CPictureElement>();
        picture->SetPixelStore(std::vector<std::uint8_t>(CPictureElement::kPixelStoreSize, 0));
        picture->SetSize(k < 23 ? 192 : width, k < 23 ? 64 : height);
        screen.Elements.push_back({KindPicture, picture});
    }
    doc.CurrentScreenNumber = screen.Number;
    doc.WorkingElements = screen.Elements;
}

using Image = PanelImageAreas;

Image BuildImageOf(const CVX50TextDoc& doc)
{
    RecordingUserInterface quiet;
    std::optional<Image> image = PanelImageOf(doc, Modbus(), quiet, FixtureFont());
    EXPECT_TRUE(image) << ::testing::PrintToString(quiet.MessageIds())
                       << (quiet.messages.empty() ? "" : quiet.messages[0].gbkText);
    return image ? std::move(*image) : Image{};
}

class ReadPanelTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ReadProgramFolder();
        ASSERT_TRUE(panel.Start());
        portName = QString::fromStdString(panel.DevicePath());
        ResetProjectForNew(fresh);
    }

    // Puts `image` into the panel, as a write leaves it.
    void LoadImage(const Image& image)
    {
        panel.ClearBlocks();
        panel.LoadArea(kFirstMainBlock, image.main);
        panel.LoadArea(kFirstHeaderBlock, image.header);
    }

    // Puts the image of `doc` into the panel, as a write leaves it.
    void LoadPanel(const CVX50TextDoc& doc) { LoadImage(BuildImageOf(doc)); }

    // Writes `doc` to the panel as the write command does; false after a
    // refusal, whose messages `ui` holds.
    bool Write(CVX50TextDoc& doc)
    {
        ProtocolFunctionTable table;
        return WritePanelCommand(doc, table, ui, FixtureFont()).Run({false, portName, {}});
    }

    // The write refuses `doc` before it opens the port: the panel sees not
    // one byte. The text of the one message it shows.
    std::string RefusedWriteMessage(CVX50TextDoc& doc)
    {
        ui.messages.clear();
        ui.calls.clear();
        const std::size_t bytesBefore = panel.ReceivedByteCount();
        EXPECT_FALSE(Write(doc));
        EXPECT_EQ(panel.ReceivedByteCount(), bytesBefore);
        EXPECT_EQ(ui.messages.size(), 1u);
        return ui.messages.empty() ? std::string() : ui.messages.front().gbkText;
    }

    // What the panel holds: its main area and its header area.
    using StoredAreas = std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>;
    StoredAreas Stored() const { return {panel.StoredArea(kFirstMainBlock), panel.StoredArea(kFirstHeaderBlock)}; }

    // What the emptied panel holds once `doc` is written to it.
    StoredAreas WrittenAreas(CVX50TextDoc& doc)
    {
        panel.ClearBlocks();
        EXPECT_TRUE(Write(doc)) << ::testing::PrintToString(ui.MessageIds());
        return Stored();
    }

    bool Read()
    {
        ReadPanelCommand command(fresh, protocol, ui);
        ReadPanelCommand::Options options;
        options.portName = portName;
        options.askPassword = [this]() -> std::optional<int> {
            ++passwordAsks;
            if (passwords.empty())
                return std::nullopt;
            const int next = passwords.front();
            passwords.erase(passwords.begin());
            return next;
        };
        options.freshProject = [this] {
            if (keepOpenProject)
                return false;
            ResetProjectForNew(fresh);
            return true;
        };
        return command.Run(options);
    }

    std::vector<int> Functions() const
    {
        std::vector<int> order;
        for (const auto& frame : panel.ReceivedFrames())
            if (order.empty() || frame[1] != kFunctionBlockRead || order.back() != kFunctionBlockRead)
                order.push_back(frame[1]);
        return order;
    }

    PanelEmulator panel;
    QString portName;
    RecordingUserInterface ui;
    CVX50TextDoc original;
    CVX50TextDoc fresh;
    ProtocolFunctionTable protocol;
    std::vector<int> passwords;
    int passwordAsks = 0;
    bool keepOpenProject = false;
};

} // namespace

std::vector<int> Numbers(const CVX50TextDoc& doc)
{
    std::vector<int> numbers;
    for (const ScreenRecord& screen : doc.Screens)
        numbers.push_back(screen.Number);
    return numbers;
}

// The round trip, with the protocol library and without it: written by the
// write command, read back into a fresh document, built again: the same
// bytes. Where the image carries a field, the rebuilt project has it.
TEST_F(ReadPanelTest, WrittenProjectReadBackBuildsTheSameImage)
{
    for (const bool useLibrary : {true, false}) {
        SCOPED_TRACE(useLibrary ? "with the library" : "without the library");
        original = CVX50TextDoc();
        FillGappedFixture(original, useLibrary);
        ProtocolFunctionTable writeTable = Modbus();
        WritePanelCommand write(original, writeTable, ui, FixtureFont());
        ASSERT_TRUE(write.Run({false, portName, {}}));
        const std::vector<std::uint8_t> writtenMain = panel.StoredArea(kFirstMainBlock);
        const std::vector<std::uint8_t> writtenHeader = panel.StoredArea(kFirstHeaderBlock);

        ResetProjectForNew(fresh);
        fresh.DefaultStation = 9; // as the device dialog sets it
        fresh.ChosenStation = 9;
        ui.messages.clear();
        ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelRead));
        EXPECT_EQ(fresh.UseProtocolLibrary, useLibrary ? 1 : 0);
        // The jump button's record holds no station, nor does any without
        // the library: it takes the panel's (its control commands'), or,
        // where the image names none, the program's, and is written back as
        // the panel had it.
        ASSERT_FALSE(fresh.GlobalButtons.empty());
        EXPECT_EQ(fresh.GlobalButtons[0].Station, useLibrary ? 3 : 9);
        if (!useLibrary) {
            // Such an image names no alarm bits: the alarms come back with
            // their texts, to be bound in the alarm list before a write
            // (AlarmsTheReadLeftUnboundStopTheWriteBeforeThePortOpens).
            for (std::size_t k = 0; k < original.AlarmSegments.size(); ++k) {
                ASSERT_EQ(fresh.AlarmSegments[k].Entries.size(), original.AlarmSegments[k].Entries.size());
                for (std::size_t a = 0; a < original.AlarmSegments[k].Entries.size(); ++a)
                    EXPECT_EQ(fresh.AlarmSegments[k].Entries[a].Text, original.AlarmSegments[k].Entries[a].Text);
            }
            fresh.AlarmSegments = original.AlarmSegments;
            fresh.AlarmBlocks = BuildAlarmBlocks(fresh.AlarmSegments, fresh.AddressTable);
        }

        const Image again = BuildImageOf(fresh);
        EXPECT_EQ(again.main, writtenMain);
        ASSERT_LE(again.header.size(), writtenHeader.size());
        EXPECT_EQ(again.header, writtenHeader);

        // Screens in the order they were written, with their descriptions.
        EXPECT_EQ(Numbers(fresh), Numbers(original));
        for (std::size_t s = 0; s < fresh.Screens.size(); ++s) {
            EXPECT_EQ(fresh.Screens[s].Description, original.Screens[s].Description);
            EXPECT_EQ(fresh.Screens[s].Elements.size(), original.Screens[s].Elements.size());
            EXPECT_EQ(fresh.Screens[s].UpKeyScreen, original.Screens[s].UpKeyScreen);
        }
        EXPECT_EQ(fresh.CurrentScreenNumber, 2);
        EXPECT_EQ(fresh.PasswordTable.size(), 2u);
        EXPECT_EQ(fresh.PasswordTable[1].Password, "0099");
        EXPECT_EQ(fresh.Panel.MainScreen, 1);
        EXPECT_EQ(fresh.Panel.SaverScreen, 5);
        EXPECT_EQ(fresh.Panel.ScreenSaverIndex, 3);
        EXPECT_EQ(fresh.Rs485Port.baud, 38400);
        EXPECT_EQ(fresh.GlobalButtons.size(), original.GlobalButtons.size());
        EXPECT_EQ(fresh.ProjectModified, 1);
        EXPECT_EQ(fresh.UndoHistory.size(), 1u);
        EXPECT_FALSE(fresh.CanRedo());
        if (useLibrary) {
            EXPECT_EQ(fresh.CopyRegGroups.size(), 2u);
            EXPECT_EQ(fresh.Panel.ControlElementName, "R15");
            EXPECT_EQ(fresh.Panel.PanelStation, 3);
            EXPECT_EQ(fresh.AlarmSegments.size(), 8u);
            EXPECT_EQ(fresh.AlarmSegments[0].GroupName, "Coil");
            EXPECT_EQ(fresh.AlarmSegments[0].StartIndex, "4");
            EXPECT_EQ(fresh.AlarmSegments[0].Entries[3].Text, kA + "hot");
            for (std::size_t b = 0; b < original.GlobalButtons.size(); ++b) {
                EXPECT_EQ(fresh.GlobalButtons[b].GroupName, original.GlobalButtons[b].GroupName) << b;
                EXPECT_EQ(fresh.GlobalButtons[b].ElementName, original.GlobalButtons[b].ElementName) << b;
                EXPECT_EQ(fresh.GlobalButtons[b].Function, original.GlobalButtons[b].Function) << b;
            }
            // The set values come back into the keys.
            const auto& keys = fresh.Screens[1].Elements;
            EXPECT_EQ(static_cast<const CFuncKeyElement&>(*keys[11].element).SetValue, 0x01020304);
        }
        panel.ClearBlocks();
    }
}

// Images up to the largest a write makes (T = G + D + 2 + L up to 36154
// bytes, 142 blocks), and a header naming every block of the panel's
// capacity (144), are read back.
TEST_F(ReadPanelTest, ImagesUpToThePanelsCapacityAreReadBack)
{
    const struct {
        int total;
        int width;
        int height;
        int written;
        int named; // the main block count of the header
    } cases[] = {
        {36096, 140, 32, 141, 141},
        {36097, 187, 24, 142, 142},
        {36154, 103, 48, 142, 142},
        {36154, 103, 48, 142, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " bytes, " + std::to_string(c.named) + " blocks named");
        original = CVX50TextDoc();
        FillPictures(original, c.width, c.height);
        {
            RecordingUserInterface quiet;
            MainAreaBuilder builder(original, Modbus(), quiet, FixtureFont());
            int progress = 0;
            ASSERT_TRUE(builder.BuildProjectData({true}, progress));
            EXPECT_EQ(2 + builder.Data().bytes.size() + 2, static_cast<std::size_t>(c.total));
        }
        panel.ClearBlocks();
        ProtocolFunctionTable writeTable;
        ASSERT_TRUE(WritePanelCommand(original, writeTable, ui, FixtureFont()).Run({false, portName, {}}));
        EXPECT_EQ(panel.StoredArea(kFirstMainBlock).size(), static_cast<std::size_t>(c.written) * kBlockSize);
        if (c.named != c.written) {
            std::vector<std::uint8_t> header = panel.StoredArea(kFirstHeaderBlock);
            header[WalkHeaderArea(header).summary.offset] = static_cast<std::uint8_t>(c.named);
            panel.LoadArea(kFirstHeaderBlock, header);
        }

        ui.messages.clear();
        const int readsBefore = panel.FrameCount(kFunctionBlockRead);
        EXPECT_TRUE(Read());
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelRead));
        EXPECT_EQ(panel.FrameCount(kFunctionBlockRead) - readsBefore, 8 + c.named);
        ASSERT_EQ(fresh.Screens.size(), 1u);
        EXPECT_EQ(fresh.Screens[0].Elements.size(), 24u);
    }
}

// A main block that cannot be read leaves the fresh project with everything
// the header gave it: ports, panel settings, passwords, the alarm list's
// segments on their blocks' ports; and the image's device with its own
// table where the PC has the device's file, else File New's device whole.
TEST_F(ReadPanelTest, AFailedMainBlockLeavesTheHeadersSettings)
{
    FillGappedFixture(original, true);
    const AddressTable otherTable = {MakeGroup("Elsewhere", BitElementType, CoilOrMultiWriteMode, {{"E1", 1, 0}}, 1)};
    for (const bool deviceFileThere : {true, false}) {
        SCOPED_TRACE(deviceFileThere ? "the device's file is there" : "no file of the device");
        if (!deviceFileThere)
            std::filesystem::remove(DeviceTablePath("PN07"));
        LoadPanel(original);
        ResetProjectForNew(fresh);
        fresh.DeviceName = "Other";
        fresh.ProtocolLibraryName = "Other.dll";
        fresh.AddressTable = otherTable;
        ui.messages.clear();
        panel.InjectFault(kFunctionBlockRead, Fault::None, 9);
        panel.InjectFault(kFunctionBlockRead, Fault::WrongCode);
        EXPECT_FALSE(Read());
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsReadDataError));
        panel.ClearFaults();

        EXPECT_EQ(fresh.DeviceName, deviceFileThere ? "PN07" : "Other");
        EXPECT_EQ(fresh.ProtocolLibraryName, deviceFileThere ? "ModBus Slave.dll" : "Other.dll");
        EXPECT_TRUE(fresh.AddressTable == (deviceFileThere ? FixtureAddressTable() : otherTable));
        EXPECT_EQ(fresh.Rs485Port.baud, 38400);
        EXPECT_EQ(fresh.Panel.ScreenSaverIndex, 3);
        EXPECT_EQ(fresh.PasswordTable.size(), 2u);
        // The fixture's blocks are on ports 0 and 1; the six segments without a
        // block take the last block's port. Groups and alarms come with the
        // main area, and so do the blocks.
        ASSERT_EQ(fresh.AlarmSegments.size(), 8u);
        for (std::size_t k = 0; k < 8; ++k) {
            const AlarmSegment& segment = fresh.AlarmSegments[k];
            EXPECT_EQ(segment.Port, k == 0 ? "0" : "1") << k;
            EXPECT_EQ(segment.Number, static_cast<int>(k) + 1);
            EXPECT_EQ(segment.Station, "1");
            EXPECT_TRUE(segment.GroupName.empty());
            EXPECT_EQ(segment.AlarmCount(), 0);
            EXPECT_EQ(segment.Entries.size(), 1u);
        }
        EXPECT_TRUE(fresh.AlarmBlocks.empty());
    }
    ReadProgramFolder();
}

// What binds a project to its device, one line a record: every element's
// address names (a lamp's plain address too), every alarm segment's group,
// start and alarms, every global button's, copy register's and the control
// register's names.
template <class Element>
std::string AddressLine(const CScreenElement& element)
{
    const auto& typed = static_cast<const Element&>(element);
    return typed.GroupName + "/" + typed.ElementName;
}

std::vector<std::string> Bindings(const CVX50TextDoc& doc)
{
    std::vector<std::string> lines;
    for (const ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements) {
            std::string line = "screen " + std::to_string(screen.Number) + " kind " + std::to_string(ref.kind) + ": ";
            switch (ref.kind) {
            case KindLamp:
                line += AddressLine<CLampElement>(*ref.element) + " "
                    + static_cast<const CLampElement&>(*ref.element).AddressText;
                break;
            case KindFuncKey: line += AddressLine<CFuncKeyElement>(*ref.element); break;
            case KindRegister: line += AddressLine<CRegisterElement>(*ref.element); break;
            case KindText: line += AddressLine<CTextElement>(*ref.element); break;
            case KindGraph: line += AddressLine<CGraphElement>(*ref.element); break;
            default: break;
            }
            lines.push_back(line);
        }
    for (const AlarmSegment& segment : doc.AlarmSegments) {
        std::string line = "alarms " + segment.GroupName + "@" + segment.StartIndex + ":";
        for (const AlarmEntry& entry : segment.Entries)
            line += " " + entry.ElementName + "=" + entry.Text;
        lines.push_back(line);
    }
    for (const GlobalButton& button : doc.GlobalButtons)
        lines.push_back("button " + button.GroupName + "/" + button.ElementName);
    for (const CopyRegGroup& group : doc.CopyRegGroups) {
        std::string line = "copy " + group.SourceGroupName + "/" + group.SourceStartElement + " to";
        for (const CopyRegEntry& target : group.Targets)
            line += " " + target.GroupName + "/" + target.StartElement;
        lines.push_back(line);
    }
    lines.push_back("control " + doc.Panel.ControlGroupName + "/" + doc.Panel.ControlElementName);
    return lines;
}

// A project read back from the panel leaves the device's file as the user
// keeps it, whatever that file holds: saved and opened (each time as in a
// program just started), again and again, it neither writes the file nor
// binds anything otherwise than the read did (unbound stays unbound). The
// device files differ from the one the image was written with: the same, with
// every other element, without a middle group (later group indexes shift),
// with every group empty; images with the protocol library and without.
TEST_F(ReadPanelTest, ReadProjectsLeaveTheDeviceFileAlone)
{
    using Change = std::function<void(AddressTable&)>;
    const std::vector<std::pair<const char*, Change>> variants = {
        {"the same table", [](AddressTable&) {}},
        {"every other element",
            [](AddressTable& table) {
                for (ElementGroup& group : table)
                    for (std::size_t k = 1; k < group.elements.size(); ++k)
                        group.elements.erase(group.elements.begin() + static_cast<std::ptrdiff_t>(k));
            }},
        {"a middle group removed", [](AddressTable& table) { table.erase(table.begin() + 1); }},
        {"every group empty",
            [](AddressTable& table) {
                for (ElementGroup& group : table)
                    group.elements.clear();
            }},
    };
    const std::string path = ::testing::TempDir() + "read-back-" + std::to_string(::getpid()) + ".opf";
    for (const bool useLibrary : {true, false})
        for (const auto& [name, change] : variants) {
            SCOPED_TRACE(std::string(name) + (useLibrary ? ", with the library" : ", without the library"));
            original = CVX50TextDoc();
            FillGappedFixture(original, useLibrary);
            LoadPanel(original);
            AddressTable table = FixtureAddressTable();
            change(table);
            ASSERT_TRUE(InstallDeviceTable(table));
            const std::string deviceFile = *ReadTestFile(DeviceTablePath("PN07"));

            ResetProjectForNew(fresh);
            ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
            const std::vector<std::string> bound = Bindings(fresh);
            // Where the table names everything, the project still makes the
            // image it was read from after every open. (Alarms read without
            // the library have no bits: they stay in the list unbound, and a
            // list that does not resolve gives the image no alarm screen.)
            const bool sameTable = std::string(name) == "the same table";
            const Image read = sameTable && useLibrary ? BuildImageOf(fresh) : Image{};

            std::unique_ptr<CVX50TextDoc> opened;
            for (int open = 1; open <= 2; ++open) {
                SCOPED_TRACE("open " + std::to_string(open));
                ASSERT_TRUE(SaveProjectFile(opened ? *opened : fresh, path, true));
                opened = std::make_unique<CVX50TextDoc>();
                bool displaySetting = true;
                ASSERT_TRUE(OpenProjectFile(*opened, path, displaySetting));
                EXPECT_EQ(*ReadTestFile(DeviceTablePath("PN07")), deviceFile);
                EXPECT_EQ(Bindings(*opened), bound);
                EXPECT_EQ(opened->UseProtocolLibrary, useLibrary ? 1 : 0);
                if (sameTable && useLibrary) {
                    EXPECT_EQ(BuildImageOf(*opened).main, read.main);
                }
            }
        }
    std::filesystem::remove(path);
    ReadProgramFolder();
}

// Alarms on the last coils and the last bits of their groups, read with the
// library: the alarm list's trailing row, where a new alarm is typed, is no
// address of the device, so the read project, saved and opened again (each
// time as a program that has just started), leaves the device file alone and
// its alarms on their elements.
TEST_F(ReadPanelTest, AlarmsUpToTheirGroupsEndLeaveTheDeviceFileAlone)
{
    FillGappedFixture(original, true);
    const auto lastFour = [](const std::string& group, const std::string& prefix, int first) {
        AlarmSegment segment{"1", "0", group, std::to_string(first), 1, {}};
        for (int k = first; k < first + 4; ++k)
            segment.Entries.push_back({prefix + std::to_string(k), "alarm " + std::to_string(k)});
        segment.Entries.push_back({});
        return segment;
    };
    original.AlarmSegments = {lastFour("Coil", "C", 28), lastFour("Bits", "B", 12)};
    original.AlarmBlocks = BuildAlarmBlocks(original.AlarmSegments, original.AddressTable);
    LoadPanel(original);
    const std::string deviceFile = *ReadTestFile(DeviceTablePath("PN07"));
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    const std::vector<AlarmSegment> read(fresh.AlarmSegments.begin(), fresh.AlarmSegments.begin() + 2);
    ASSERT_EQ(read[0].Entries.front().ElementName, "C28");
    ASSERT_EQ(read[1].Entries.front().ElementName, "B12");

    const std::string path = ::testing::TempDir() + "alarm-ends-" + std::to_string(::getpid()) + ".opf";
    ASSERT_TRUE(SaveProjectFile(fresh, path, true));
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        CVX50TextDoc opened;
        bool displaySetting = true;
        ASSERT_TRUE(OpenProjectFile(opened, path, displaySetting));
        EXPECT_EQ(*ReadTestFile(DeviceTablePath("PN07")), deviceFile);
        ASSERT_GE(opened.AlarmSegments.size(), 2u);
        EXPECT_EQ(opened.AlarmSegments[0].Entries, read[0].Entries);
        EXPECT_EQ(opened.AlarmSegments[1].Entries, read[1].Entries);
    }
    std::filesystem::remove(path);
}

// Alarms that a read leaves without their bits (the PC's table lacks them, or
// the image was built without the protocol library, which names none) are
// written back all or not at all: the write refuses before the port opens,
// naming the alarm list's segment to bind, and the panel sees not one byte.
TEST_F(ReadPanelTest, AlarmsTheReadLeftUnboundStopTheWriteBeforeThePortOpens)
{
    for (const bool useLibrary : {true, false}) {
        SCOPED_TRACE(useLibrary ? "a table without the first segment's last coils" : "without the library");
        original = CVX50TextDoc();
        FillGappedFixture(original, useLibrary);
        LoadPanel(original);
        AddressTable table = FixtureAddressTable();
        if (useLibrary)
            table[0].elements.resize(12); // C0 to C11: the first segment watches C4 to C19
        ASSERT_TRUE(InstallDeviceTable(table));
        ResetProjectForNew(fresh);
        ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        EXPECT_TRUE(fresh.AlarmSegments[0].GroupName.empty());

        EXPECT_EQ(RefusedWriteMessage(fresh),
            GbkFromUtf8("报警列表第1段的报警不在地址表中,请在报警列表中重新选择该段的起始线圈!"));
        panel.ClearBlocks();
    }
    ReadProgramFolder();
}

// A project without the protocol library of one screen: a register of
// station 0 on R13, whose record names only its group (Reg, index 2), and a
// text bound to bit 4 of Bits, whose record names the bit and its plain
// address 11.
void FillPlainAddressProject(CVX50TextDoc& doc)
{
    TakeFixtureDevice(doc);
    doc.UseProtocolLibrary = 0;
    ScreenRecord& screen = doc.Screens.front();
    screen.Elements.clear();
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "Reg";
    reg->ElementName = "R13";
    reg->SetStation(0);
    screen.Elements.push_back({reg->Kind(), reg});
    auto text = std::make_shared<CTextElement>(1);
    text->GroupName = "Bits";
    text->ElementName = "B4";
    text->WordSize = 0;
    text->AddressText = "11";
    text->AddState("off", "0");
    text->AddState("on", "1");
    text->SetPosition(0, 20);
    screen.Elements.push_back({text->Kind(), text});
    doc.CurrentScreenNumber = screen.Number;
    doc.WorkingElements = screen.Elements;
}

// An image built without the protocol library gives back every address
// field it holds: the register's group and the text's bit. Read and written
// back, and again once the read project is saved and opened in a new run,
// the panel gets its main area byte for byte. On a PC whose table holds a
// group of another kind at the register's index the group cannot be kept:
// the write refuses, naming the register, rather than change the panel.
TEST_F(ReadPanelTest, ImagesWithoutTheLibraryKeepTheirAddressFields)
{
    FillPlainAddressProject(original);
    ASSERT_TRUE(Write(original)) << ::testing::PrintToString(ui.MessageIds());
    const std::vector<std::uint8_t> written = panel.StoredArea(kFirstMainBlock);
    const auto writtenBack = [&](CVX50TextDoc& doc) {
        panel.ClearBlocks();
        ui.messages.clear();
        EXPECT_TRUE(Write(doc)) << ::testing::PrintToString(ui.MessageIds());
        return panel.StoredArea(kFirstMainBlock);
    };

    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    const auto& elements = fresh.Screens[0].Elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(static_cast<const CRegisterElement&>(*elements[0].element).GroupName, "Reg");
    EXPECT_EQ(static_cast<const CTextElement&>(*elements[1].element).RawLowAddress, 4);
    EXPECT_EQ(writtenBack(fresh), written);

    const std::string path = ::testing::TempDir() + "plain-read-" + std::to_string(::getpid()) + ".opf";
    ASSERT_TRUE(SaveProjectFile(fresh, path, true));
    CVX50TextDoc reopened;
    bool displaySetting = true;
    ASSERT_TRUE(OpenProjectFile(reopened, path, displaySetting));
    EXPECT_EQ(writtenBack(reopened), written);
    std::filesystem::remove(path);

    AddressTable other = FixtureAddressTable();
    std::swap(other[1], other[2]); // index 2: the bit group
    ASSERT_TRUE(InstallDeviceTable(other));
    panel.LoadArea(kFirstMainBlock, written);
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    EXPECT_TRUE(static_cast<const CRegisterElement&>(*fresh.Screens[0].Elements[0].element).GroupName.empty());
    EXPECT_EQ(RefusedWriteMessage(fresh), fresh.Screens[0].Description + GbkFromUtf8("上的寄存器地址有错!"));
    EXPECT_THAT(ui.calls, ::testing::IsSupersetOf({"GoToElement 0 0 2"}));
    ReadProgramFolder();
}

// Written without the protocol library, a global button names its device
// by the group index alone (and its width by the wide flag). Read with the
// same device file, each button keeps its group, here the table's first and
// fifth, whose elements do not start at word 0, and takes the group's
// element type; a button whose index names no group is a jump. Written
// back, the panel gets its own image byte for byte.
TEST_F(ReadPanelTest, GlobalButtonsWithoutTheLibraryKeepTheirGroups)
{
    TakeFixtureDevice(original);
    original.UseProtocolLibrary = 0;
    original.AddressTable.push_back(
        MakeGroup("HR", Word16ElementType, SingleWriteMode, {{"HR5", 5, 0}, {"HR6", 6, 0}, {"HR7", 7, 0}}));
    ASSERT_TRUE(InstallDeviceTable(original.AddressTable));
    GlobalButton single = FixtureButton(2, 0, "HR", "HR6");
    single.ElementType = Word16ElementType;
    GlobalButton pair = FixtureButton(2, 0, "Reg", "R4");
    pair.RegisterCount = 2;
    GlobalButton jump = FixtureButton(0, 0, "", "");
    jump.JumpScreen = 1;
    original.GlobalButtons = {FixtureButton(1, 2, "Coil", "C3"), single, FixtureButton(3, 0, "DReg", "D2"), pair, jump};
    for (std::size_t k = 0; k < original.GlobalButtons.size(); ++k)
        original.GlobalButtons[k].KeyCode = static_cast<int>(k);
    const StoredAreas written = WrittenAreas(original);

    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    std::vector<std::string> read;
    for (const GlobalButton& button : fresh.GlobalButtons)
        read.push_back(button.GroupName + "/" + button.ElementName + " " + std::to_string(button.ElementType) + "x"
            + std::to_string(button.RegisterCount) + (button.ActsOnDevice() ? "" : " jump"));
    EXPECT_THAT(read, ElementsAre("Coil/C0 0x1", "HR/HR5 16x1", "DReg/D0 32x1", "Reg/R0 16x2", "/ 0x1 jump"));
    EXPECT_EQ(WrittenAreas(fresh), written);
    ReadProgramFolder();
}

// Each of the fixture's global buttons that act on the device, alone in a
// project, read with the library on PCs whose tables differ from the
// writer's: the coil and 16-bit register groups in each other's places
// (their indexes then name groups of another kind), and the 16-bit
// registers emptied. A button the read leaves without its element refuses
// the write before the port opens, naming its key; every other is written
// back as the panel had it.
TEST_F(ReadPanelTest, GlobalButtonsTheReadLeftUnboundRefuseTheWrite)
{
    // Each table with the groups whose buttons it leaves unbound.
    const std::tuple<const char*, TableChange, std::vector<std::string>> tables[] = {
        {"coils and registers exchanged", [](AddressTable& t) { std::swap(t[0], t[2]); }, {"Coil", "Reg"}},
        {"registers emptied", [](AddressTable& t) { t[2].elements.clear(); }, {"Reg"}},
    };
    CVX50TextDoc fixture;
    FillFixtureProject(fixture, true);
    for (GlobalButton button : fixture.GlobalButtons) {
        if (!button.ActsOnDevice())
            continue;
        button.KeyCode = 22; // the panel's code of 'F1'
        original = CVX50TextDoc();
        TakeFixtureDevice(original);
        original.GlobalButtons = {button};
        for (const auto& [name, change, unboundGroups] : tables) {
            SCOPED_TRACE(button.GroupName + "/" + button.ElementName + " function "
                + std::to_string(button.FunctionCode()) + ", " + name);
            LoadPanel(original);
            const StoredAreas written = Stored();
            ASSERT_TRUE(InstallChangedTable(change));
            ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
            const bool unbound =
                std::find(unboundGroups.begin(), unboundGroups.end(), button.GroupName) != unboundGroups.end();
            if (unbound) {
                EXPECT_EQ(RefusedWriteMessage(fresh),
                    GbkFromUtf8("全局按钮'F1'键的元件不在地址表中,请在全局按钮中重新选择该键的元件!"));
            } else {
                EXPECT_EQ(WrittenAreas(fresh), written);
            }
        }
    }
    ReadProgramFolder();
}

// Copy registers and the control register take 16-bit groups only. Read on
// PCs whose tables differ from the writer's, the 16-bit registers emptied or
// a coil group over the same addresses in their place (the registers moved
// to the end), they come back without their elements, and the write refuses
// before the port opens: naming the copy-register group, with or without the
// library, and the control register with the library (without it the image
// carries none).
TEST_F(ReadPanelTest, CopyAndControlRegistersTheReadLeftUnboundRefuseTheWrite)
{
    const std::pair<const char*, TableChange> tables[] = {
        {"registers emptied", [](AddressTable& t) { t[2].elements.clear(); }},
        {"coils over the registers' addresses in their place",
            [](AddressTable& t) {
                std::vector<DeviceElement> coils;
                for (int a = 100; a < 132; ++a)
                    coils.push_back({"Y" + std::to_string(a), a, 0});
                t.push_back(t[2]);
                t[2] = MakeGroup("Y", BitElementType, CoilOrMultiWriteMode, coils);
            }},
    };
    CVX50TextDoc fixture;
    FillFixtureProject(fixture, true);
    for (const auto& [name, change] : tables)
        for (const bool control : {false, true})
            for (const bool useLibrary : {true, false}) {
                if (control && !useLibrary)
                    continue;
                SCOPED_TRACE(std::string(name) + (control ? ", the control register" : ", copy registers")
                    + (useLibrary ? ", with the library" : ", without the library"));
                original = CVX50TextDoc();
                TakeFixtureDevice(original);
                original.UseProtocolLibrary = useLibrary ? 1 : 0;
                if (control) {
                    original.Panel.AutoScreenSwitch = 1;
                    original.Panel.ControlGroupName = "Reg";
                    original.Panel.ControlElementName = "R15";
                } else {
                    original.CopyRegGroups = fixture.CopyRegGroups;
                }
                LoadPanel(original);
                ASSERT_TRUE(InstallChangedTable(change));
                ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
                if (control) {
                    EXPECT_EQ(fresh.Panel.ControlGroupName + "/" + fresh.Panel.ControlElementName, "/");
                    RefusedWriteMessage(fresh);
                    EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsSettingElementAddressBad));
                } else {
                    ASSERT_EQ(fresh.CopyRegGroups.size(), 2u);
                    EXPECT_EQ(fresh.CopyRegGroups[0].SourceGroupName + "/" + fresh.CopyRegGroups[0].SourceStartElement,
                        "/");
                    EXPECT_EQ(RefusedWriteMessage(fresh),
                        GbkFromUtf8("复制寄存器第1组的元件不在地址表中,请在复制寄存器中重新选择该组的组名和起始元件名!"));
                }
            }
    ReadProgramFolder();
}

// Gives `station` to the panel and to everything of `doc` that talks to a
// device but its copy registers (the registers of station 0, which are not
// polled, keep theirs).
void UseStation(CVX50TextDoc& doc, int station)
{
    doc.Panel.PanelStation = station;
    for (ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.element->GetStation() != 0)
                ref.element->SetStation(station);
    for (GlobalButton& button : doc.GlobalButtons)
        button.Station = station;
    for (AlarmSegment& segment : doc.AlarmSegments)
        segment.Station = std::to_string(station);
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
}

// Whether `area` holds `bytes` anywhere.
bool Holds(const std::vector<std::uint8_t>& area, const std::vector<std::uint8_t>& bytes)
{
    return std::search(area.begin(), area.end(), bytes.begin(), bytes.end()) != area.end();
}

// A project of station 7 (its elements, global buttons, alarms and the panel
// itself) read in a program whose default station is another: what holds no
// station in its record (jumps, static texts and pictures, and everything
// written without the library) takes the panel's: that of the control
// commands, else the one the elements and buttons name, else, where the
// image names none, the program's. Elements placed later start with it too.
// A read jump key changed into a key that sets coil C15 sends its write to
// station 7, as everything else does, not to the program's station.
TEST_F(ReadPanelTest, WhatHoldsNoStationTakesThePanels)
{
    constexpr int kProjectStation = 7;
    const struct {
        const char* name;
        bool useLibrary;
        bool control;
        int programStation;
    } cases[] = {
        {"with control commands", true, true, 1},
        {"without control commands", true, false, 1},
        {"without the library", false, false, kProjectStation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        original = CVX50TextDoc();
        FillGappedFixture(original, c.useLibrary);
        original.Panel.AutoScreenSwitch = c.control ? 1 : 0;
        original.Panel.ReportScreen = c.control ? 1 : 0;
        UseStation(original, kProjectStation);
        LoadPanel(original);
        ResetProjectForNew(fresh);
        fresh.DefaultStation = c.programStation; // as the device dialog sets it
        fresh.ChosenStation = c.programStation;
        ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());

        EXPECT_EQ(fresh.DefaultStation, kProjectStation);
        EXPECT_EQ(fresh.Panel.PanelStation, kProjectStation);
        std::vector<std::string> otherStations;
        for (const ScreenRecord& screen : fresh.Screens)
            for (std::size_t e = 0; e < screen.Elements.size(); ++e) {
                const int station = screen.Elements[e].element->GetStation();
                if (station != kProjectStation && station != 0)
                    otherStations.push_back("screen " + std::to_string(screen.Number) + " element "
                        + std::to_string(e) + ": " + std::to_string(station));
            }
        for (const GlobalButton& button : fresh.GlobalButtons)
            if (button.Station != kProjectStation)
                otherStations.push_back("button " + std::to_string(button.KeyCode) + ": "
                    + std::to_string(button.Station));
        for (const AlarmSegment& segment : fresh.AlarmSegments)
            if (segment.AlarmCount() > 0 && segment.Station != std::to_string(kProjectStation))
                otherStations.push_back("alarm segment " + std::to_string(segment.Number) + ": " + segment.Station);
        EXPECT_THAT(otherStations, ::testing::IsEmpty());
        if (!c.useLibrary)
            continue;

        const auto& keys = fresh.Screens[1].Elements;
        const auto jump = std::find_if(keys.begin(), keys.end(), [](const ElementRef& ref) {
            return static_cast<const CFuncKeyElement&>(*ref.element).GetAction() == CFuncKeyElement::ScreenJump;
        });
        ASSERT_NE(jump, keys.end());
        auto& key = static_cast<CFuncKeyElement&>(*jump->element);
        key.SetAction(CFuncKeyElement::SetCoil);
        key.SetCoilOperation(0); // ON
        key.GroupName = "Coil";
        key.ElementName = "C15";
        const std::vector<std::uint8_t> main = WrittenAreas(fresh).first;
        EXPECT_TRUE(Holds(main, {kProjectStation, 5, 0, 0x0F, 0xFF, 0}));
        EXPECT_FALSE(Holds(main, {1, 5, 0, 0x0F, 0xFF, 0}));
    }
}

// A read gives the same project whatever was read before it in the run. An
// image that names no station (written without the library) read alone
// takes the program's station 1 for the panel, its keys, buttons and alarm
// segments; read after images of station 9, with and without control
// commands, it saves the same bytes.
TEST_F(ReadPanelTest, AReadTakesNoStationFromAnEarlierRead)
{
    const auto imageOf = [](bool useLibrary, bool control, int station) {
        CVX50TextDoc doc;
        FillGappedFixture(doc, useLibrary);
        doc.Panel.AutoScreenSwitch = control ? 1 : 0;
        doc.Panel.ReportScreen = 0;
        UseStation(doc, station);
        return BuildImageOf(doc);
    };
    const Image stationless = imageOf(false, false, 1);
    const auto readStationless = [&](const Image* before) -> std::optional<std::string> {
        fresh = CVX50TextDoc();
        ResetProjectForNew(fresh);
        if (before) {
            LoadImage(*before);
            EXPECT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        }
        LoadImage(stationless);
        EXPECT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        return ProjectFileBytes(fresh, true);
    };
    const std::optional<std::string> alone = readStationless(nullptr);
    ASSERT_TRUE(alone);
    EXPECT_EQ(fresh.Panel.PanelStation, 1);
    EXPECT_EQ(fresh.DefaultStation, 1);
    std::vector<int> stations;
    for (const ScreenRecord& screen : fresh.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.element->GetStation() != 0) // registers that are not polled
                stations.push_back(ref.element->GetStation());
    for (const GlobalButton& button : fresh.GlobalButtons)
        stations.push_back(button.Station);
    for (const AlarmSegment& segment : fresh.AlarmSegments)
        if (segment.AlarmCount() > 0)
            stations.push_back(std::stoi(segment.Station));
    EXPECT_THAT(stations, ::testing::Each(1));

    const struct {
        const char* name;
        Image image;
    } earlier[] = {
        {"station 9 with control commands", imageOf(true, true, 9)},
        {"station 9 without control commands", imageOf(true, false, 9)},
    };
    for (const auto& e : earlier) {
        SCOPED_TRACE(std::string("after an image of ") + e.name);
        EXPECT_EQ(readStationless(&e.image), alone);
    }
}

// Written without the protocol library, keys and global buttons that set or
// step registers of groups D, DD and HR, beside a jump of each, read on a PC
// whose table holds only the writer's first two groups (M, Y): each keeps
// its action (the image tells an increment only as a coil write), unbound,
// and the write refuses before the port opens, naming a key, and once the
// keys are gone, a button. Only the jumps, which the panel was given without
// a group, come back as jumps. Read on the writer's table, the panel gets
// its own image.
TEST_F(ReadPanelTest, PlainKeysAndButtonsOfGroupsThePCLacksKeepTheirActions)
{
    TakeFixtureDevice(original);
    original.UseProtocolLibrary = 0;
    original.AddressTable = {MakeGroup("M", BitElementType, CoilOrMultiWriteMode, {{"M0", 0, 0}, {"M1", 1, 0}}),
        MakeGroup("Y", BitElementType, CoilOrMultiWriteMode, {{"Y0", 0x100, 0}}),
        MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D1", 1, 0}}),
        MakeGroup("DD", Word32ElementType, CoilOrMultiWriteMode, {{"DD0", 0, 0}, {"DD2", 2, 0}}, 2),
        MakeGroup("HR", Word16ElementType, SingleWriteMode, {{"HR5", 5, 0}})};
    ScreenRecord& screen = original.Screens.front();
    screen.Elements.clear();
    const auto key = [&](int action, const char* group, const char* element, int wordSize) {
        auto k = std::make_shared<CFuncKeyElement>();
        const int number = 20 + static_cast<int>(screen.Elements.size()); // F1 to F4, then '0'
        k->SetKey(number < 24 ? number : 8);
        k->SetAction(action);
        k->GroupName = group;
        k->ElementName = element;
        k->WordSize = wordSize;
        k->StepValue = 2;
        k->Limit = 100;
        screen.Elements.push_back({k->Kind(), k});
        return k;
    };
    key(CFuncKeyElement::SetRegister, "D", "D1", 16)->SetValue = 1234;
    key(CFuncKeyElement::SetRegister, "DD", "DD2", 32)->SetValue = 7000;
    key(CFuncKeyElement::Increment, "HR", "HR5", 16);
    key(CFuncKeyElement::Decrement, "DD", "DD0", 32);
    key(CFuncKeyElement::ScreenJump, "", "", 16);
    original.WorkingElements = screen.Elements;
    const auto button = [&](int function, const char* group, const char* element, int type) {
        GlobalButton b = FixtureButton(function, 0, group, element);
        b.ElementType = type;
        b.KeyCode = 22 + static_cast<int>(original.GlobalButtons.size()); // 'F1' on
        b.Value = 1234;
        b.Step = 2;
        b.Limit = 100;
        original.GlobalButtons.push_back(b);
    };
    button(2, "D", "D0", Word16ElementType);
    button(3, "HR", "HR5", Word16ElementType);
    button(4, "DD", "DD0", Word32ElementType);
    button(0, "", "", BitElementType);
    LoadPanel(original);
    const StoredAreas written = Stored();

    ASSERT_TRUE(InstallDeviceTable(original.AddressTable));
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    EXPECT_EQ(WrittenAreas(fresh), written);

    AddressTable lacking = original.AddressTable;
    lacking.resize(2);
    ASSERT_TRUE(InstallDeviceTable(lacking));
    panel.LoadArea(kFirstMainBlock, written.first);
    panel.LoadArea(kFirstHeaderBlock, written.second);
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    std::vector<std::string> keys;
    for (const ElementRef& ref : fresh.Screens[0].Elements) {
        const auto& k = static_cast<const CFuncKeyElement&>(*ref.element);
        keys.push_back(std::to_string(k.GetAction()) + " " + AddressLine<CFuncKeyElement>(k));
    }
    EXPECT_THAT(keys, ElementsAre("1 /", "1 /", "0 /", "4 /", "2 /"));
    std::vector<std::string> buttons;
    for (const GlobalButton& b : fresh.GlobalButtons)
        buttons.push_back(std::to_string(b.FunctionCode()) + " " + b.GroupName + "/" + b.ElementName);
    EXPECT_THAT(buttons, ElementsAre("1 /", "1 /", "4 /", "0 /"));

    EXPECT_EQ(RefusedWriteMessage(fresh), fresh.Screens[0].Description + GbkFromUtf8("上的按钮地址有错!"));
    EXPECT_THAT(ui.calls, ::testing::IsSupersetOf({"GoToElement 0 0 0"}));
    auto& elements = fresh.Screens[0].Elements;
    elements.erase(elements.begin(), elements.end() - 1); // the jump alone
    fresh.WorkingElements = fresh.Screens[0].Elements;
    EXPECT_EQ(RefusedWriteMessage(fresh),
        GbkFromUtf8("全局按钮'F1'键的元件不在地址表中,请在全局按钮中重新选择该键的元件!"));
    ReadProgramFolder();
}

// With automatic screen change and the screen report, the panel writes the
// screen it shows to the element after the control register (R15 at word
// 115: R16 at 116). Read on PCs whose group differs only after R15, the
// project, which keeps the control register alone, would report to another
// register: the read leaves the control register unbound, and the write,
// also of the project saved and opened again, refuses before the port opens,
// asking for the screen report's element to be chosen again (61556); with the
// report switched off it names the setting's element (61265), as for a
// control register never chosen. Where the element after R15 is at 116,
// under whatever name, the panel gets its own header.
TEST_F(ReadPanelTest, AScreenReportTheTableMovesRefusesTheWrite)
{
    const auto r15 = [](AddressTable& t) {
        auto& e = t[2].elements;
        return std::find_if(e.begin(), e.end(), [](const DeviceElement& d) { return d.name == "R15"; });
    };
    const std::tuple<const char*, TableChange, bool> tables[] = {
        {"the writer's", [](AddressTable&) {}, true},
        {"R16 renamed", [&](AddressTable& t) { std::next(r15(t))->name = "Next"; }, true},
        {"R16 missing", [&](AddressTable& t) { t[2].elements.erase(std::next(r15(t))); }, false},
        {"R16 at word 130", [&](AddressTable& t) { std::next(r15(t))->wordAddress = 130; }, false},
        {"an element between", [&](AddressTable& t) { t[2].elements.insert(std::next(r15(t)), {"X", 200, 0}); }, false},
        {"the group in reverse order",
            [](AddressTable& t) { std::reverse(t[2].elements.begin(), t[2].elements.end()); }, false},
        {"R15 the last", [&](AddressTable& t) { t[2].elements.erase(std::next(r15(t)), t[2].elements.end()); }, false},
    };
    TakeFixtureDevice(original);
    original.Panel.AutoScreenSwitch = 1;
    original.Panel.ReportScreen = 1;
    original.Panel.ControlGroupName = "Reg";
    original.Panel.ControlElementName = "R15";
    LoadPanel(original);
    const StoredAreas written = Stored();
    const auto refusesNamingTheElement = [&](CVX50TextDoc& doc) {
        RefusedWriteMessage(doc);
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsReportRegisterUnbound));
    };
    const std::string path = ::testing::TempDir() + "report-read-" + std::to_string(::getpid()) + ".opf";
    for (const auto& [name, change, kept] : tables) {
        SCOPED_TRACE(std::string(name) + " table");
        panel.LoadArea(kFirstMainBlock, written.first);
        panel.LoadArea(kFirstHeaderBlock, written.second);
        ASSERT_TRUE(InstallChangedTable(change));
        ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        if (kept) {
            EXPECT_EQ(fresh.Panel.ControlGroupName + "/" + fresh.Panel.ControlElementName, "Reg/R15");
            EXPECT_EQ(WrittenAreas(fresh).second, written.second);
            continue;
        }
        EXPECT_EQ(fresh.Panel.ControlGroupName + "/" + fresh.Panel.ControlElementName, "/");
        refusesNamingTheElement(fresh);
        ASSERT_TRUE(SaveProjectFile(fresh, path, true));
        CVX50TextDoc reopened;
        bool displaySetting = true;
        ASSERT_TRUE(OpenProjectFile(reopened, path, displaySetting));
        refusesNamingTheElement(reopened);
        reopened.Panel.ReportScreen = 0;
        RefusedWriteMessage(reopened);
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsSettingElementAddressBad));
    }
    std::filesystem::remove(path);
    ReadProgramFolder();
}

// The 32-bit set values of a project (of one 32-bit register or two 16-bit
// ones), as its keys and global buttons hold them.
std::vector<int> SetValues(const CVX50TextDoc& doc)
{
    std::vector<int> values;
    for (const ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.kind == KindFuncKey) {
                const auto& key = static_cast<const CFuncKeyElement&>(*ref.element);
                if (key.GetAction() == CFuncKeyElement::SetRegister && (key.WordSize == 32 || key.RegisterCount == 2))
                    values.push_back(key.SetValue);
            }
    for (const GlobalButton& button : doc.GlobalButtons)
        if (((button.Function >> 2) & 7) == 2 && !button.HasSingleWordValues())
            values.push_back(button.Value);
    return values;
}

// The fixture with 32-bit set values 0x01020304 (a key of one 32-bit
// register) and -99999 (a key of two 16-bit registers and the 32-bit global
// buttons), built with the word order `highFront`.
void FillWordOrderFixture(CVX50TextDoc& doc, int highFront)
{
    doc = CVX50TextDoc();
    FillGappedFixture(doc, true);
    doc.HighFront = highFront;
    for (const ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.kind == KindFuncKey && static_cast<CFuncKeyElement&>(*ref.element).RegisterCount == 2)
                static_cast<CFuncKeyElement&>(*ref.element).SetValue = -99999;
    for (GlobalButton& button : doc.GlobalButtons)
        if (button.ElementType == 32)
            button.Value = -99999;
}

// A panel written on a device whose file orders 32-bit words one way, read
// on a PC whose file for that device orders them the other: the read says so
// before it ends, naming the device and both orders, and the project holds
// the set values the panel was given (0x01020304 and -99999, not with their
// words exchanged). Its write asks first, before the port opens: No sends
// nothing and changes nothing; Yes writes the image of the project with this
// PC's order. Where the orders agree nothing more is said or asked, and the
// panel gets its own image back.
TEST_F(ReadPanelTest, AReadOfAnotherWordOrderKeepsItsValuesAndAsksBeforeTheWrite)
{
    const char* const high = "高16位在前";
    const char* const low = "低16位在前";
    for (const int image : {0, 1})
        for (const int file : {0, 1}) {
            SCOPED_TRACE(std::to_string(image) + " in the image, " + std::to_string(file) + " in the file");
            FillWordOrderFixture(original, image);
            LoadPanel(original);
            const StoredAreas loaded = Stored();
            ASSERT_TRUE(InstallDeviceTable(FixtureAddressTable(), file));
            ui.messages.clear();
            ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
            EXPECT_EQ(fresh.HighFront, file);
            EXPECT_EQ(SetValues(fresh), SetValues(original));
            EXPECT_THAT(SetValues(fresh), ::testing::IsSupersetOf({0x01020304, -99999}));
            if (image == file) {
                EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelRead));
                ui.messages.clear();
                EXPECT_EQ(WrittenAreas(fresh), loaded);
                EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelWritten));
                continue;
            }
            const std::string panelOrder = image == 1 ? high : low;
            const std::string fileOrder = file == 1 ? high : low;
            ASSERT_THAT(ui.MessageIds(), ElementsAre(0, IdsPanelRead));
            EXPECT_EQ(ui.messages[0].gbkText,
                GbkFromUtf8("下位机中32位数据的字序为" + panelOrder + ",而本机设备PN07的地址表文件为" + fileOrder
                    + ";读出的工程按本机的字序写入下位机!"));

            const std::optional<std::string> projectBefore = ProjectFileBytes(fresh, true);
            ui.messages.clear();
            ui.ScriptAnswers({IdNo});
            const std::size_t bytesBefore = panel.ReceivedByteCount();
            EXPECT_FALSE(Write(fresh));
            EXPECT_EQ(panel.ReceivedByteCount(), bytesBefore);
            EXPECT_EQ(Stored(), loaded);
            EXPECT_EQ(ProjectFileBytes(fresh, true), projectBefore);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].flags, MbYesNo | MbIconQuestion);
            EXPECT_EQ(ui.messages[0].gbkText,
                GbkFromUtf8("读出本工程的下位机中32位数据的字序为" + panelOrder + ",而本机设备PN07的地址表文件为"
                    + fileOrder + ";写入后下位机将按本机的字序显示和写入32位数据,是否继续写入?"));

            ui.messages.clear();
            ui.ScriptAnswers({IdYes});
            original.HighFront = file;
            const Image thisPcsOrder = BuildImageOf(original);
            EXPECT_EQ(WrittenAreas(fresh), StoredAreas(thisPcsOrder.main, thisPcsOrder.header));
            EXPECT_THAT(ui.MessageIds(), ElementsAre(0, IdsPanelWritten));
        }
    ReadProgramFolder();
}

// A project read from a panel keeps that panel's word order of 32-bit values
// through a save and an open, on this PC and on one whose device file orders
// them the other way: the write of the opened project asks exactly where the
// panel's order differs from the opening PC's; No sends nothing, Yes gives
// the panel the image of the project with that PC's order, and where the
// orders agree the panel gets its own image back (01 02 03 04 stays 01 02 03
// 04). Once written, the panel has the PC's order: the next write asks
// nothing, nor does one of the project saved and opened again.
TEST_F(ReadPanelTest, APanelsWordOrderIsKeptThroughASaveAndAnOpen)
{
    const std::string path = ::testing::TempDir() + "word-order-" + std::to_string(::getpid()) + ".opf";
    const auto saveAndOpen = [&](CVX50TextDoc& doc, int fileOrder) {
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        EXPECT_TRUE(InstallDeviceTable(FixtureAddressTable(), fileOrder));
        CVX50TextDoc opened;
        bool displaySetting = true;
        EXPECT_TRUE(OpenProjectFile(opened, path, displaySetting));
        return opened;
    };
    for (const int image : {0, 1})
        for (const int reader : {0, 1})
            for (const int opener : {0, 1}) {
                SCOPED_TRACE(std::to_string(image) + " in the image, " + std::to_string(reader) + " on the reading PC, "
                    + std::to_string(opener) + " on the opening PC");
                FillWordOrderFixture(original, image);
                LoadPanel(original);
                const StoredAreas loaded = Stored();
                ASSERT_TRUE(InstallDeviceTable(FixtureAddressTable(), reader));
                ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
                CVX50TextDoc opened = saveAndOpen(fresh, opener);
                EXPECT_EQ(opened.HighFront, opener);

                ui.messages.clear();
                if (image != opener) {
                    ui.ScriptAnswers({IdNo});
                    const std::size_t bytesBefore = panel.ReceivedByteCount();
                    EXPECT_FALSE(Write(opened));
                    EXPECT_EQ(panel.ReceivedByteCount(), bytesBefore);
                    EXPECT_THAT(ui.MessageIds(), ElementsAre(0));
                    ui.messages.clear();
                    ui.ScriptAnswers({IdYes});
                }
                original.HighFront = opener;
                const Image openersOrder = BuildImageOf(original);
                const StoredAreas expected
                    = image == opener ? loaded : StoredAreas(openersOrder.main, openersOrder.header);
                EXPECT_EQ(WrittenAreas(opened), expected);
                const std::vector<int> asked{0, IdsPanelWritten};
                EXPECT_EQ(ui.MessageIds(), image != opener ? asked : std::vector<int>{IdsPanelWritten});

                ui.messages.clear();
                EXPECT_EQ(WrittenAreas(opened), expected);
                EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelWritten));
                CVX50TextDoc again = saveAndOpen(opened, opener);
                ui.messages.clear();
                EXPECT_EQ(WrittenAreas(again), expected);
                EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsPanelWritten));
            }
    std::filesystem::remove(path);
    ReadProgramFolder();
}

// Registers of station 0 are not polled: with the library the image names
// a settable one by its write command, and one that is not settable by its
// group alone. On groups whose elements do not start at word 0 (HR, DD, DW)
// and on one that does (D), read and written back on the same PC, the panel
// gets its own image byte for byte: each settable register comes back on its
// own element, every other on its group, named by the group's first element.
TEST_F(ReadPanelTest, RegistersOfStation0KeepTheirGroups)
{
    TakeFixtureDevice(original);
    const auto group = [](const std::string& name, int type, int first) {
        std::vector<DeviceElement> elements;
        const int step = type == Word32ElementType ? 2 : 1;
        for (int a = first; a < first + 20 * step; a += step)
            elements.push_back({name + std::to_string(a), a, 0});
        return MakeGroup(name, type, type == Word32ElementType ? CoilOrMultiWriteMode : SingleWriteMode, elements,
            type == Word32ElementType ? 2 : 1);
    };
    AddressTable& table = original.AddressTable;
    table.push_back(group("HR", Word16ElementType, 5));
    table.push_back(group("DD", Word32ElementType, 14));
    table.push_back(group("DW", Word32ElementType, 3));
    table.push_back(group("D", Word16ElementType, 0));
    ASSERT_TRUE(InstallDeviceTable(table));
    const std::tuple<const char*, const char*, int> bound[] = {
        {"HR", "HR5", 16}, {"DD", "DD14", 32}, {"DW", "DW3", 32}, {"HR", "HR9", 16}, {"D", "D13", 16}};
    ScreenRecord& screen = original.Screens.front();
    screen.Elements.clear();
    for (const int settable : {1, 0})
        for (const auto& [groupName, element, width] : bound) {
            auto reg = std::make_shared<CRegisterElement>();
            reg->GroupName = groupName;
            reg->ElementName = element;
            reg->WordSize = width;
            reg->SetStation(0);
            reg->SetSettable(settable);
            reg->SetPosition(0, static_cast<int>(screen.Elements.size() % 4) * 16);
            screen.Elements.push_back({reg->Kind(), reg});
        }
    original.WorkingElements = screen.Elements;
    const StoredAreas written = WrittenAreas(original);

    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    std::vector<std::string> read;
    for (const ElementRef& ref : fresh.Screens[0].Elements)
        read.push_back(AddressLine<CRegisterElement>(*ref.element));
    EXPECT_THAT(read, ElementsAre("HR/HR5", "DD/DD14", "DW/DW3", "HR/HR9", "D/D13", // settable
        "HR/HR5", "DD/DD14", "DW/DW3", "HR/HR5", "D/D0"));
    EXPECT_EQ(WrittenAreas(fresh), written);
    ReadProgramFolder();
}

// A coil lamp whose image names its group by index 0, read on a PC whose
// table has a word group there: the lamp stays unbound, as one whose element
// the table lacks, and the write says which lamp is missing its address
// rather than poll a register in its place.
TEST_F(ReadPanelTest, ALampWhoseGroupIndexNamesAWordGroupStaysUnbound)
{
    TakeFixtureDevice(original);
    ScreenRecord& screen = original.Screens.front();
    screen.Elements.clear();
    auto lamp = std::make_shared<CLampElement>();
    lamp->GroupName = "Coil";
    lamp->ElementName = "C2";
    screen.Elements.push_back({lamp->Kind(), lamp});
    original.WorkingElements = screen.Elements;
    LoadPanel(original);

    AddressTable table = FixtureAddressTable();
    std::vector<DeviceElement> words;
    for (int a = 0; a < 32; ++a)
        words.push_back({"D" + std::to_string(a), a, 0});
    table.insert(table.begin(), MakeGroup("D", Word16ElementType, SingleWriteMode, words));
    ASSERT_TRUE(InstallDeviceTable(table));
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    const auto& read = static_cast<const CLampElement&>(*fresh.Screens[0].Elements[0].element);
    EXPECT_TRUE(read.GroupName.empty());
    EXPECT_TRUE(read.ElementName.empty());

    EXPECT_EQ(RefusedWriteMessage(fresh), fresh.Screens[0].Description + GbkFromUtf8("上的灯地址有错!"));
    EXPECT_THAT(ui.calls, ::testing::IsSupersetOf({"GoToElement 0 0 1"}));
    ReadProgramFolder();
}

// The lock: a wrong password asks again and the right one reads; Cancel ends
// with the project untouched; a panel that refuses reading gives 61399 and
// no end frame; the password dialog's value goes out low byte first.
TEST_F(ReadPanelTest, LockedPanelAsksForThePassword)
{
    FillGappedFixture(original, true);
    LoadPanel(original);
    panel.SetLock(PanelEmulator::Lock::Password, 99);

    passwords = {1234, 99};
    ASSERT_TRUE(Read());
    EXPECT_EQ(passwordAsks, 2);
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& frame : panel.ReceivedFrames())
        if (frame[1] == kFunctionPassword)
            sent.push_back({frame[2], frame[3]});
    EXPECT_THAT(sent, ElementsAre(std::vector<std::uint8_t>{0xD2, 0x04}, std::vector<std::uint8_t>{99, 0}));
}

TEST_F(ReadPanelTest, CancelledPasswordAndRefusedReadLeaveTheProject)
{
    FillGappedFixture(original, true);
    LoadPanel(original);
    fresh.Screens[0].Description = "kept";
    for (const PanelEmulator::Lock lock : {PanelEmulator::Lock::Password, PanelEmulator::Lock::Refuse}) {
        panel.SetLock(lock, 99);
        ui.messages.clear();
        EXPECT_FALSE(Read());
        EXPECT_EQ(fresh.Screens[0].Description, "kept");
        EXPECT_EQ(panel.FrameCount(kFunctionBlockRead), 0);
        EXPECT_EQ(panel.FrameCount(kFunctionEnd), 0);
        if (lock == PanelEmulator::Lock::Refuse)
            EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsProjectEncrypted));
        else
            EXPECT_TRUE(ui.MessageIds().empty());
    }
}

// The ways out once blocks are read: each ends the transfer (one end frame)
// and shows its message after it; the project is left as the table says.
TEST_F(ReadPanelTest, FailuresAfterTheFirstBlockEndTheTransfer)
{
    struct Case {
        const char* name;
        std::function<void(ReadPanelTest&)> arrange;
        std::vector<int> messages;
        bool projectKept; // the open project survives, else a fresh one
    };
    const std::vector<Case> cases = {
        {"not readable",
            [](ReadPanelTest& t) {
                auto header = t.panel.StoredArea(kFirstHeaderBlock);
                header[NotReadableAt] = 1;
                t.panel.LoadArea(kFirstHeaderBlock, header);
            },
            {IdsProjectNotReadable}, true},
        {"save prompt cancelled", [](ReadPanelTest& t) { t.keepOpenProject = true; }, {}, true},
        {"header block refused",
            [](ReadPanelTest& t) {
                t.panel.InjectFault(kFunctionBlockRead, Fault::None, 3);
                t.panel.InjectFault(kFunctionBlockRead, Fault::WrongCode);
            },
            {IdsReadDataError}, true},
        {"main block refused",
            [](ReadPanelTest& t) {
                t.panel.InjectFault(kFunctionBlockRead, Fault::None, 9);
                t.panel.InjectFault(kFunctionBlockRead, Fault::WrongCode);
            },
            {IdsReadDataError}, false},
        {"main block damaged",
            [](ReadPanelTest& t) {
                t.panel.InjectFault(kFunctionBlockRead, Fault::None, 9);
                t.panel.InjectFault(kFunctionBlockRead, Fault::BadCrc);
            },
            {IdsReadDataError}, false},
        {"no device file",
            [](ReadPanelTest& t) { std::filesystem::remove(DeviceTablePath("PN07")); },
            {IdsDeviceNotFound}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        original = CVX50TextDoc();
        FillGappedFixture(original, true);
        LoadPanel(original);
        keepOpenProject = false;
        fresh.Screens[0].Description = "kept";
        ui.messages.clear();
        c.arrange(*this);
        const int endsBefore = panel.FrameCount(kFunctionEnd);
        EXPECT_FALSE(Read());
        EXPECT_EQ(ui.MessageIds(), c.messages);
        EXPECT_EQ(panel.FrameCount(kFunctionEnd) - endsBefore, 1);
        EXPECT_EQ(fresh.Screens[0].Description == "kept", c.projectKept);
        panel.ClearFaults();
        ReadProgramFolder();
    }
}

// Damaged images: every count and offset the panel gives is checked, so each
// ends with 61217 and a fresh project, never a read outside the bytes (the
// tests run under AddressSanitizer).
TEST_F(ReadPanelTest, DamagedImagesEndWithAMessageAndAFreshProject)
{
    FillGappedFixture(original, true);
    const Image image = BuildImageOf(original);
    const WalkedHeader header = WalkHeaderArea(image.header);
    const WalkedMainArea main = WalkMainArea(image.main, header);
    const std::size_t summary = header.summary.offset;
    const auto picture = std::find_if(main.screens[0].elements.begin(), main.screens[0].elements.end(),
        [](const WalkedRecord& r) { return r.kind == "picture"; });
    ASSERT_NE(picture, main.screens[0].elements.end());

    struct Case {
        const char* name;
        std::function<void(Image&)> damage;
        bool mainRead; // the main blocks are read before the damage is found
    };
    const auto set16 = [](std::vector<std::uint8_t>& b, std::size_t at, int v) {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const std::vector<Case> cases = {
        {"screen count past the header", [&](Image& i) { set16(i.header, HighestScreenAt, 0xFFFF); }, false},
        {"no screen at all", [&](Image& i) { set16(i.header, HighestScreenAt, 0); }, false},
        {"main block count above a write's", [&](Image& i) { i.header[summary] = 200; }, false},
        {"main block count above the capacity's 144", [&](Image& i) { i.header[summary] = 145; }, false},
        {"main block count 0", [&](Image& i) { i.header[summary] = 0; }, false},
        {"password section past the header", [&](Image& i) { set16(i.header, PasswordSlot, 0xF000 + 3000); }, false},
        {"copy commands outside the header", [&](Image& i) { set16(i.header, 61 + 2, 0x1234); }, false},
        {"too many buttons", [&](Image& i) { i.header[ButtonCountAt] = 200; }, true},
        {"glyph count past the main area", [&](Image& i) { i.main[0] = 0x7F; }, true},
        {"description table past the data", [&](Image& i) { set16(i.header, summary + 5, 0xFFF0); }, true},
        {"unknown element type", [&](Image& i) { i.main[main.screens[0].elements[0].offset] = 0x33; }, true},
        {"picture wider than the display", [&](Image& i) { i.main[picture->offset + 3] = 200; }, true},
        {"picture data of the wrong length", [&](Image& i) { i.main[picture->offset + 6] += 1; }, true},
        {"element count running past the data", [&](Image& i) {
             i.main[main.screens.back().head.offset] = 255; }, true},
        {"text naming a glyph it lacks", [&](Image& i) { i.main[0] = 0; i.main[1] = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image damaged = image;
        c.damage(damaged);
        LoadImage(damaged);
        const int readsBefore = panel.FrameCount(kFunctionBlockRead);
        ui.messages.clear();
        EXPECT_FALSE(Read());
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsReadDataError));
        EXPECT_EQ(panel.FrameCount(kFunctionBlockRead) - readsBefore > 8, c.mainRead);
        EXPECT_EQ(Numbers(fresh), std::vector<int>{1});
        EXPECT_TRUE(fresh.GlobalButtons.empty());
    }
}

// A device name from the panel that names another folder or holds control
// characters is refused before any file is touched; a device file is made
// from the image only when the image carries a table.
TEST_F(ReadPanelTest, DeviceNamesFromThePanelAreChecked)
{
    FillGappedFixture(original, true);
    const Image image = BuildImageOf(original);
    const WalkedHeader header = WalkHeaderArea(image.header);
    const std::size_t name = header.summary.offset + 8; // [length][name]
    for (const std::string& bad : {std::string("../x"), std::string("a\\b"), std::string("P\nN7"), std::string("..")}) {
        SCOPED_TRACE(bad);
        Image damaged = image;
        // Same length keeps the layout: pad or cut to 4 bytes.
        const std::string four = (bad + "____").substr(0, 4);
        std::copy(four.begin(), four.end(), damaged.header.begin() + static_cast<std::ptrdiff_t>(name));
        LoadImage(damaged);
        ui.messages.clear();
        EXPECT_FALSE(Read());
        EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsDeviceNotFound));
    }
    EXPECT_FALSE(std::filesystem::exists(ReadProgramFolder() + "x"));

    // An image without an embedded table on a PC without the device's file.
    std::filesystem::remove(DeviceTablePath("PN07"));
    LoadPanel(original);
    ui.messages.clear();
    EXPECT_FALSE(Read());
    EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsDeviceNotFound));
    EXPECT_FALSE(std::filesystem::exists(DeviceTablePath("PN07")));
}

// Preset files are read whole, whatever their size.
TEST_F(ReadPanelTest, LargePresetFilesAreReadWhole)
{
    std::vector<PresetText> texts(600);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        texts[k].GroupName = "Reg";
        texts[k].Pairs = {{static_cast<int>(k), std::string(20, 'x')}};
    }
    ASSERT_TRUE(WritePresetTextFile(PresetTextPath("PN07"), texts));
    ASSERT_GT(ReadTestFile(PresetTextPath("PN07"))->size(), 10000u);
    FillGappedFixture(original, true);
    LoadPanel(original);
    ASSERT_TRUE(Read());
    EXPECT_EQ(fresh.PresetTexts.size(), 600u);
    std::filesystem::remove(PresetTextPath("PN07"));
}

// The rebuild without the line, for the layouts the round trip above does not
// reach: the image as the panel holds it, rebuilt into `fresh`.
class ImageRebuildTest : public ReadPanelTest {
public:
    // Rebuilds `image` (the header padded to the 8 blocks a read takes);
    // true when the rebuild completed.
    bool Rebuild(Image image)
    {
        image.header.resize(8 * kBlockSize, 0xFF);
        ResetProjectForNew(fresh);
        const ImageHeaderFacts facts = ApplyHeaderSettings(fresh, image.header);
        return RebuildFromImage(fresh, protocol, facts, image.header, image.main, ui, [] {}).Completed();
    }

    // `doc`'s image, rebuilt and built again, is the same.
    void ExpectRoundTrip(const CVX50TextDoc& doc)
    {
        const Image image = BuildImageOf(doc);
        ASSERT_TRUE(Rebuild(image));
        const Image again = BuildImageOf(fresh);
        EXPECT_EQ(again.main, image.main);
        EXPECT_EQ(again.header, image.header);
    }

    // `fresh` saved, its file opened and the project opened saved again: the
    // two saves are the same. Returns the project opened.
    CVX50TextDoc SavedAndOpenedAgain()
    {
        QTemporaryDir folder;
        const std::string path = folder.filePath("read.opf").toStdString();
        CVX50TextDoc opened;
        bool displaySetting = true;
        EXPECT_TRUE(SaveProjectFile(fresh, path, true));
        const std::optional<std::string> saved = ReadTestFile(path);
        EXPECT_TRUE(OpenProjectFile(opened, path, displaySetting));
        EXPECT_TRUE(SaveProjectFile(opened, path, true));
        EXPECT_EQ(ReadTestFile(path), saved);
        return opened;
    }
};

TEST_F(ImageRebuildTest, AllOf256ScreensComeBack)
{
    FillGappedFixture(original, true);
    for (int number = 6; static_cast<int>(original.Screens.size()) < 256; ++number)
        if (!original.FindScreenByNumber(number))
            original.Screens.push_back(GapScreen(number, 1, 1, 1));
    ExpectRoundTrip(original);
    EXPECT_EQ(fresh.Screens.size(), 256u);
    EXPECT_EQ(fresh.Screens.back().Number, original.Screens.back().Number);
}

// Where the image names an address that the table lacks, the names come
// back empty: a jump button's (a jump carries no address). A register that is
// neither polled nor settable, whose image keeps only its group, comes back
// on its group's first element. A group without its element would be saved
// as an address that opening the project enters into the device's table as an
// element of its own: saved and opened, the device's file is as it was.
TEST_F(ImageRebuildTest, AddressesTheTableLacksComeBackUnnamed)
{
    FillGappedFixture(original, true);
    GlobalButton jump = FixtureButton(0, 0, "Reg", "R8");
    jump.JumpScreen = 5;
    jump.KeyCode = static_cast<int>(original.GlobalButtons.size());
    original.GlobalButtons.push_back(jump);
    auto unpolled = std::make_shared<CRegisterElement>();
    unpolled->GroupName = "Reg";
    unpolled->ElementName = "R3";
    unpolled->SetStation(0);
    original.Screens[2].Elements.push_back({unpolled->Kind(), unpolled});
    ASSERT_TRUE(Rebuild(BuildImageOf(original)));

    EXPECT_EQ(fresh.GlobalButtons.back().JumpScreen, 5);
    EXPECT_TRUE(fresh.GlobalButtons.back().GroupName.empty());
    EXPECT_TRUE(fresh.GlobalButtons.back().ElementName.empty());
    const auto& rebuilt = static_cast<const CRegisterElement&>(*fresh.Screens[2].Elements.back().element);
    EXPECT_EQ(rebuilt.GetStation(), 0);
    EXPECT_EQ(AddressLine<CRegisterElement>(rebuilt), "Reg/R0");

    // Saved and opened again: the device's file is as it was.
    const std::string deviceFile = *ReadTestFile(DeviceTablePath("PN07"));
    const std::string path = ::testing::TempDir() + "rebuilt-" + std::to_string(::getpid()) + ".opf";
    ASSERT_TRUE(SaveProjectFile(fresh, path, true));
    CVX50TextDoc reopened;
    bool displaySetting = true;
    ASSERT_TRUE(OpenProjectFile(reopened, path, displaySetting));
    EXPECT_EQ(*ReadTestFile(DeviceTablePath("PN07")), deviceFile);
    EXPECT_TRUE(reopened.GlobalButtons.back().GroupName.empty());
    EXPECT_EQ(AddressLine<CRegisterElement>(*reopened.Screens[2].Elements.back().element), "Reg/R0");
    std::filesystem::remove(path);
}

// On a PC whose table holds, at each group index of the image, a group of
// another kind over the same addresses, nothing is bound by index: lamps and
// bit-bound texts need a bit group of their item's kind (coils, bits of
// words), registers, graphs and word-bound texts a word group of their
// width, keys and global buttons the group their action was built for. They
// come back unbound, as where the table lacks their elements. (A jump
// carries no address.)
TEST_F(ImageRebuildTest, GroupsOfAnotherKindAtTheIndexBindNothing)
{
    FillGappedFixture(original, true);
    const Image image = BuildImageOf(original);
    // The fixture's groups over the same addresses, each of another kind:
    // coils as 16-bit words, bits of words as coils, 16-bit words as coils,
    // 32-bit words as 16-bit ones.
    AddressTable table = FixtureAddressTable();
    const std::pair<int, int> kinds[] = {{Word16ElementType, CoilOrMultiWriteMode},
        {BitElementType, CoilOrMultiWriteMode}, {BitElementType, CoilOrMultiWriteMode},
        {Word16ElementType, SingleWriteMode}};
    ASSERT_EQ(table.size(), std::size(kinds));
    for (std::size_t g = 0; g < table.size(); ++g)
        std::tie(table[g].elementType, table[g].accessMode) = kinds[g];
    ASSERT_TRUE(InstallDeviceTable(table));
    ASSERT_TRUE(Rebuild(image));

    for (const ScreenRecord& screen : fresh.Screens)
        for (const ElementRef& ref : screen.Elements) {
            std::string names;
            switch (ref.kind) {
            case KindLamp: names = AddressLine<CLampElement>(*ref.element); break;
            case KindRegister: names = AddressLine<CRegisterElement>(*ref.element); break;
            case KindText: names = AddressLine<CTextElement>(*ref.element); break;
            case KindGraph: names = AddressLine<CGraphElement>(*ref.element); break;
            case KindFuncKey:
                if (static_cast<const CFuncKeyElement&>(*ref.element).GetAction() != CFuncKeyElement::ScreenJump)
                    names = AddressLine<CFuncKeyElement>(*ref.element);
                break;
            default: break;
            }
            if (!names.empty()) {
                EXPECT_EQ(names, "/") << "screen " << screen.Number << ", kind " << ref.kind;
            }
        }
    for (const GlobalButton& button : fresh.GlobalButtons)
        if ((button.Function >> 2 & 7) != 0) { // not a jump
            EXPECT_EQ(button.GroupName + "/" + button.ElementName, "/") << button.KeyCode;
        }
    ReadProgramFolder();
}

// Two 32-bit values at one address each (interval 1) are read together,
// 4 reply bytes apart: each comes back at its own address.
TEST_F(ImageRebuildTest, ItemsOfA32BitGroupOfInterval1KeepTheirAddresses)
{
    FillGappedFixture(original, true);
    original.AddressTable.push_back(
        MakeGroup("Wide", Word32ElementType, CoilOrMultiWriteMode, {{"W0", 300, 0}, {"W1", 301, 0}, {"W2", 302, 0}}, 1));
    InstallDeviceTable(original.AddressTable);
    for (const char* name : {"W0", "W2"}) {
        auto reg = std::make_shared<CRegisterElement>();
        reg->GroupName = "Wide";
        reg->ElementName = name;
        reg->WordSize = 32;
        reg->SetPosition(0, 40);
        original.Screens[2].Elements.push_back({reg->Kind(), reg});
    }
    ExpectRoundTrip(original);
    const auto& elements = fresh.Screens[2].Elements;
    ASSERT_GE(elements.size(), 2u);
    EXPECT_EQ(static_cast<const CRegisterElement&>(*elements[elements.size() - 2].element).ElementName, "W0");
    EXPECT_EQ(static_cast<const CRegisterElement&>(*elements.back().element).ElementName, "W2");
    ReadProgramFolder();
}

// A bit-bound text whose entry for 0 is empty still has its entry for 1, and
// the records after it are read from their own start.
TEST_F(ImageRebuildTest, BitBoundTextsTakeBothEntries)
{
    FillGappedFixture(original, true);
    auto text = std::make_shared<CTextElement>(1);
    text->GroupName = "Coil";
    text->ElementName = "C5";
    text->WordSize = 0;
    text->AddState("", "0");
    text->AddState("on", "1");
    auto& elements = original.Screens[0].Elements;
    elements.insert(elements.begin(), {text->Kind(), text});
    ExpectRoundTrip(original);
    const auto& rebuilt = static_cast<const CTextElement&>(*fresh.Screens[0].Elements[0].element);
    EXPECT_EQ(rebuilt.GetStateText(1), "on");
}

// A screen description that a panel holds with a zero byte in it reads as
// the text before that byte, as the project file keeps it, so that the
// project read saves as a file that opens again the same.
TEST_F(ImageRebuildTest, DescriptionsEndAtAZeroByte)
{
    FillGappedFixture(original, true);
    original.Screens[0].Description = std::string("Key\0\0", 5) + kA;
    ASSERT_TRUE(Rebuild(BuildImageOf(original)));
    EXPECT_EQ(fresh.Screens[0].Description, "Key");

    const CVX50TextDoc opened = SavedAndOpenedAgain();
    ASSERT_FALSE(opened.Screens.empty());
    EXPECT_EQ(opened.Screens[0].Description, "Key");
}

// Keys, registers and global buttons that a panel protects with a level its
// password table lacks come back unprotected at the first level, as opening
// the project's file leaves them, so that the project read saves as a file
// that opens again the same. A level the table has stays.
TEST_F(ImageRebuildTest, PasswordLevelsThePanelLacksComeBackUnprotected)
{
    FillGappedFixture(original, true);
    original.PasswordTable = {{0, 1, "1234"}};
    original.HighestPasswordLevel = 1;
    // Keys at level 3, registers at level 1; the fixture's protected button is at level 2.
    for (const ScreenRecord& screen : original.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.kind == KindFuncKey) {
                auto& key = static_cast<CFuncKeyElement&>(*ref.element);
                key.SetPasswordProtected(1);
                key.PasswordLevel = 2;
            } else if (ref.kind == KindRegister) {
                auto& reg = static_cast<CRegisterElement&>(*ref.element);
                reg.SetPasswordProtected(1);
                reg.PasswordLevel = 0;
            }
    ASSERT_TRUE(Rebuild(BuildImageOf(original)));

    int keys = 0;
    int registers = 0;
    for (const ScreenRecord& screen : fresh.Screens)
        for (const ElementRef& ref : screen.Elements)
            if (ref.kind == KindFuncKey) {
                const auto& key = static_cast<const CFuncKeyElement&>(*ref.element);
                EXPECT_EQ(key.IsPasswordProtected(), 0);
                EXPECT_EQ(key.PasswordLevel, 0);
                ++keys;
            } else if (ref.kind == KindRegister) {
                const auto& reg = static_cast<const CRegisterElement&>(*ref.element);
                EXPECT_EQ(reg.IsPasswordProtected(), 1);
                EXPECT_EQ(reg.PasswordLevel, 0);
                ++registers;
            }
    EXPECT_GT(keys, 0);
    EXPECT_GT(registers, 0);
    for (const GlobalButton& button : fresh.GlobalButtons) {
        EXPECT_EQ(button.Flags & GlobalButton::ProtectedFlag, 0) << button.KeyCode;
        EXPECT_EQ(button.UserLevel, 0) << button.KeyCode;
    }

    SavedAndOpenedAgain();
}

// The communication time and the retries read back are held to what a write
// gives (10 to 50 ms, at least 10 retries; a panel's retries byte may be 0),
// so the project read saves as a file that opens again with the same
// content. The control commands are found by their own address slot, not by
// the switch flags (which an image may have set without them).
TEST_F(ImageRebuildTest, HeaderSettingsStayInTheirRangesAndOpenAgainOnceSaved)
{
    FillGappedFixture(original, true);
    original.Panel.AutoScreenSwitch = 0;
    original.Panel.ReportScreen = 0;
    Image image = BuildImageOf(original);
    QTemporaryDir folder;
    const std::string path = folder.filePath("read.opf").toStdString();
    const struct {
        int commTime, retries;
        int keptCommTime, keptTimeout;
    } cases[] = {{0, 15, 10, 150}, {255, 10, 50, 500}, {20, 15, 20, 300}, {20, 0, 20, 200}, {10, 1, 10, 100},
        {30, 34, 30, 1020}, {50, 255, 50, 12750}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "communication time " << c.commTime << ", retries " << c.retries);
        image.header[CommTimeAt] = static_cast<std::uint8_t>(c.commTime);
        image.header[RetriesAt] = static_cast<std::uint8_t>(c.retries);
        image.header[SwitchFlagsAt] = AutoScreenSwitchFlag | ReportScreenFlag;
        ASSERT_TRUE(Rebuild(image));
        EXPECT_EQ(fresh.Panel.CommTime, c.keptCommTime);
        EXPECT_EQ(fresh.Panel.Timeout, c.keptTimeout);
        EXPECT_EQ(fresh.Panel.AutoScreenSwitch, 1);
        EXPECT_TRUE(fresh.Panel.ControlElementName.empty());
        EXPECT_EQ(fresh.GlobalButtons.size(), original.GlobalButtons.size());

        ASSERT_TRUE(SaveProjectFile(fresh, path, true));
        const std::optional<std::string> saved = ReadTestFile(path);
        CVX50TextDoc opened;
        bool displaySetting = true;
        ASSERT_TRUE(OpenProjectFile(opened, path, displaySetting)) << ::testing::PrintToString(ui.MessageIds());
        EXPECT_EQ(opened.Panel, fresh.Panel);
        ASSERT_TRUE(SaveProjectFile(opened, path, true));
        EXPECT_EQ(ReadTestFile(path), saved);
    }
}

// A project that differs from File New's in every field a read could leave
// behind: another device with its own keys and table, ports, default port
// and station, screens on COM1, every panel setting, the alarm list and the
// segment shown, global buttons, passwords, copy registers and presets.
void FillOtherProject(CVX50TextDoc& doc)
{
    doc.DeviceName = "Other";
    doc.ProtocolLibraryName = "Other.dll";
    doc.TableEditable = 1;
    doc.CommBufferLength = 90;
    doc.HighFront = 1;
    doc.ReadPanelHighFront = 0;
    doc.AddressTable = {MakeGroup("O", Word16ElementType, SingleWriteMode, {{"O0", 7, 0}, {"O1", 8, 0}}),
        MakeGroup("OB", BitElementType, CoilOrMultiWriteMode, {{"OB0", 3, 0}, {"OB1", 4, 0}})};
    doc.UseProtocolLibrary = 0;
    doc.Rs485Port = {115200, 2, 7, 2};
    doc.Com1Port = {4800, 1, 7, 2};
    doc.DefaultPort = 1;
    doc.DefaultStation = 9;
    for (const int number : {40, 41}) {
        ScreenRecord screen;
        screen.Number = number;
        screen.Port = 1;
        screen.Description = "other";
        screen.UpKeyScreen = screen.DownKeyScreen = 81 - number;
        doc.Screens.push_back(screen);
    }
    doc.Screens.erase(doc.Screens.begin());
    doc.CurrentScreenNumber = 41;
    PanelSettings& panel = doc.Panel;
    panel.MainScreen = 41;
    panel.ScreenSaverIndex = 6;
    panel.ShowSaverScreen = 1;
    panel.SaverScreen = 40;
    panel.BacklightOffOnSaver = 1;
    panel.AutoScreenSwitch = 1;
    panel.ReportScreen = 1;
    panel.ClearAfterSwitch = 1;
    panel.ControlGroupName = "O";
    panel.ControlElementName = "O0";
    panel.ReportRegisterLost = 1;
    panel.ControlPort = 1;
    panel.PanelStation = 9;
    panel.EncryptProject = 1;
    panel.CommTime = 50;
    panel.Timeout = 900;
    AlarmSegment segment;
    segment.GroupName = "OB";
    segment.StartIndex = "0";
    segment.Station = "9";
    segment.Port = "1";
    segment.Entries = {{"OB0", "o"}, {}};
    doc.AlarmSegments.assign(8, segment);
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
    doc.ShownAlarmSegment = 5;
    GlobalButton button;
    button.GroupName = "O";
    button.ElementName = "O1";
    button.KeyCode = 3;
    doc.GlobalButtons = {button, button};
    doc.SelectedGlobalButton = 1;
    doc.PasswordTable = {{0, 3, "9999"}};
    doc.HighestPasswordLevel = 3;
    CopyRegGroup copy;
    copy.SourceGroupName = "O";
    copy.SourceStartElement = "O0";
    doc.CopyRegGroups = {copy};
    PresetText text;
    text.GroupName = "O";
    text.Pairs = {{1, "one"}};
    doc.PresetTexts = {text};
    PresetRegister preset;
    preset.GroupName = "O";
    doc.PresetRegisters = {preset};
}

// A read gives the same project whatever was open before it. The fixture's
// image, with each byte of its header's settings that the reader interprets
// varied (the ports' codes, known and unknown ones, the default port, the
// main screen, the lock, the switches, the control port, the word order, the
// link times, and the screen saver's delay, screen and backlight for images
// before and after the saver without a screen), and read on a device file
// without its optional keys, is read into a fresh project and into the
// project of another device that differs in every field: the two save the
// same bytes, give the write the same image (or both none), and hold the
// same presets.
TEST_F(ImageRebuildTest, AReadKeepsNothingOfTheProjectOpenBefore)
{
    FillGappedFixture(original, true);
    const Image base = BuildImageOf(original);
    struct Variant {
        std::string what;
        Image image;
        bool keylessDeviceFile = false;
    };
    std::vector<Variant> variants{{"the fixture", base}, {"a device file without optional keys", base, true}};
    const auto vary = [&](std::string what, std::initializer_list<std::pair<std::size_t, int>> fields) {
        Image image = base;
        for (const auto& [at, value] : fields) {
            image.header[at] = static_cast<std::uint8_t>(value);
            what += " " + std::to_string(at) + "=" + std::to_string(value);
        }
        variants.push_back({std::move(what), std::move(image)});
    };
    const struct {
        std::size_t at;
        std::vector<int> values;
    } bytes[] = {
        {Rs485BaudAt, {5, 17, 143, 0, 200}},
        {Rs485LineAt, {0x00, 0x0E, 0x36, 0x16, 0xFF}},
        {Com1BaudAt, {11, 71, 1}},
        {Com1LineAt, {0x04, 0x2A, 0x10}},
        {DefaultPortAt, {0, 1}},
        {MainScreenAt, {0, 4}},
        {EncryptAt, {0, 1}},
        {SwitchFlagsAt, {0, 1, 2, 4, 7}},
        {ControlPortAt, {0, 1}},
        {HighFrontAt, {0, 1}},
        {CommTimeAt, {0, 33, 255}},
        {RetriesAt, {0, 200}},
        {VersionAt, {7, 8}},
    };
    for (const auto& b : bytes)
        for (const int value : b.values)
            vary("byte", {{b.at, value}});
    // The saver: its delay (none, 20 s, 3 minutes, one no index has), its
    // screen field (screen 1 or 2, with the backlight off, the backlight
    // alone), in an image before and after the saver without a screen.
    for (const int seconds : {0, 20, 180, 7})
        for (const int field : {0, 1, 0x8001, 0xFFFF})
            for (const int version : {6, 11})
                vary("saver", {{SaverSecondsAt, seconds & 0xFF}, {SaverSecondsAt + 1, seconds >> 8},
                                  {SaverScreenAt, field & 0xFF}, {SaverScreenAt + 1, field >> 8}, {VersionAt, version}});

    struct Outcome {
        std::optional<std::string> saved;
        std::optional<Image> written;
        std::vector<PresetText> presetTexts;
        std::vector<PresetRegister> presetRegisters;
    };
    const auto readInto = [this](CVX50TextDoc& doc, Image image) {
        image.header.resize(8 * kBlockSize, 0xFF);
        ResetProjectForNew(doc);
        const ImageHeaderFacts facts = ApplyHeaderSettings(doc, image.header);
        EXPECT_TRUE(RebuildFromImage(doc, protocol, facts, image.header, image.main, ui, [] {}).Completed());
        RecordingUserInterface quiet;
        return Outcome{ProjectFileBytes(doc, true), PanelImageOf(doc, Modbus(), quiet, FixtureFont()),
            doc.PresetTexts, doc.PresetRegisters};
    };
    DeviceKeys keys;
    keys.dllName = "ModBus Slave.dll";
    std::string withoutKeys = FormatAddressTable(keys, "PN07", FixtureAddressTable());
    for (const std::string_view key : {"CANEDIT:", "COMMBUFFLTH:", "HIGHFRONT:"}) {
        const std::size_t line = withoutKeys.find(key);
        withoutKeys.erase(line, withoutKeys.find("\r\n", line) + 2 - line);
    }
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        if (v.keylessDeviceFile) {
            ASSERT_TRUE(WriteFileAtomically(DeviceTablePath("PN07"), withoutKeys));
        }
        CVX50TextDoc newProject;
        const Outcome alone = readInto(newProject, v.image);
        CVX50TextDoc other;
        FillOtherProject(other);
        const Outcome after = readInto(other, v.image);
        ASSERT_TRUE(alone.saved);
        EXPECT_EQ(after.saved, alone.saved);
        EXPECT_EQ(after.written.has_value(), alone.written.has_value());
        if (after.written && alone.written) {
            EXPECT_EQ(after.written->header, alone.written->header);
            EXPECT_EQ(after.written->main, alone.written->main);
        }
        EXPECT_EQ(after.presetTexts, alone.presetTexts);
        EXPECT_EQ(after.presetRegisters, alone.presetRegisters);
        if (v.keylessDeviceFile)
            ReadProgramFolder();
    }
}

// On a PC whose table holds an alarm's bit as an element without a name,
// the read binds the alarm block as the project file can keep it: a block
// whose first bit is such an element comes back without elements (the write
// then asks for its start), one whose later bit is comes back whole, that
// row without a name. Saved and opened again, either project gives the
// write what the project read gives it.
TEST_F(ImageRebuildTest, AlarmBitsWithoutANameAreBoundAsTheFileKeepsThem)
{
    FillGappedFixture(original, true);
    const Image image = BuildImageOf(original);
    const AlarmSegment& coils = original.AlarmSegments[0];
    const int start = std::stoi(coils.StartIndex);
    for (const int unnamed : {start, start + 1}) {
        SCOPED_TRACE("element " + std::to_string(unnamed) + " of " + coils.GroupName + " without a name");
        AddressTable table = FixtureAddressTable();
        const auto group = std::find_if(
            table.begin(), table.end(), [&](const ElementGroup& g) { return g.name == coils.GroupName; });
        ASSERT_NE(group, table.end());
        group->elements[static_cast<std::size_t>(unnamed)].name.clear();
        ASSERT_TRUE(InstallDeviceTable(table));
        ASSERT_TRUE(Rebuild(image));
        const std::vector<std::string> rows = RowNames(fresh.AlarmSegments[0]);
        if (unnamed == start) {
            EXPECT_THAT(rows, ::testing::Each(""));
        } else {
            EXPECT_EQ(rows[0], coils.Entries[0].ElementName);
            EXPECT_EQ(rows[1], "");
        }
        RecordingUserInterface quiet;
        const std::optional<Image> read = PanelImageOf(fresh, Modbus(), quiet, FixtureFont());
        EXPECT_EQ(read.has_value(), unnamed != start);
        const CVX50TextDoc opened = SavedAndOpenedAgain();
        const std::optional<Image> reopened = PanelImageOf(opened, Modbus(), quiet, FixtureFont());
        ASSERT_EQ(reopened.has_value(), read.has_value());
        if (read) {
            EXPECT_EQ(reopened->main, read->main);
            EXPECT_EQ(reopened->header, read->header);
        }
    }
    ReadProgramFolder();
}

// Every retries byte a write gives (10 to 255) at the communication times
// 10, 20 and 50 ms comes back as the panel's time-out: the read project gives
// the panel its own header, and saved and opened again it still does.
TEST_F(ImageRebuildTest, EveryRetriesByteAWriteGivesComesBack)
{
    TakeFixtureDevice(original);
    Image image = BuildImageOf(original);
    for (const int commTime : {10, 20, 50})
        for (int retries = kFewestRetries; retries <= 0xFF; ++retries) {
            SCOPED_TRACE(::testing::Message() << "communication time " << commTime << ", retries " << retries);
            image.header[CommTimeAt] = static_cast<std::uint8_t>(commTime);
            image.header[RetriesAt] = static_cast<std::uint8_t>(retries);
            ASSERT_TRUE(Rebuild(image));
            EXPECT_EQ(fresh.Panel.Timeout, commTime * retries);
            EXPECT_EQ(BuildImageOf(fresh).header, image.header);
            const CVX50TextDoc opened = SavedAndOpenedAgain();
            EXPECT_EQ(opened.Panel, fresh.Panel);
            EXPECT_EQ(BuildImageOf(opened).header, image.header);
        }
}

// Through the line: a panel with 100 retries of 20 ms (and the longest and
// shortest time-outs a write gives) read, and the read project written back:
// the panel keeps its header byte for byte.
TEST_F(ReadPanelTest, APanelsTimeoutIsWrittenBackAsItWas)
{
    TakeFixtureDevice(original);
    Image image = BuildImageOf(original);
    for (const auto& [commTime, retries] : {std::pair{20, 100}, std::pair{50, 255}, std::pair{10, 10}}) {
        SCOPED_TRACE(::testing::Message() << "communication time " << commTime << ", retries " << retries);
        image.header[CommTimeAt] = static_cast<std::uint8_t>(commTime);
        image.header[RetriesAt] = static_cast<std::uint8_t>(retries);
        LoadImage(image);
        ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
        EXPECT_EQ(WrittenAreas(fresh).second, image.header);
    }
}

// A register, a key and a global button on the fixture's device, protected
// at level index `level` (stored as level + 1), with a password table of
// `levels` levels.
void FillProtected(CVX50TextDoc& doc, int level, int levels)
{
    TakeFixtureDevice(doc);
    ScreenRecord& screen = doc.Screens.front();
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "Reg";
    reg->ElementName = "R5";
    reg->SetPasswordProtected(1);
    reg->PasswordLevel = level;
    screen.Elements.push_back({reg->Kind(), reg});
    auto key = std::make_shared<CFuncKeyElement>();
    key->GroupName = "Coil";
    key->ElementName = "C7";
    key->SetPasswordProtected(1);
    key->PasswordLevel = level;
    key->SetPosition(0, 16);
    screen.Elements.push_back({key->Kind(), key});
    doc.WorkingElements = screen.Elements;
    GlobalButton button = FixtureButton(1, 0, "Coil", "C8");
    button.Flags = GlobalButton::ProtectedFlag;
    button.UserLevel = level;
    doc.GlobalButtons = {button};
    for (int slot = 0; slot < levels; ++slot)
        doc.PasswordTable.push_back({slot, slot + 1, "123" + std::to_string(slot)});
    doc.HighestPasswordLevel = levels;
}

// Whatever level byte a panel protects a register, a key or a global button
// with (0 to 255, a register's protection being a flag of its own), and
// whatever levels its password table defines, the project read saves as a
// file that opens again and saves to the same bytes.
TEST_F(ImageRebuildTest, EveryProtectionAPanelHoldsSavesAsItOpens)
{
    for (const int levels : {0, 1, 3})
        for (int stored = 0; stored <= 0xFF; ++stored) {
            SCOPED_TRACE(::testing::Message() << "level byte " << stored << ", " << levels << " levels");
            original = CVX50TextDoc();
            FillProtected(original, stored - 1, levels);
            ASSERT_TRUE(Rebuild(BuildImageOf(original)));
            SavedAndOpenedAgain();
        }
}

// Two panels read in one run: the first carries the table of its
// user-defined device, which the read writes as the device's file; the
// second, of the same device, carries none and is read with that file (read
// first, it finds no device), and protects a register with a level byte of
// 0. Each project read saves as a file that opens again and saves to the
// same bytes, the first also once the second was read.
TEST_F(ImageRebuildTest, TwoPanelsReadInOneRunEachSaveAsTheyOpen)
{
    const std::string device = "Own";
    const auto ownDevice = [&device](CVX50TextDoc& doc) {
        doc.DeviceName = device;
        doc.TableEditable = 1;
    };
    FillGappedFixture(original, true);
    ownDevice(original);
    DeviceKeys keys;
    keys.dllName = "ModBus Slave.dll";
    keys.commBuffLength = 30;
    ASSERT_TRUE(WriteFileAtomically(DeviceTablePath(device), FormatAddressTable(keys, device, original.AddressTable)));
    const Image first = BuildImageOf(original);
    std::filesystem::remove(DeviceTablePath(device));
    CVX50TextDoc protectedAtZero;
    FillProtected(protectedAtZero, -1, 1);
    ownDevice(protectedAtZero);
    const Image second = BuildImageOf(protectedAtZero);

    LoadImage(second);
    EXPECT_FALSE(Read());
    EXPECT_THAT(ui.MessageIds(), ElementsAre(IdsDeviceNotFound));
    LoadImage(first);
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    ASSERT_TRUE(IsReadableFile(DeviceTablePath(device)));
    QTemporaryDir folder;
    const std::string firstPath = folder.filePath("first.opf").toStdString();
    ASSERT_TRUE(SaveProjectFile(fresh, firstPath, true));
    const std::optional<std::string> firstSaved = ReadTestFile(firstPath);
    SavedAndOpenedAgain();

    LoadImage(second);
    ASSERT_TRUE(Read()) << ::testing::PrintToString(ui.MessageIds());
    SavedAndOpenedAgain();
    CVX50TextDoc opened;
    bool displaySetting = true;
    ASSERT_TRUE(OpenProjectFile(opened, firstPath, displaySetting));
    ASSERT_TRUE(SaveProjectFile(opened, firstPath, true));
    EXPECT_EQ(ReadTestFile(firstPath), firstSaved);
    std::filesystem::remove(DeviceTablePath(device));
}
