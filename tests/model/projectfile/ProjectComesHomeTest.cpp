// A project of a built-in device (PN07, whose table no project embeds) as
// its own PC stores it, whichever writer stored it, opened on that PC: it
// opens to its own bytes, its device file stays as it was and its image
// reads what the project read before it was saved. And a record that
// another PC cannot bind comes home bound.

#include "devices/AddressTableFile.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/ImageDeviceCommands.h"
#include "support/PanelImageOf.h"
#include "support/Pn07DeviceFolder.h"
#include "support/TableGroups.h"
#include "transfer/image/ImageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace image_test;

namespace {

constexpr std::size_t kFlagsByte = 3; // after the version field

class ProjectComesHome : public Pn07DeviceFolder {
protected:
    std::vector<std::string> CommandsOf(CVX50TextDoc& doc)
    {
        const std::optional<PanelImageAreas> image = PanelImageOf(doc, Modbus(), ui, FixtureFont());
        EXPECT_TRUE(image) << "message " << (ui.messages.empty() ? 0 : ui.messages.back().stringId);
        return image ? DeviceCommandsOf(image->header, image->main) : std::vector<std::string>{};
    }
};

std::shared_ptr<CRegisterElement> Register32(const char* group, const char* element)
{
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, group, element);
    reg->WordSize = 32;
    return reg;
}

// A 32-bit group of four elements from `word` on, numbered with `interval`.
ElementGroup Group32(const char* name, int interval, int word)
{
    std::vector<DeviceElement> elements;
    for (int k = 0; k < 4; ++k)
        elements.push_back({std::string(name) + "_" + std::to_string(k), word + interval * k, 0});
    return MakeGroup(name, Word32ElementType, CoilOrMultiWriteMode, elements, interval);
}

bool HasRead(const std::vector<std::string>& commands, const std::string& read)
{
    for (const std::string& command : commands)
        if (command.find(read) != std::string::npos)
            return true;
    return false;
}

} // namespace

// 32-bit registers in a group of interval 1 (D1, 0x100 to 0x103) and one of
// interval 2 (D2, 0x200 to 0x206), in either order, on one group or both,
// each file stored with either flag of the 32-bit interval: the format's
// writer takes it from the table's last 32-bit group, so the records'
// groups may number otherwise; earlier builds took it from the table or
// from the records. Every register stays in its group, nothing is added to
// the device file, the image reads what it read before the save (D1's two
// registers in one read of four words at 256), and the save gives the file's
// bytes with the flag of the table's last 32-bit group.
TEST_F(ProjectComesHome, ThirtyTwoBitRegistersStayInTheirGroupsWhateverIntervalTheFileStores)
{
    const ElementGroup d1 = Group32("D1", 1, 0x100);
    const ElementGroup d2 = Group32("D2", 2, 0x200);
    const struct {
        const char* what;
        std::vector<const char*> groups; // of the registers, two on each
    } records[] = {{"on D1", {"D1"}}, {"on D2", {"D2"}}, {"on both", {"D1", "D2"}}};
    for (const bool d2Last : {true, false})
        for (const auto& r : records)
            for (const std::uint8_t stored : {0x00, 0x80}) {
                SCOPED_TRACE(testing::Message() << (d2Last ? "D1, D2" : "D2, D1") << "; registers " << r.what
                                                << "; the file's flags byte " << int{stored});
                const AddressTable table = d2Last ? AddressTable{d1, d2} : AddressTable{d2, d1};
                std::vector<std::shared_ptr<CScreenElement>> elements;
                for (const char* group : r.groups) {
                    elements.push_back(Register32(group, (std::string(group) + "_0").c_str()));
                    elements.push_back(Register32(group, (std::string(group) + "_1").c_str()));
                }
                auto key = std::make_shared<CFuncKeyElement>();
                key->SetAction(CFuncKeyElement::SetRegister);
                key->WordSize = 32;
                Bind(*key, r.groups.back(), (std::string(r.groups.back()) + "_2").c_str());
                elements.push_back(key);
                const auto original = Pn07ProjectOf(table, elements);
                const std::vector<std::string> commands = CommandsOf(*original);
                if (d2Last && r.groups.size() == 1 && std::string(r.groups[0]) == "D1") {
                    EXPECT_TRUE(HasRead(commands, "01 03 01 00 00 04"));
                }
                std::string file = ProjectFileBytes(*original, true).value_or("");
                ASSERT_GT(file.size(), kFlagsByte);
                const char ownFlags = file[kFlagsByte];
                EXPECT_EQ(ownFlags & Interval2Flag, d2Last ? Interval2Flag : 0);
                file[kFlagsByte] = static_cast<char>((ownFlags & ~Interval2Flag) | stored);

                InstallDeviceFile(table);
                const std::string deviceFile = DeviceFile();
                CVX50TextDoc opened;
                bool display = true;
                ASSERT_TRUE(ReadProject(opened, file, display));
                EXPECT_EQ(opened.AddressTable, table);
                EXPECT_EQ(DeviceFile(), deviceFile);
                EXPECT_TRUE(SameCommands(CommandsOf(opened), commands));
                std::string own = file;
                own[kFlagsByte] = ownFlags;
                EXPECT_EQ(ProjectFileBytes(opened, display).value_or(""), own);
            }
}

// A record whose stored address no group of another PC's full table can
// take (the table has no group of its kind and no room for one) is left
// unbound there and saved with the address code it was read with: back on
// its own PC it binds to its group again, and the project opens to the
// bytes it was saved with, carried A -> B -> A.
TEST_F(ProjectComesHome, ARecordAnotherPcCannotBindKeepsItsStoredAddress)
{
    std::vector<DeviceElement> coils, bits, words, wide;
    for (int k = 0; k < 8; ++k) {
        coils.push_back({"C" + std::to_string(k), 0x30 + k, 0});
        bits.push_back({"B" + std::to_string(k), 0x50, k});
        words.push_back({"R" + std::to_string(k), 0x100 + k, 0});
        wide.push_back({"W" + std::to_string(k), 0x200 + k, 0});
    }
    const AddressTable home = {MakeGroup("Bits", BitElementType, WordBitMode, bits),
        MakeGroup("Coil", BitElementType, CoilOrMultiWriteMode, coils),
        MakeGroup("Reg", Word16ElementType, SingleWriteMode, words),
        MakeGroup("Wide", Word32ElementType, CoilOrMultiWriteMode, wide)};
    // 255 groups, one element each at a word no record names, of the kinds
    // given in turn.
    const auto full = [](std::vector<std::pair<int, int>> kinds) {
        AddressTable table;
        for (std::size_t g = 0; g < kMaxAddressGroups; ++g) {
            const auto [type, mode] = kinds[g % kinds.size()];
            table.push_back(MakeGroup("P" + std::to_string(g), type, mode, {{"P", 0x1000 + static_cast<int>(g), 0}}));
        }
        return table;
    };
    const std::pair<int, int> coil{BitElementType, CoilOrMultiWriteMode}, bitOfWord{BitElementType, WordBitMode},
        word16{Word16ElementType, SingleWriteMode}, word32{Word32ElementType, CoilOrMultiWriteMode};

    auto lamp = std::make_shared<CLampElement>();
    Bind(*lamp, "Coil", "C1");
    auto key = std::make_shared<CFuncKeyElement>();
    key->SetAction(CFuncKeyElement::SetCoil);
    Bind(*key, "Bits", "B3");
    auto text = std::make_shared<CTextElement>(1);
    Bind(*text, "Coil", "C2");
    text->WordSize = BitElementType;
    text->SetEntries({{"ON", "1"}});
    auto reg = std::make_shared<CRegisterElement>();
    Bind(*reg, "Reg", "R2");
    auto graph = std::make_shared<CGraphElement>(0);
    Bind(*graph, "Wide", "W1");
    graph->WordSize = 32;
    const struct {
        const char* what;
        std::shared_ptr<CScreenElement> element;
        AddressTable away;
    } cases[] = {
        {"a lamp on a coil", lamp, full({bitOfWord, word16, word32})},
        {"a key on a bit of a word", key, full({coil, word16, word32})},
        {"a dynamic text on a coil", text, full({bitOfWord, word16, word32})},
        {"a register", reg, full({coil, bitOfWord, word32})},
        {"a 32-bit bar graph", graph, full({coil, bitOfWord, word16})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto project = Pn07ProjectOf(home, {c.element});
        const std::vector<std::string> commands = CommandsOf(*project);
        const std::string saved = ProjectFileBytes(*project, true).value_or("");

        InstallDeviceFile(c.away);
        const std::string awayFile = DeviceFile();
        ui.messages.clear();
        CVX50TextDoc away;
        bool display = true;
        ASSERT_TRUE(ReadProject(away, saved, display));
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{0}); // the addresses no group takes (61570, one text)
        EXPECT_EQ(DeviceFile(), awayFile);
        const std::string savedAway = ProjectFileBytes(away, display).value_or("");
        EXPECT_EQ(savedAway, saved);

        InstallDeviceFile(home);
        CVX50TextDoc back;
        ASSERT_TRUE(ReadProject(back, savedAway, display));
        EXPECT_EQ(ProjectFileBytes(back, display).value_or(""), saved);
        EXPECT_TRUE(SameCommands(CommandsOf(back), commands));
    }
}
