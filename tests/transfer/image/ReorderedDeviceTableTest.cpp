// A project opened on a PC whose device file lists the device's groups in
// another order than the PC it was saved on, or only some of them, or under
// names the open's repair would give: the stored group indexes name other
// groups there, or none. Opened and saved again and again, its records keep
// the word and bit code of each address and the type of its group (a coil
// stays a coil, a bit of a word a bit of a word), its panel image sends the
// device what the image of the PC it was made on sends, its file and image
// stay the same from the first save on, and the device's file from the first
// open on, whether the open may write that file or not.

#include "base/StringTable.h"
#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "devices/ElementTypeText.h"
#include "filesafety/FileIo.h"
#include "model/AlarmBlocks.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/AlarmFixtures.h"
#include "support/FixtureProject.h"
#include "support/ImageDeviceCommands.h"
#include "support/PanelImageOf.h"
#include "support/Pn07DeviceFolder.h"
#include "support/StoredAddresses.h"
#include "support/TableGroups.h"
#include "transfer/image/ImageFixture.h"

#include <algorithm>
#include <memory>
#include <utility>

using namespace image_test;

namespace {

// What one open and save gives.
struct Round {
    std::string saved;
    std::vector<StoredAddress> addresses;
    std::vector<std::uint8_t> imageMain;
    std::vector<std::uint8_t> imageHeader;
    std::vector<std::string> commands;
    std::string deviceFile;
    AddressTable table;
};

AddressTable InOrder(const AddressTable& table, const std::vector<std::size_t>& order)
{
    AddressTable ordered;
    for (const std::size_t i : order)
        ordered.push_back(table[i]);
    return ordered;
}

// The names of groups that the open gave `opened` beyond the PC's `table`
// (groups it appended, placeholders it named) that another group bears too:
// a lookup by name finds only the first of them.
std::vector<std::string> GroupNamesTheOpenRepeats(const AddressTable& table, const AddressTable& opened)
{
    std::vector<std::string> repeated;
    for (std::size_t i = 0; i < opened.size(); ++i) {
        const std::string& name = opened[i].name;
        if (i < table.size() && table[i].name == name)
            continue;
        const auto bearing = std::count_if(opened.begin(), opened.end(),
            [&](const ElementGroup& g) { return g.name == name; });
        if (name.empty() || bearing > 1)
            repeated.push_back("group " + std::to_string(i) + " \"" + name + "\"");
    }
    return repeated;
}

// A small project of the built-in device PN07, whose file is not embedded:
// a lamp, a coil key and a global button on bits of words, a lamp on a coil,
// a register, a segment of five alarms from bit 2 and one of three coils.
AddressTable SmallTable()
{
    std::vector<DeviceElement> bits, words, coils;
    for (int b = 0; b < 16; ++b)
        bits.push_back({"B" + std::to_string(b), 50, b});
    for (int a = 0; a < 4; ++a)
        words.push_back({"R" + std::to_string(a), 100 + a, 0});
    for (int a = 0; a < 8; ++a)
        coils.push_back({"C" + std::to_string(a), a, 0});
    return {MakeGroup("Bits", BitElementType, WordBitMode, bits),
        MakeGroup("Reg", Word16ElementType, SingleWriteMode, words),
        MakeGroup("Coil", BitElementType, CoilOrMultiWriteMode, coils)};
}

void FillSmallProject(CVX50TextDoc& doc)
{
    doc.AddressTable = SmallTable();
    doc.DeviceName = "PN07";
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 0;
    doc.CommBufferLength = 30;
    ScreenRecord& screen = doc.Screens[0];
    auto bitLamp = std::make_shared<CLampElement>();
    Bind(*bitLamp, "Bits", "B3");
    auto coilLamp = std::make_shared<CLampElement>();
    Bind(*coilLamp, "Coil", "C1");
    coilLamp->SetPosition(16, 0);
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetCoil);
    Bind(*key, "Bits", "B9");
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, "Reg", "R2");
    reg->SetPosition(32, 16);
    for (const std::shared_ptr<CScreenElement>& e : std::initializer_list<std::shared_ptr<CScreenElement>>{
             bitLamp, coilLamp, key, reg})
        screen.Elements.push_back({e->Kind(), e});
    doc.WorkingElements = screen.Elements;
    doc.GlobalButtons = {FixtureButton(1, 0, "Bits", "B12")};

    doc.AlarmSegments = {AlarmSegmentOf(doc.AddressTable[0], 2, AlarmTexts(5, "bit ")),
        AlarmSegmentOf(doc.AddressTable[2], 4, AlarmTexts(3, "coil "))};
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
}

// A full table (as many groups as a table file holds) with `placed` at their
// indexes, the other places taken by named groups of the kinds `kinds` gives
// in turn, each holding one element at a word that no project here names.
struct GroupKind {
    int type;
    int mode;
};
AddressTable FullTable(const std::vector<std::pair<std::size_t, ElementGroup>>& placed,
    const std::vector<GroupKind>& kinds = {{BitElementType, CoilOrMultiWriteMode}, {BitElementType, WordBitMode},
        {Word16ElementType, SingleWriteMode}, {Word32ElementType, CoilOrMultiWriteMode}})
{
    AddressTable table;
    for (std::size_t g = 0; g < kMaxAddressGroups; ++g) {
        const GroupKind& kind = kinds[g % kinds.size()];
        const int word = 1000 + static_cast<int>(g);
        table.push_back(MakeGroup("Pad" + std::to_string(g), kind.type, kind.mode, {{"P", word, 0}}));
    }
    for (const auto& [at, group] : placed)
        table[at] = group;
    return table;
}

// Numbers the elements of every screen, as the editor has numbered those of
// a project it saved: an open numbers the elements a file leaves unnumbered.
void NumberElements(CVX50TextDoc& doc)
{
    for (ScreenRecord& screen : doc.Screens)
        for (std::size_t e = 0; e < screen.Elements.size(); ++e)
            screen.Elements[e].element->Number = static_cast<int>(e) + 1;
}

// A 32-bit register on `element` of group "Wide".
std::shared_ptr<CRegisterElement> WideRegister(const char* element)
{
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, "Wide", element);
    reg->WordSize = 32;
    return reg;
}

class ReorderedDeviceTable : public Pn07DeviceFolder {
protected:
    Round OpenAndSave(const std::string& project)
    {
        CVX50TextDoc doc;
        bool display = true;
        Round round;
        EXPECT_TRUE(ReadProject(doc, project, display));
        round.addresses = StoredAddressesOf(doc);
        const std::optional<PanelImageAreas> image = PanelImageOf(doc, Modbus(), ui, FixtureFont());
        EXPECT_TRUE(image) << "message " << (ui.messages.empty() ? 0 : ui.messages.back().stringId);
        if (image) {
            round.imageMain = image->main;
            round.imageHeader = image->header;
            round.commands = DeviceCommandsOf(image->header, image->main);
        }
        round.saved = ProjectFileBytes(doc, display).value_or("");
        round.deviceFile = DeviceFile();
        round.table = doc.AddressTable;
        return round;
    }

    // A project as the PC it was made on saves it, the addresses its
    // records store and the device commands of its image there.
    struct Saved {
        std::string project;
        std::vector<StoredAddress> addresses;
        std::vector<std::string> commands;
    };
    Saved SavedOnItsPc(CVX50TextDoc& doc)
    {
        const std::optional<PanelImageAreas> image = PanelImageOf(doc, Modbus(), ui, FixtureFont());
        EXPECT_TRUE(image);
        return {ProjectFileBytes(doc, true).value_or(""), StoredAddressesOf(doc),
            image ? DeviceCommandsOf(image->header, image->main) : std::vector<std::string>{}};
    }

    // Opens `project` on a PC whose device file is `table`, saves it and
    // opens and saves what was saved twice more: as the first open and save
    // gave it, every time; with `fileWritable` false the device's file is
    // put back before each open, as for a user who may not write the
    // program folder.
    void ExpectStableOn(const AddressTable& table, const Saved& original, bool fileWritable)
    {
        InstallDeviceFile(table);
        const Round first = OpenAndSave(original.project);
        const std::vector<StoredAddress>& addresses = original.addresses;
        EXPECT_EQ(first.addresses, addresses);
        EXPECT_TRUE(SameCommands(first.commands, original.commands));
        EXPECT_EQ(GroupsRepeatingANameIn(first.table), std::vector<std::string>{});
        EXPECT_EQ(GroupNamesTheOpenRepeats(table, first.table), std::vector<std::string>{});
        std::string saved = first.saved;
        for (int again = 2; again <= 3; ++again) {
            if (!fileWritable)
                InstallDeviceFile(table);
            const Round round = OpenAndSave(saved);
            EXPECT_EQ(round.saved, first.saved) << again;
            EXPECT_EQ(round.addresses, addresses) << again;
            EXPECT_EQ(round.imageMain, first.imageMain) << again;
            EXPECT_EQ(round.imageHeader, first.imageHeader) << again;
            EXPECT_TRUE(SameCommands(round.commands, original.commands)) << again;
            if (fileWritable) {
                EXPECT_EQ(round.deviceFile, first.deviceFile) << again;
            }
            saved = round.saved;
        }
    }
};

} // namespace

// The fixture's lamp, keys, global buttons and segment of bits of words lie
// in its second group, which the reversed file makes the 16-bit group.
TEST_F(ReorderedDeviceTable, FixtureOnAFileListingItsGroupsInReverse)
{
    CVX50TextDoc original;
    FillFixtureProject(original);
    const Saved saved = SavedOnItsPc(original);
    AddressTable reversed = FixtureAddressTable();
    std::reverse(reversed.begin(), reversed.end());
    for (const bool fileWritable : {true, false}) {
        SCOPED_TRACE(fileWritable ? "device file written" : "device file kept");
        ExpectStableOn(reversed, saved, fileWritable);
    }
}

// Every order of the small project's three groups: bits of words land on a
// coil group or a word group, coils on a group of bits of words.
TEST_F(ReorderedDeviceTable, SmallProjectOnEveryOrderOfItsGroups)
{
    CVX50TextDoc original;
    FillSmallProject(original);
    const Saved saved = SavedOnItsPc(original);
    std::vector<std::size_t> order{0, 1, 2};
    do {
        for (const bool fileWritable : {true, false}) {
            SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]
                                            << (fileWritable ? ", device file written" : ", device file kept"));
            ExpectStableOn(InOrder(SmallTable(), order), saved, fileWritable);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// Every order of every subset of the fixture's four groups, none included:
// its coil lamp, dynamic text, keys and buttons land on groups of bits of
// words and the other way round, its words on bit groups, or on groups the
// open adds.
TEST_F(ReorderedDeviceTable, FixtureOnEveryOrderAndSubsetOfItsGroups)
{
    CVX50TextDoc original;
    FillFixtureProject(original);
    const Saved saved = SavedOnItsPc(original);
    const AddressTable table = FixtureAddressTable();
    for (unsigned subset = 0; subset < 1u << table.size(); ++subset) {
        std::vector<std::size_t> order;
        for (std::size_t g = 0; g < table.size(); ++g)
            if (subset & 1u << g)
                order.push_back(g);
        do {
            std::string listed;
            for (const std::size_t g : order)
                listed += table[g].name + " ";
            for (const bool fileWritable : {true, false}) {
                SCOPED_TRACE(testing::Message() << "groups " << listed
                                                << (fileWritable ? ", device file written" : ", device file kept"));
                ExpectStableOn(InOrder(table, order), saved, fileWritable);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The fixture with a word register and a coil lamp in groups 4 and 5, opened
// on PCs whose file has a group of the name the open's repair gives a group
// at a stored index ("WORD4", "BIT5"), or repeats an earlier group's name at
// the stored index, or has a group without a name there. The lamp's coil is
// one no other group holds: a coil that two groups hold is the first's on
// another PC.
TEST_F(ReorderedDeviceTable, FixtureOnFilesWhoseGroupNamesTheRepairWouldGive)
{
    const ElementGroup words = MakeGroup("Words", Word16ElementType, SingleWriteMode, {{"W", 10, 0}});
    const ElementGroup flags = MakeGroup("Flags", BitElementType, CoilOrMultiWriteMode, {{"F", 40, 0}});
    CVX50TextDoc original;
    FillFixtureProject(original);
    original.AddressTable.push_back(words);
    original.AddressTable.push_back(flags);
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, "Words", "W");
    auto lamp = std::make_shared<CLampElement>();
    Bind(*lamp, "Flags", "F");
    for (const std::shared_ptr<CScreenElement>& e : std::initializer_list<std::shared_ptr<CScreenElement>>{reg, lamp})
        original.Screens[0].Elements.push_back({e->Kind(), e});
    const Saved saved = SavedOnItsPc(original);

    const AddressTable fixture = FixtureAddressTable();
    const auto with = [&](std::size_t at, const ElementGroup& group) {
        AddressTable table = fixture;
        table.resize(std::max(table.size(), at + 1), MakeGroup("Pad", Word16ElementType, SingleWriteMode));
        table[at] = group;
        return table;
    };
    const struct {
        const char* what;
        AddressTable table;
    } cases[] = {
        {"WORD4 at index 1", with(1, MakeGroup("WORD4", Word16ElementType, WordBitMode, {{"W7", 7, 0}}))},
        {"BIT5 at index 1", with(1, MakeGroup("BIT5", BitElementType, CoilOrMultiWriteMode, {{"B7", 7, 0}}))},
        {"BIT5 at index 0", with(0, MakeGroup("BIT5", BitElementType, WordBitMode, {{"B7", 7, 0}}))},
        {"Reg again at index 4", with(4, MakeGroup("Reg", Word16ElementType, SingleWriteMode, {{"R0", 10, 0}}))},
        {"Coil again at index 5", with(5, MakeGroup("Coil", BitElementType, CoilOrMultiWriteMode, {{"C0", 40, 0}}))},
        {"no name at index 4", with(4, MakeGroup("", Word16ElementType, SingleWriteMode, {{"W", 10, 0}}))},
        {"no name at index 5", with(5, MakeGroup("", BitElementType, CoilOrMultiWriteMode, {{"F", 40, 0}}))},
    };
    for (const auto& c : cases)
        for (const bool fileWritable : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (fileWritable ? ", device file written" : ", device file kept"));
            ExpectStableOn(c.table, saved, fileWritable);
        }
}

// Files older than this editor's store code 0 for a dynamic text on a mode-2
// group (a word of the shipped device's "Register", a bit of a word). On the
// PC they were made on, such a text stays a word, or a bit of its word (bit
// 0: the file keeps no other), its image reads what the image of the text
// bound there reads, and the device's file gains no group.
TEST_F(ReorderedDeviceTable, AnOlderFilesTextOnAModeTwoGroupKeepsItsGroup)
{
    const struct {
        const char* what;
        int wordSize;
        const char* element;       // as the older file was made
        const char* elementOpened; // the element its stored code names
    } cases[] = {
        {"a word of a 16-bit group", Word16ElementType, "R2", "R2"},
        {"a bit of a word", BitElementType, "S5", "S0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto withText = [&](const std::string& element) {
            auto doc = std::make_unique<CVX50TextDoc>();
            FillSmallProject(*doc);
            doc->AddressTable.push_back(
                MakeGroup("Single", BitElementType, SingleWriteMode, {{"S0", 60, 0}, {"S5", 60, 5}}));
            auto text = std::make_shared<CTextElement>(1);
            Bind(*text, c.wordSize == BitElementType ? "Single" : "Reg", element);
            text->WordSize = c.wordSize;
            text->SetPosition(0, 48);
            text->AddState("OLDOFF", "0");
            text->AddState("OLDON", "1");
            doc->Screens[0].Elements.push_back({text->Kind(), text});
            doc->WorkingElements = doc->Screens[0].Elements;
            return doc;
        };
        const auto made = withText(c.element);
        const Saved saved = SavedOnItsPc(*made);
        const Saved opened = SavedOnItsPc(*withText(c.elementOpened));
        // The code byte comes right before the first entry: value, length,
        // text.
        std::string older = saved.project;
        const std::size_t entry = older.find("OLDOFF");
        ASSERT_NE(entry, std::string::npos);
        ASSERT_GE(static_cast<std::uint8_t>(older.at(entry - 4)), 0x80);
        older[entry - 4] = 0;

        InstallDeviceFile(made->AddressTable);
        const std::string deviceFile = DeviceFile();
        const Round round = OpenAndSave(older);
        EXPECT_EQ(round.addresses, opened.addresses);
        EXPECT_TRUE(SameCommands(round.commands, opened.commands));
        EXPECT_EQ(round.deviceFile, deviceFile);
    }
}

// The fixture saved on a PC whose device file lists its groups in another
// order (or, in a full table, at other places among groups of its own),
// where the open may write that file or not, then opened on the PC it was
// made on: every record comes home to its own group, the project opens to the
// bytes it was made with and sends the device what it did there, and that
// PC's device file stays as it was. Back on the other PC it saves as it did
// there.
TEST_F(ReorderedDeviceTable, FixtureSavedOnAnotherPcOpensToItsOwnBytesAtHome)
{
    const AddressTable fixture = FixtureAddressTable();
    const struct {
        const char* what;
        AddressTable home;
        AddressTable other;
    } cases[] = {
        {"groups reversed", fixture, InOrder(fixture, {3, 2, 1, 0})},
        {"groups turned round", fixture, InOrder(fixture, {1, 2, 3, 0})},
        {"full tables", FullTable({{0, fixture[0]}, {1, fixture[1]}, {2, fixture[2]}, {3, fixture[3]}}),
            FullTable({{254, fixture[0]}, {200, fixture[1]}, {100, fixture[2]}, {7, fixture[3]}})},
    };
    for (const auto& c : cases) {
        CVX50TextDoc original;
        FillFixtureProject(original);
        NumberElements(original);
        original.AddressTable = c.home;
        const Saved saved = SavedOnItsPc(original);
        for (const bool fileWritable : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (fileWritable ? ", device file written" : ", device file kept"));
            InstallDeviceFile(c.other);
            const Round there = OpenAndSave(saved.project);

            InstallDeviceFile(c.home);
            const std::string homeFile = DeviceFile();
            const Round home = OpenAndSave(there.saved);
            EXPECT_EQ(home.saved, saved.project);
            EXPECT_EQ(home.addresses, saved.addresses);
            EXPECT_TRUE(SameCommands(home.commands, saved.commands));
            EXPECT_EQ(home.deviceFile, homeFile);

            InstallDeviceFile(fileWritable ? there.table : c.other);
            EXPECT_EQ(OpenAndSave(home.saved).saved, there.saved);
        }
    }
}

// Keys and global buttons that set, increment or decrement a 16-bit register
// of a mode-2 group, and a settable register of that group, opened on a PC
// whose group at that index is of mode 1: the protocol library is given a
// register's group mode for its write, so they go into one group of mode 2
// that the open adds, and every other record
// stays in that PC's group. The same unsaved file opened again and again
// gives the same project, and the device file stays as the first open wrote
// it.
TEST_F(ReorderedDeviceTable, FileOpenedAgainOnAPcOfAnotherModeGivesTheSameProject)
{
    CVX50TextDoc original;
    FillFixtureProject(original);
    const Saved saved = SavedOnItsPc(original);
    AddressTable other = FixtureAddressTable();
    other[2].accessMode = CoilOrMultiWriteMode;
    InstallDeviceFile(other);

    const Round first = OpenAndSave(saved.project);
    // The settable register is polled apart from the words of its home
    // group that stay in that PC's group.
    EXPECT_TRUE(SamePolledCommands(first.commands, saved.commands));
    ASSERT_EQ(first.table.size(), other.size() + 1);
    const ElementGroup& added = first.table.back();
    EXPECT_EQ(added.elementType, Word16ElementType);
    EXPECT_EQ(added.accessMode, SingleWriteMode);
    // The settable register's word R0, the keys' R5 to R7, the buttons' R8
    // and R9.
    EXPECT_EQ(ElementNames(added), (std::vector<std::string>{"W64", "W69", "W6A", "W6B", "W6C", "W6D"}));
    EXPECT_EQ(first.table[2].elements, other[2].elements);
    for (int again = 2; again <= 4; ++again) {
        const Round round = OpenAndSave(saved.project);
        EXPECT_EQ(round.saved, first.saved) << again;
        EXPECT_EQ(round.deviceFile, first.deviceFile) << again;
        EXPECT_EQ(round.table, first.table) << again;
    }
}

// A 16-bit group of mode 1 on one PC and of mode 2 on the other: a dynamic
// text, two registers and the control register of a screen report on it
// send the device the same commands on either, since none of them writes
// with the group's mode. Saved on either PC and opened on the other, the
// project stays in that PC's group and saves as that PC saves it; neither
// device file changes.
TEST_F(ReorderedDeviceTable, WordsOfAModeOneAndAModeTwoGroupStayInTheirGroup)
{
    const auto made = [](int mode) {
        AddressTable table = SmallTable();
        table[1].accessMode = mode;
        auto text = std::make_shared<CTextElement>(1);
        Bind(*text, "Reg", "R0");
        text->WordSize = Word16ElementType;
        text->AddState("off", "0");
        auto first = std::make_shared<CRegisterElement>();
        Bind(*first, "Reg", "R2");
        auto second = std::make_shared<CRegisterElement>();
        Bind(*second, "Reg", "R3");
        auto doc = Pn07ProjectOf(table, {text, first, second});
        doc->Panel.AutoScreenSwitch = 1;
        doc->Panel.ReportScreen = 1;
        doc->Panel.MainScreen = 1;
        doc->Panel.ControlGroupName = "Reg";
        doc->Panel.ControlElementName = "R1";
        return doc;
    };
    const auto onModeOne = made(CoilOrMultiWriteMode);
    const auto onModeTwo = made(SingleWriteMode);
    const Saved one = SavedOnItsPc(*onModeOne);
    const Saved two = SavedOnItsPc(*onModeTwo);
    ASSERT_NE(one.project, two.project); // the text's code mirrors the mode
    const struct {
        const char* what;
        const Saved& from;
        const CVX50TextDoc& to;
        const Saved& expected;
    } trips[] = {{"mode 2 to mode 1", two, *onModeOne, one}, {"mode 1 to mode 2", one, *onModeTwo, two}};
    for (const auto& trip : trips) {
        SCOPED_TRACE(trip.what);
        InstallDeviceFile(trip.to.AddressTable);
        const std::string deviceFile = DeviceFile();
        const Round round = OpenAndSave(trip.from.project);
        EXPECT_EQ(round.saved, trip.expected.project);
        EXPECT_TRUE(SameCommands(round.commands, trip.expected.commands));
        EXPECT_EQ(round.deviceFile, deviceFile);
        EXPECT_EQ(OpenAndSave(round.saved).saved, round.saved);
    }
}

// A settable register writes its word with its group's mode, as a key that
// sets a word does (the protocol library may write one register with 06H or
// 10H by it), though its record stores no code that tells the mode. Home's
// table holds words 100 to 103 in a group of mode 1 and in one of mode 2; a
// key and a settable register on two words of one group, and a register that
// only shows a word, are opened on a PC that lists the groups the other way
// round, or whose two groups are both of the other mode (the open adds one
// of home's mode): the settable register goes where the key goes, into a
// group of home's mode; the register that writes nothing stays at its
// stored index.
TEST_F(ReorderedDeviceTable, SettableRegisterGoesWhereAKeyOfItsGroupGoes)
{
    const auto words = [](const char* name, int mode) {
        std::vector<DeviceElement> elements;
        for (int w = 0; w < 4; ++w)
            elements.push_back({name + std::to_string(w), 100 + w, 0});
        return MakeGroup(name, Word16ElementType, mode, elements);
    };
    const ElementGroup multi = words("M", CoilOrMultiWriteMode);
    const ElementGroup single = words("S", SingleWriteMode);
    const auto asMode = [](ElementGroup group, int mode) {
        group.accessMode = mode;
        return group;
    };
    const struct {
        const char* what;
        const char* group; // home's, of the records
        AddressTable home;
        AddressTable away;
    } cases[] = {
        {"mode 2 at home, groups the other way round", "S", {multi, single}, {single, multi}},
        {"mode 1 at home, groups the other way round", "M", {multi, single}, {single, multi}},
        {"mode 2 at home, both of mode 1 away", "S", {multi, single}, {multi, asMode(single, CoilOrMultiWriteMode)}},
        {"mode 1 at home, both of mode 2 away", "M", {multi, single}, {asMode(multi, SingleWriteMode), single}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string group = c.group;
        auto key = std::make_shared<CFuncKeyElement>();
        key->SetAction(CFuncKeyElement::SetRegister);
        key->WordSize = 16;
        Bind(*key, c.group, (group + "1").c_str());
        auto settable = std::make_shared<CRegisterElement>();
        settable->SetSettable(1);
        Bind(*settable, c.group, (group + "2").c_str());
        auto shown = std::make_shared<CRegisterElement>();
        Bind(*shown, c.group, (group + "3").c_str());
        const auto original = Pn07ProjectOf(c.home, {key, settable, shown});
        const int homeMode = GetElementGroupMode(c.home, group);
        const std::size_t storedIndex = static_cast<std::size_t>(FindElementGroupIndex(c.home, group));
        const Saved saved = SavedOnItsPc(*original);

        InstallDeviceFile(c.away);
        CVX50TextDoc doc;
        bool display = true;
        ASSERT_TRUE(ReadProject(doc, saved.project, display));
        const auto& elements = doc.Screens[0].Elements;
        ASSERT_EQ(elements.size(), 3u);
        const auto& openedKey = static_cast<const CFuncKeyElement&>(*elements[0].element);
        const auto& openedSettable = static_cast<const CRegisterElement&>(*elements[1].element);
        const auto& openedShown = static_cast<const CRegisterElement&>(*elements[2].element);
        EXPECT_EQ(GetElementGroupMode(doc.AddressTable, openedKey.GroupName), homeMode);
        EXPECT_EQ(openedSettable.GroupName, openedKey.GroupName);
        EXPECT_EQ(GetElementGroupMode(doc.AddressTable, openedSettable.GroupName), homeMode);
        EXPECT_EQ(FindElementAddress(doc.AddressTable, openedSettable.GroupName, openedSettable.ElementName), 102);
        EXPECT_EQ(openedShown.GroupName, c.away[storedIndex].name);
        // The file the open saves opens as itself there.
        const std::string savedAway = ProjectFileBytes(doc, display).value_or("");
        EXPECT_EQ(OpenAndSave(savedAway).saved, savedAway);
    }
}

// A coil text whose stored index names, in a full table, a group of bits of
// words of mode 2 that lacks the text's word: the coil that another group of
// the table holds is the text's, and the panel reads it with the coil command
// as it did where the project was made; the table stays as it was.
TEST_F(ReorderedDeviceTable, CoilTextOfAFullTableReadsItsCoil)
{
    auto text = std::make_shared<CTextElement>(1);
    Bind(*text, "Coil", "C48");
    text->WordSize = BitElementType;
    text->AddState("off", "0");
    const ElementGroup coils = MakeGroup("Coil", BitElementType, CoilOrMultiWriteMode, {{"C48", 48, 0}});
    const auto original = Pn07ProjectOf({coils}, {text});
    const Saved saved = SavedOnItsPc(*original);

    const AddressTable full = FullTable(
        {{0, MakeGroup("Two", BitElementType, SingleWriteMode, {{"T0", 60, 0}})}, {200, coils}});
    for (const bool fileWritable : {true, false}) {
        SCOPED_TRACE(fileWritable ? "device file written" : "device file kept");
        ExpectStableOn(full, saved, fileWritable);
        EXPECT_EQ(DeviceFile(),
            FormatAddressTable({"ModBus Slave.dll", 0, 30, 0}, "PN07", full));
    }
}

// A full table of named groups without a 16-bit group has no group for a
// 16-bit register and no room for one: the register stays unbound and the
// open says which stored address it could not bind. No group of another
// width reads the device in its place (the panel image is refused until the
// register is bound anew), and opening and saving again and again gives the
// same bytes and leaves the device file alone.
TEST_F(ReorderedDeviceTable, FullTableWithoutAGroupOfARegistersWidthLeavesItUnbound)
{
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, "Reg", "R2");
    const auto original = Pn07ProjectOf(SmallTable(), {reg});
    const Saved saved = SavedOnItsPc(*original);
    const AddressTable full = FullTable({}, {{BitElementType, CoilOrMultiWriteMode}, {BitElementType, WordBitMode}});
    InstallDeviceFile(full);
    const std::string deviceFile = DeviceFile();

    std::string project = saved.project;
    for (int cycle = 1; cycle <= 4; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        ui.messages.clear();
        CVX50TextDoc doc;
        bool display = true;
        ASSERT_TRUE(ReadProject(doc, project, display));
        const auto& opened = static_cast<const CRegisterElement&>(*doc.Screens[0].Elements[0].element);
        EXPECT_EQ(opened.GroupName, "");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].gbkText,
            StringGbkWith(IdsAddressesWithoutGroup, "%s", "PN07")
                + StringGbkWithEach(IdsAddressWithoutGroup, "%s", {ElementTypeText(16), "1", "102", "0"}));
        EXPECT_EQ(doc.AddressTable, full);
        EXPECT_EQ(DeviceFile(), deviceFile);
        EXPECT_FALSE(PanelImageOf(doc, Modbus(), ui, FixtureFont()));
        project = ProjectFileBytes(doc, display).value_or("");
        EXPECT_EQ(project, saved.project);
    }
}

// 32-bit registers numbered with interval 2 (two registers the panel polls
// in one read, and a key that sets one), saved where their group numbers
// them so, and opened on PCs whose group at their index numbers its words
// with interval 1: alone, or beside a placeholder and a later 32-bit group
// of interval 1. They stay in the group that holds them there, as that PC's
// table numbers them: nothing is added to its device file, and back home the
// project opens to its own bytes.
TEST_F(ReorderedDeviceTable, RegistersStayInAGroupOfAnotherInterval)
{
    const auto wide = [](int interval) {
        return MakeGroup("Wide", Word32ElementType, CoilOrMultiWriteMode, {{"DW2", 2, 0}, {"DW4", 4, 0}}, interval);
    };
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetRegister);
    Bind(*key, "Wide", "DW4");
    key->WordSize = 32;
    key->SetValue = 0x01020304;
    const AddressTable home = {wide(2)};
    const auto original = Pn07ProjectOf(home, {WideRegister("DW2"), WideRegister("DW4"), key});
    const Saved saved = SavedOnItsPc(*original);

    const struct {
        const char* what;
        AddressTable other;
    } cases[] = {
        {"interval 1", {wide(1)}},
        {"interval 1, a placeholder, a later group of interval 1",
            {wide(1), MakeGroup("", PlaceholderElementType, CoilOrMultiWriteMode),
                MakeGroup("Late", Word32ElementType, CoilOrMultiWriteMode, {{"L0", 100, 0}}, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallDeviceFile(c.other);
        const std::string otherFile = DeviceFile();
        const Round there = OpenAndSave(saved.project);
        EXPECT_EQ(there.addresses, saved.addresses);
        EXPECT_EQ(there.table, c.other);
        EXPECT_EQ(there.deviceFile, otherFile);
        EXPECT_EQ(OpenAndSave(there.saved).saved, there.saved);

        InstallDeviceFile(home);
        const std::string homeFile = DeviceFile();
        const Round back = OpenAndSave(there.saved);
        EXPECT_EQ(back.saved, saved.project);
        EXPECT_EQ(back.deviceFile, homeFile);
        EXPECT_TRUE(SameCommands(back.commands, saved.commands));
    }
}

// The interval an open gives the 32-bit groups it adds is the file's, not
// that of the project open before: registers of interval 1 opened into the
// document of a project of interval 2, on a PC without a 32-bit group, are
// read at the addresses of the PC they were made on.
TEST_F(ReorderedDeviceTable, OpenTakesTheIntervalOfItsFileAlone)
{
    const auto projectOf = [](int interval) {
        return Pn07ProjectOf(
            {MakeGroup("Wide", Word32ElementType, CoilOrMultiWriteMode, {{"DW2", 2, 0}, {"DW3", 3, 0}}, interval)},
            {WideRegister("DW2"), WideRegister("DW3")});
    };
    const Saved two = SavedOnItsPc(*projectOf(2));
    const Saved one = SavedOnItsPc(*projectOf(1));
    InstallDeviceFile({MakeGroup("Reg", Word16ElementType, CoilOrMultiWriteMode, {{"R0", 0, 0}})});

    CVX50TextDoc doc;
    bool display = true;
    ASSERT_TRUE(ReadProject(doc, two.project, display));
    // The open wrote the group it added into the device file: the PC as
    // the second project finds it again is the one before.
    InstallDeviceFile({MakeGroup("Reg", Word16ElementType, CoilOrMultiWriteMode, {{"R0", 0, 0}})});
    ASSERT_TRUE(ReadProject(doc, one.project, display));
    const std::optional<PanelImageAreas> image = PanelImageOf(doc, Modbus(), ui, FixtureFont());
    ASSERT_TRUE(image);
    EXPECT_TRUE(SameCommands(DeviceCommandsOf(image->header, image->main), one.commands));
}

// Without the protocol library a key's record stores a plain address and
// names its group only as a label: a key labelled with a later group of
// interval 1 (which gives the file's interval) and a global button on a
// group of interval 2: the project opens again as it was saved.
TEST_F(ReorderedDeviceTable, PlainKeysAndButtonsOfBothIntervalsOpenAsSaved)
{
    const AddressTable home = {
        MakeGroup("Wide", Word32ElementType, CoilOrMultiWriteMode, {{"DW2", 2, 0}, {"DW4", 4, 0}}, 2),
        MakeGroup("Late", Word32ElementType, CoilOrMultiWriteMode, {{"L0", 100, 0}}, 1)};
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetRegister);
    key->WordSize = 32;
    Bind(*key, "Late", "L0");
    key->AddressText = "100";
    const auto project = Pn07ProjectOf(home, {key});
    project->UseProtocolLibrary = 0;
    project->GlobalButtons.push_back(FixtureButton(2, 0, "Wide", "DW4"));
    project->GlobalButtons.back().ElementType = Word32ElementType;
    const Saved saved = SavedOnItsPc(*project);

    InstallDeviceFile(home);
    const Round first = OpenAndSave(saved.project);
    EXPECT_EQ(first.saved, saved.project);
    EXPECT_EQ(first.addresses, saved.addresses);
    const Round second = OpenAndSave(first.saved);
    EXPECT_EQ(second.saved, first.saved);
    EXPECT_EQ(second.addresses, saved.addresses);
}
