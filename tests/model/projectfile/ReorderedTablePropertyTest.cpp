// Random projects of a built-in device (its table is not embedded), saved on
// the PC whose device file they were made with, then opened on PCs whose
// device file lists some of the device's groups, in any order, or none, and
// may name a group as an earlier one or as the open's repair names groups,
// or not at all: the stored group indexes name other groups there, or none.
// The open binds every record to an address of the same word and bit code in
// a group of the same type, and the panel image built there sends the device
// what the image of the PC the project was made on sends; what it saves opens
// and saves again to the same bytes, whether the open may write the device's
// file or not; the device's file changes at the first open only; no group
// holds two elements of one name. A dynamic text whose code the file cannot
// tell from an older file's mode-2 bit is the one exception
// (TakingModeTwoTexts); a 16-bit text's code follows its group's mode
// (MirroringWordTextCodes).

#include "base/ProgramPaths.h"
#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/AlarmBlocks.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/FixtureProject.h"
#include "support/ImageDeviceCommands.h"
#include "support/PanelImageOf.h"
#include "support/RecordingUserInterface.h"
#include "support/StoredAddresses.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "transfer/image/ImageFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr const char* kDevice = "PN07";

class RandomProjects {
public:
    explicit RandomProjects(unsigned seed) : m_rng(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool Chance() { return Between(0, 1) == 1; }

    // Two to six groups of every kind, with elements at consecutive
    // positions (coils and words one after another, bits of words bit after
    // bit), so that an alarm segment may start at any of them. Element names
    // are lower case: the repair names elements in upper case.
    AddressTable DeviceTable()
    {
        AddressTable table;
        const int count = Between(2, 6);
        // A device numbers its 32-bit registers one way, one by one or two
        // word addresses each, and a project stores that one interval for
        // the 32-bit groups the repair makes.
        const int interval = Between(1, 2);
        for (int g = 0; g < count; ++g) {
            const auto kind = static_cast<GroupKind>(Between(0, 3));
            const int elements = Between(3, 24);
            const int base = Between(0, 300);
            const int firstBit = Between(0, 15);
            std::vector<DeviceElement> list;
            for (int k = 0; k < elements; ++k) {
                const std::string name = "e" + std::to_string(k);
                switch (kind) {
                case GroupKind::BitsOfWords:
                    list.push_back({name, base + (firstBit + k) / 16, (firstBit + k) % 16});
                    break;
                case GroupKind::Words32:
                    list.push_back({name, base + interval * k, 0});
                    break;
                default:
                    list.push_back({name, base + k, 0});
                    break;
                }
            }
            const std::string name = "G" + std::to_string(g);
            switch (kind) {
            case GroupKind::Coils:
                table.push_back(MakeGroup(name, BitElementType, CoilOrMultiWriteMode, list));
                break;
            case GroupKind::BitsOfWords:
                table.push_back(MakeGroup(name, BitElementType, Chance() ? WordBitMode : SingleWriteMode, list));
                break;
            case GroupKind::Words16:
                table.push_back(
                    MakeGroup(name, Word16ElementType, Chance() ? CoilOrMultiWriteMode : SingleWriteMode, list));
                break;
            case GroupKind::Words32:
                table.push_back(MakeGroup(name, Word32ElementType, CoilOrMultiWriteMode, list, interval));
                break;
            }
        }
        return table;
    }

    // A project of one to three screens with elements, global buttons, alarm
    // segments, copy registers and a control register on the table's groups.
    void FillProject(CVX50TextDoc& doc, const AddressTable& table)
    {
        m_table = &table;
        doc.AddressTable = table;
        doc.DeviceName = kDevice;
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        doc.TableEditable = 0;
        doc.CommBufferLength = 30;
        const int screens = Between(1, 3);
        doc.Screens.clear();
        for (int s = 0; s < screens; ++s) {
            ScreenRecord screen;
            screen.Number = s + 1;
            screen.UpKeyScreen = s == 0 ? screens : s;
            screen.DownKeyScreen = s + 1 == screens ? 1 : s + 2;
            const int elements = Between(2, 10);
            for (int e = 0; e < elements; ++e)
                if (std::shared_ptr<CScreenElement> element = Element()) {
                    element->Number = e + 1;
                    screen.Elements.push_back({element->Kind(), element});
                }
            doc.Screens.push_back(std::move(screen));
        }
        doc.CurrentScreenNumber = 1;
        doc.WorkingElements = doc.Screens[0].Elements;

        for (int b = Between(0, 4); b > 0; --b)
            AddButton(doc);
        for (int a = Between(0, 3); a > 0; --a)
            AddAlarmSegment(doc);
        doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, table);
        if (const ElementGroup* words = Group({GroupKind::Words16}); words && Chance())
            AddCopyRegisters(doc, *words);
        if (const ElementGroup* words = Group({GroupKind::Words16}); words && words->elements.size() > 1) {
            doc.Panel.AutoScreenSwitch = 1;
            doc.Panel.ReportScreen = Between(0, 1);
            doc.Panel.MainScreen = 1;
            doc.Panel.ControlGroupName = words->name;
            doc.Panel.ControlElementName = words->elements[Index(words->elements.size() - 1)].name;
        }
    }

    // A subset of the table's groups, in a random order; now and then a
    // group takes an earlier group's name, the name the open's repair gives
    // a group at its index or at another, or no name.
    AddressTable Reordered(const AddressTable& table)
    {
        AddressTable reordered = table;
        std::shuffle(reordered.begin(), reordered.end(), m_rng);
        reordered.resize(static_cast<std::size_t>(Between(0, static_cast<int>(table.size()))));
        for (std::size_t g = 0; g < reordered.size(); ++g) {
            std::string& name = reordered[g].name;
            const int index = Between(0, 7);
            switch (Between(0, 9)) {
            case 0:
                if (g > 0)
                    name = reordered[Index(g)].name;
                break;
            case 1:
                name = "";
                break;
            case 2:
                name = (Chance() ? "BIT" : "WORD") + std::to_string(index);
                break;
            case 3:
                name = "DWORD" + std::to_string(index);
                break;
            default:
                break;
            }
        }
        return reordered;
    }

private:
    std::size_t Index(std::size_t size) { return static_cast<std::size_t>(Between(0, static_cast<int>(size) - 1)); }

    // A random group of one of `kinds`; nullptr when the table has none.
    const ElementGroup* Group(std::initializer_list<GroupKind> kinds)
    {
        std::vector<const ElementGroup*> fit;
        for (const ElementGroup& group : *m_table)
            if (std::find(kinds.begin(), kinds.end(), KindOf(group)) != kinds.end())
                fit.push_back(&group);
        return fit.empty() ? nullptr : fit[Index(fit.size())];
    }

    template <class Element> bool BindTo(Element& element, std::initializer_list<GroupKind> kinds)
    {
        const ElementGroup* group = Group(kinds);
        if (!group)
            return false;
        element.GroupName = group->name;
        element.ElementName = group->elements[Index(group->elements.size())].name;
        return true;
    }

    std::shared_ptr<CScreenElement> Element()
    {
        const std::initializer_list<GroupKind> bits = {GroupKind::Coils, GroupKind::BitsOfWords};
        const std::initializer_list<GroupKind> words = {GroupKind::Words16, GroupKind::Words32};
        switch (Between(0, 5)) {
        case 0: {
            auto lamp = std::make_shared<CLampElement>();
            return BindTo(*lamp, bits) ? lamp : nullptr;
        }
        case 1: {
            auto key = std::make_shared<CFuncKeyElement>();
            key->SetKey(Between(0, 23));
            const int action = Between(0, 4);
            key->SetAction(action);
            // A step key's limit above its step, as the image demands.
            key->Limit = 1000;
            if (action == CFuncKeyElement::ScreenJump)
                return key;
            const bool coil = action == CFuncKeyElement::SetCoil;
            if (!(coil ? BindTo(*key, bits) : BindTo(*key, words)))
                return nullptr;
            key->WordSize = coil ? 0 : m_table->at(FindGroup(key->GroupName)).elementType;
            return key;
        }
        case 2: {
            auto text = std::make_shared<CTextElement>(1);
            const bool bit = Chance();
            if (!(bit ? BindTo(*text, bits) : BindTo(*text, {GroupKind::Words16})))
                return nullptr;
            text->WordSize = bit ? 0 : 16;
            text->AddState("off", "0");
            text->AddState("on", "1");
            return text;
        }
        case 3: {
            auto reg = std::make_shared<CRegisterElement>();
            if (!BindTo(*reg, words))
                return nullptr;
            reg->WordSize = m_table->at(FindGroup(reg->GroupName)).elementType;
            return reg;
        }
        case 4: {
            auto graph = std::make_shared<CGraphElement>(Between(0, 1));
            if (!BindTo(*graph, words))
                return nullptr;
            graph->WordSize = m_table->at(FindGroup(graph->GroupName)).elementType;
            return graph;
        }
        default: {
            auto label = std::make_shared<CTextElement>(0);
            label->SetText("x");
            return label;
        }
        }
    }

    std::size_t FindGroup(std::string_view name) const
    {
        return static_cast<std::size_t>(FindElementGroupIndex(*m_table, name));
    }

    void AddButton(CVX50TextDoc& doc)
    {
        const ElementGroup* group = Group({GroupKind::Coils, GroupKind::BitsOfWords, GroupKind::Words16,
            GroupKind::Words32});
        const bool bit = group->elementType == BitElementType;
        GlobalButton button =
            FixtureButton(bit ? 1 : 2, 0, group->name, group->elements[Index(group->elements.size())].name);
        button.ElementType = group->elementType;
        button.KeyCode = static_cast<int>(doc.GlobalButtons.size());
        doc.GlobalButtons.push_back(button);
    }

    void AddAlarmSegment(CVX50TextDoc& doc)
    {
        const ElementGroup* group = Group({GroupKind::Coils, GroupKind::BitsOfWords});
        if (!group)
            return;
        const std::size_t start = Index(group->elements.size());
        const int alarms = Between(1, std::min(8, static_cast<int>(group->elements.size() - start)));
        AlarmSegment segment{"1", "0", group->name, std::to_string(start), 1, {}};
        for (int k = 0; k < alarms; ++k)
            segment.Entries.push_back({group->elements[start + static_cast<std::size_t>(k)].name,
                "alarm " + std::to_string(k)});
        segment.Entries.push_back({});
        doc.AlarmSegments.push_back(std::move(segment));
    }

    void AddCopyRegisters(CVX50TextDoc& doc, const ElementGroup& words)
    {
        CopyRegGroup copy;
        copy.SourceGroupName = words.name;
        copy.SourceStartElement = words.elements[Index(words.elements.size())].name;
        for (int t = Between(1, 3); t > 0; --t)
            copy.Targets.push_back({2, 0, words.elements[Index(words.elements.size())].name, words.name});
        doc.CopyRegGroups = {copy};
    }

    std::mt19937 m_rng;
    const AddressTable* m_table = nullptr;
};

// A dynamic text stores a code below 0x80 for a coil and, in files older
// than this editor's, for a bit of a mode-2 group: the file cannot tell which.
// On a PC whose group at such a text's stored index is a mode-2 group of the
// text's width, the open binds the text there, at its word and bit 0, unless
// the index's other records tell another kind; a save then stores the code
// of a mode-2 bit. `expected`, with that code for each such text that
// `opened` shows bound so.
std::vector<StoredAddress> TakingModeTwoTexts(std::vector<StoredAddress> expected,
    const std::vector<StoredAddress>& opened, const CVX50TextDoc& original, const std::optional<AddressTable>& other)
{
    if (!other || opened.size() != expected.size())
        return expected;
    std::map<std::string, int> storedIndexOfText;
    for (std::size_t s = 0; s < original.Screens.size(); ++s) {
        const std::vector<ElementRef>& elements = original.Screens[s].Elements;
        for (std::size_t e = 0; e < elements.size(); ++e)
            if (const auto text = std::dynamic_pointer_cast<CTextElement>(elements[e].element); text && text->IsDynamic())
                storedIndexOfText["screen " + std::to_string(s) + " element " + std::to_string(e) + " text"] =
                    EncodeAddress(original.AddressTable, text->GroupName, text->ElementName).groupIndex;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        StoredAddress& address = expected[i];
        const auto stored = storedIndexOfText.find(address.record);
        if (stored == storedIndexOfText.end() || address.bitCode >= 0x80
            || static_cast<std::size_t>(stored->second) >= other->size())
            continue;
        const ElementGroup& there = (*other)[static_cast<std::size_t>(stored->second)];
        const StoredAddress modeTwoBit{address.record, address.word, 0x80, address.groupType};
        if (there.accessMode == SingleWriteMode && there.elementType == address.groupType && opened[i] == modeTwoBit)
            address = modeTwoBit;
    }
    return expected;
}

// A 16-bit text's code only mirrors its group's mode (bit + 0x80 for a group
// of mode 0 or 2), which no command of a text depends on: bound to a 16-bit
// group of the other mode, the text saves the code of that group. `expected`,
// with that code for each 16-bit text that `opened` shows bound at its word.
std::vector<StoredAddress> MirroringWordTextCodes(std::vector<StoredAddress> expected,
    const std::vector<StoredAddress>& opened)
{
    if (opened.size() != expected.size())
        return expected;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        StoredAddress& address = expected[i];
        const StoredAddress mirrored{address.record, address.word, opened[i].bitCode, address.groupType};
        if (address.record.ends_with(" text") && address.groupType == Word16ElementType && opened[i] == mirrored)
            address = mirrored;
    }
    return expected;
}

class ReorderedTableProperty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's folder is the program folder, its protocol libraries
        // those the build made, whatever folder earlier tests left.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Protocol"),
            m_folder.path() + QStringLiteral("/Protocol")));
        SetProgramFolder(m_folder.path().toStdString());
        image_test::Modbus();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(DeviceFolder())));
    }

    // The device's file on this PC: `table`, or none.
    static void InstallDeviceFile(const std::optional<AddressTable>& table)
    {
        std::remove(DeviceTablePath(kDevice).c_str());
        if (table) {
            ASSERT_TRUE(
                WriteAddressTableFile(DeviceTablePath(kDevice), {"ModBus Slave.dll", 0, 30, 0}, kDevice, *table));
        }
    }

    static std::string DeviceFile() { return ReadTestFile(DeviceTablePath(kDevice)).value_or(""); }

    // The device commands of the document's panel image.
    std::vector<std::string> CommandsOf(const CVX50TextDoc& doc)
    {
        const std::optional<PanelImageAreas> image =
            PanelImageOf(doc, image_test::Modbus(), ui, image_test::FixtureFont());
        EXPECT_TRUE(image) << "message " << (ui.messages.empty() ? 0 : ui.messages.back().stringId) << " "
                           << (ui.calls.empty() ? "" : ui.calls.back());
        return image ? DeviceCommandsOf(image->header, image->main) : std::vector<std::string>{};
    }

    struct Opened {
        std::vector<StoredAddress> addresses;
        std::vector<std::string> commands;
        std::vector<std::string> repeatedNames;
        std::string saved;
    };

    Opened OpenAndSave(const std::string& project)
    {
        CVX50TextDoc doc;
        bool display = true;
        EXPECT_TRUE(ReadProject(doc, project, display));
        return {StoredAddressesOf(doc), CommandsOf(doc), GroupsRepeatingANameIn(doc.AddressTable),
            ProjectFileBytes(doc, display).value_or("")};
    }

    RecordingUserInterface ui;
    // Each open and save writes files through fsync: in memory where the
    // system has a shared-memory folder, so that the many opens cost little.
    QTemporaryDir m_folder{QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/vx50-reordered-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/vx50-reordered-XXXXXX")};
};

} // namespace

TEST_F(ReorderedTableProperty, RecordsKeepWordAndBitAndTheSecondSaveEqualsTheFirst)
{
    constexpr int kProjects = 60;
    constexpr int kTablesEach = 4;
    for (int p = 0; p < kProjects; ++p) {
        RandomProjects random(static_cast<unsigned>(p));
        const AddressTable table = random.DeviceTable();
        CVX50TextDoc original;
        random.FillProject(original, table);
        const std::vector<StoredAddress> addresses = StoredAddressesOf(original);
        const std::optional<std::string> project = ProjectFileBytes(original, true);
        ASSERT_TRUE(project) << "project " << p;

        // On the PC it was made on, the project opens to the same bytes; its
        // image there sends what every other PC's must.
        InstallDeviceFile(table);
        const Opened own = OpenAndSave(*project);
        ASSERT_EQ(own.saved, *project) << "project " << p;
        EXPECT_TRUE(SameCommands(own.commands, CommandsOf(original))) << "project " << p;
        const std::vector<std::string>& commands = own.commands;

        for (int t = 0; t < kTablesEach; ++t) {
            // The last PC has no file for the device: the open makes one.
            const std::optional<AddressTable> other =
                t + 1 < kTablesEach ? std::optional(random.Reordered(table)) : std::nullopt;
            SCOPED_TRACE(testing::Message() << "project " << p << ", table " << t);
            InstallDeviceFile(other);
            const Opened first = OpenAndSave(*project);
            const std::vector<StoredAddress> expected = MirroringWordTextCodes(
                TakingModeTwoTexts(addresses, first.addresses, original, other), first.addresses);
            ASSERT_EQ(first.addresses, expected);
            EXPECT_TRUE(SameCommands(first.commands, commands));
            EXPECT_EQ(first.repeatedNames, std::vector<std::string>{});
            const std::string deviceFile = DeviceFile();

            const Opened second = OpenAndSave(first.saved);
            EXPECT_EQ(second.saved, first.saved);
            EXPECT_EQ(second.addresses, expected);
            EXPECT_TRUE(SameCommands(second.commands, commands));
            EXPECT_EQ(DeviceFile(), deviceFile);

            // A user who may not write the program folder: the open finds
            // the file as it was before the first open.
            InstallDeviceFile(other);
            const Opened kept = OpenAndSave(first.saved);
            EXPECT_EQ(kept.saved, first.saved);
            EXPECT_EQ(kept.addresses, expected);
            EXPECT_TRUE(SameCommands(kept.commands, commands));
        }
    }
}
