#include "base/ByteWriter.h"
#include "base/ProgramPaths.h"
#include "base/ShortText.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/ElementKind.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectSections.h"
#include "support/RecordingUserInterface.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The user-defined device's table: a 16-bit word group of mode 2, whose file
// entries keep no bit.
AddressTable DeviceTable()
{
    return {MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D1", 1, 0}})};
}

// A project file of device MINE without an embedded table (so each open
// reads the device's file) whose one screen holds `elements`, their
// addresses stored as `saving` (its table, its address kind, its global
// buttons) gives them.
std::string ProjectFileOf(CVX50TextDoc& saving, const std::vector<std::shared_ptr<CScreenElement>>& elements)
{
    CVX50TextDoc& doc = saving;
    ByteWriter out;
    WriteProjectHeader(out);
    out.U8(DisplaySettingFlag | (doc.UseProtocolLibrary ? 0 : PlainAddressesFlag));
    out.U16Le(1);
    out.U8(3);
    WriteShortText(out, "MINE");
    out.U8(0); // no embedded table
    out.U16Be(0);
    out.U8(0);
    out.U16Le(1);
    out.U16Le(1);
    out.U16Le(1);
    out.U8(static_cast<std::uint8_t>(elements.size()));
    out.U8(0);
    for (const std::shared_ptr<CScreenElement>& element : elements) {
        out.U8(static_cast<std::uint8_t>(element->Kind()));
        element->WriteProjectRecord(out, doc);
    }
    WriteProjectWideSections(out, doc);
    return out.Take();
}

std::string ProjectFileOf(const AddressTable& coding, const std::vector<std::shared_ptr<CScreenElement>>& elements)
{
    CVX50TextDoc doc;
    doc.AddressTable = coding;
    return ProjectFileOf(doc, elements);
}

// A lamp and a set-coil key stored as bit 2 of word 1 in group index 0: bit
// code 0x82, saved on a PC whose group 0 is a bit group of mode 2. The
// device's group 0 is a word group: the open enters the address into a group
// it adds for them.
std::string ProjectNamingABitOfAWord()
{
    const AddressTable coding = {MakeGroup("M", BitElementType, SingleWriteMode, {{"X", 1, 2}})};
    auto lamp = std::make_shared<CLampElement>();
    lamp->GroupName = "M";
    lamp->ElementName = "X";
    lamp->Number = 1;
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetCoil);
    key->GroupName = "M";
    key->ElementName = "X";
    key->Number = 1;
    return ProjectFileOf(coding, {lamp, key});
}

class RepairedDeviceTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetProgramFolder(m_folder.path().toStdString());
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(DeviceFolder())));
        ASSERT_TRUE(WriteAddressTableFile(DeviceTablePath("MINE"), {"ModBus Slave.dll", 1, 30, 0}, "MINE",
                                          DeviceTable()));
        ASSERT_TRUE(WriteFileAtomically(PathOf("old.opf"), ProjectNamingABitOfAWord()));
    }

    std::string PathOf(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }

    static std::string DeviceFile() { return ReadTestFile(DeviceTablePath("MINE")).value_or(""); }

    RecordingUserInterface ui;
    QTemporaryDir m_folder;
};

} // namespace

// The open enters the stored bit's address into a group it adds once; the
// table file it writes holds that group, so later opens find it again and
// add nothing.
TEST_F(RepairedDeviceTable, OpeningAgainLeavesTheDeviceFileAsTheFirstOpenWroteIt)
{
    const std::string before = DeviceFile();
    std::string afterFirst;
    for (int open = 1; open <= 4; ++open) {
        CVX50TextDoc doc;
        bool display = true;
        ASSERT_TRUE(OpenProjectFile(doc, PathOf("old.opf"), display)) << open;
        ASSERT_EQ(doc.Screens[0].Elements.size(), 2u);
        const auto& lamp = static_cast<const CLampElement&>(*doc.Screens[0].Elements[0].element);
        EXPECT_EQ(lamp.GroupName, "BIT1") << open;
        EXPECT_EQ(lamp.ElementName, "B1-2") << open;
        EXPECT_EQ(doc.AddressTable.size(), 2u) << open;
        if (open == 1)
            afterFirst = DeviceFile();
        else
            EXPECT_EQ(DeviceFile(), afterFirst) << open;
    }
    EXPECT_NE(afterFirst, before);
    AddressTable written;
    ASSERT_TRUE(ParseAddressTable(afterFirst, written));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(ElementNames(written[0]), (std::vector<std::string>{"D0", "D1"}));
    EXPECT_EQ(ElementNames(written[1]), (std::vector<std::string>{"B1-2"}));
}

// What the open made of the project saves, opens and saves again to the
// same bytes, the embedded table with them.
TEST_F(RepairedDeviceTable, RepairedProjectSavesOpensAndSavesToTheSameBytes)
{
    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(doc, PathOf("old.opf"), display));
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("first.opf"), display));
    const std::optional<std::string> first = ReadTestFile(PathOf("first.opf"));
    ASSERT_TRUE(first);
    for (const char* again : {"second.opf", "third.opf"}) {
        CVX50TextDoc reopened;
        ASSERT_TRUE(OpenProjectFile(reopened, PathOf("first.opf"), display)) << again;
        EXPECT_EQ(reopened.AddressTable, doc.AddressTable) << again;
        ASSERT_TRUE(SaveProjectFile(reopened, PathOf(again), display)) << again;
        EXPECT_EQ(ReadTestFile(PathOf(again)), first) << again;
    }
}

// A repair may leave nameless placeholder groups in the table. An element
// bound to no group saves as bound to none of them, so the project opens
// again without a repair and saves to the same bytes.
TEST_F(RepairedDeviceTable, UnboundElementBesidePlaceholderGroupsSavesToTheSameBytes)
{
    CVX50TextDoc doc;
    doc.DeviceName = "MINE";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.AddressTable = DeviceTable();
    doc.AddressTable.push_back(MakeGroup("", PlaceholderElementType, CoilOrMultiWriteMode));
    auto lamp = std::make_shared<CLampElement>();
    lamp->Number = 1;
    doc.Screens[0].Elements = {{KindLamp, lamp}};
    doc.WorkingElements = doc.Screens[0].Elements;
    ASSERT_TRUE(SaveProjectFile(doc, PathOf("unbound.opf"), true));

    CVX50TextDoc reopened;
    bool display = true;
    ASSERT_TRUE(OpenProjectFile(reopened, PathOf("unbound.opf"), display));
    EXPECT_EQ(reopened.AddressTable, doc.AddressTable);
    EXPECT_EQ(reopened.TableExtended, 0);
    ASSERT_TRUE(SaveProjectFile(reopened, PathOf("again.opf"), display));
    EXPECT_EQ(ReadTestFile(PathOf("again.opf")), ReadTestFile(PathOf("unbound.opf")));
}

// A register and a key that sets a register stored with the same group
// index, saved where that group was a 16-bit group of mode 1: on this PC the
// group there is of mode 2, which takes the register but not the key (the
// protocol library writes the key's register with its group's mode). Every
// stored index is decided from all its records before any binds: the file is
// read once.
TEST_F(RepairedDeviceTable, AnIndexWhoseRecordsGoApartIsReadOnce)
{
    const AddressTable coding = {MakeGroup("W", Word16ElementType, CoilOrMultiWriteMode, {{"W0", 0, 0}, {"W1", 1, 0}})};
    auto reg = std::make_shared<CRegisterElement>();
    reg->GroupName = "W";
    reg->ElementName = "W0";
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetRegister);
    key->WordSize = Word16ElementType;
    key->GroupName = "W";
    key->ElementName = "W1";
    key->SetPosition(32, 0);
    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, ProjectFileOf(coding, {reg, key}), display));
    EXPECT_EQ(std::count_if(ui.calls.begin(), ui.calls.end(),
                  [](const std::string& call) { return call.starts_with("ProgressCaption"); }),
        1);
    const auto& opened = static_cast<const CFuncKeyElement&>(*doc.Screens[0].Elements[1].element);
    EXPECT_EQ(static_cast<const CRegisterElement&>(*doc.Screens[0].Elements[0].element).GroupName, "D");
    ASSERT_EQ(doc.AddressTable.size(), 2u);
    EXPECT_EQ(opened.GroupName, doc.AddressTable[1].name);
    EXPECT_EQ(doc.AddressTable[1].accessMode, CoilOrMultiWriteMode);
}


// A file that stores plain numbers names its keys' and registers' groups by
// index, and only its other records (here a global button) enter addresses
// into the table. The open adds group WORD1 for the button; the key and the
// register at index 1 bind to it in that same open, as every later open
// (which reads the device file the first one wrote) binds them: the file
// opened again, unsaved, saves to the same bytes.
TEST_F(RepairedDeviceTable, PlainNumberedRecordsBindToTheGroupTheirOpenAdded)
{
    CVX50TextDoc saving;
    saving.UseProtocolLibrary = 0;
    saving.AddressTable = {
        DeviceTable()[0], MakeGroup("W", Word16ElementType, CoilOrMultiWriteMode, {{"W5", 5, 0}})};
    GlobalButton button;
    button.Function = 2 << 2; // sets a register
    button.ElementType = Word16ElementType;
    button.GroupName = "W";
    button.ElementName = "W5";
    saving.GlobalButtons = {button};
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetRegister);
    key->WordSize = Word16ElementType;
    key->AddressText = "5";
    key->GroupName = "W";
    key->ElementName = "W5";
    auto reg = std::make_shared<CRegisterElement>();
    reg->WordSize = Word16ElementType;
    reg->AddressText = "5";
    reg->GroupName = "W";
    reg->ElementName = "W5";
    reg->SetPosition(32, 0);
    ASSERT_TRUE(WriteFileAtomically(PathOf("plain.opf"), ProjectFileOf(saving, {key, reg})));

    std::vector<std::optional<std::string>> saves;
    for (int open = 1; open <= 2; ++open) {
        CVX50TextDoc doc;
        bool display = true;
        ASSERT_TRUE(OpenProjectFile(doc, PathOf("plain.opf"), display)) << open;
        ASSERT_EQ(doc.AddressTable.size(), 2u) << open;
        EXPECT_EQ(doc.AddressTable[1].name, "WORD1") << open;
        const auto& opened = static_cast<const CFuncKeyElement&>(*doc.Screens[0].Elements[0].element);
        const auto& register_ = static_cast<const CRegisterElement&>(*doc.Screens[0].Elements[1].element);
        for (const auto& [group, element] :
            {std::pair<std::string, std::string>{opened.GroupName, opened.ElementName},
                std::pair<std::string, std::string>{register_.GroupName, register_.ElementName}}) {
            EXPECT_EQ(group, "WORD1") << open;
            EXPECT_EQ(element, "W5") << open;
        }
        const std::string saved = PathOf("save" + std::to_string(open) + ".opf");
        ASSERT_TRUE(SaveProjectFile(doc, saved, display)) << open;
        saves.push_back(ReadTestFile(saved));
    }
    ASSERT_TRUE(saves[0]);
    EXPECT_EQ(saves[0], saves[1]);
}
