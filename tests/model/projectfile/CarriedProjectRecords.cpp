/*
 * Builds the projects for the carried-project property test. `ProjectFiller` files the home
 * table's own groups by kind, then `Fill` draws screens, screen records, global buttons, alarm
 * segments, copy-register groups and a control register. Every draw comes from a `CaseDraws`
 * seeded by the case number, and each address-storing record is bound to an element of one of
 * those groups. `MakeCostCase` lays out a fixed project instead, with no draws: home and away
 * tables, a grid of lamps and registers, and alarm segments. It serializes the result into
 * `project`.
 */
#include "CarriedProjectRecords.h"

#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/AlarmBlocks.h"
#include "model/ScreenRing.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/ProjectFile.h"
#include "support/FixtureProject.h"
#include "support/TableGroups.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// Device name written into both the drawn projects and the cost projects.
constexpr const char* kDevice = "PN07";

// A screen after the document's others, in their ring of Up and Down keys.
void AddScreen(CVX50TextDoc& doc)
{
    // The new screen's number is its 1-based position once appended. It is linked into the ring
    // while the vector still holds only the earlier screens.
    ScreenRecord screen;
    screen.Number = static_cast<int>(doc.Screens.size()) + 1;
    LinkIntoScreenRing(doc.Screens, screen);
    doc.Screens.push_back(std::move(screen));
}

// Fills a project with records bound to the home table's own groups.
class ProjectFiller {
public:
    // Draws are seeded from the case number XORed with a fixed constant, so a case always yields
    // the same project. `m_table` refers to `carried.home` and `m_own` holds pointers into it, so
    // `carried` must outlive the filler.
    ProjectFiller(CVX50TextDoc& doc, const CarriedCase& carried)
        : m_doc(doc), m_table(carried.home), m_draws(static_cast<std::uint32_t>(carried.number) ^ 0x5bd1e995u)
    {
        for (const std::string& name : carried.ownGroups) {
            const ElementGroup& group = m_table[static_cast<std::size_t>(FindElementGroupIndex(m_table, name))];
            m_own[KindOf(group)].push_back(&group);
        }
    }

    // Order matters here. Screens must exist before `m_keys` is sized and before any record is
    // put. All segments must be added before the alarm blocks are built from them.
    void Fill()
    {
        m_doc.AddressTable = m_table;
        m_doc.DeviceName = kDevice;
        m_doc.ProtocolLibraryName = "ModBus Slave.dll";
        m_doc.TableEditable = 0;
        m_doc.CommBufferLength = 30;
        // Clearing first makes `AddScreen` number the screens 1, 2, 3.
        m_doc.Screens.clear();
        for (int s = m_draws.Between(1, 3); s > 0; --s)
            AddScreen(m_doc);
        // One taken-key counter per screen, all starting at zero; `PutKey` relies on the sizes
        // matching.
        m_keys.assign(m_doc.Screens.size(), 0);

        // Every kind of record once, then more of any kind: records that
        // share a group and lie near each other share the device's reads.
        const std::vector<std::function<void()>> elements = ElementMakers();
        for (const auto& make : elements)
            make();
        for (int extra = m_draws.Between(0, 10); extra > 0; --extra)
            m_draws.Pick(elements)();
        const std::vector<std::function<void()>> buttons = ButtonMakers();
        for (const auto& make : buttons)
            make();
        for (int extra = m_draws.Between(0, 4); extra > 0; --extra)
            m_draws.Pick(buttons)();
        // One segment on coils and one on bits of words always, plus a third of either kind half
        // the time.
        AddAlarmSegment(GroupKind::Coils);
        AddAlarmSegment(GroupKind::BitsOfWords);
        if (m_draws.OneIn(2))
            AddAlarmSegment(m_draws.OneIn(2) ? GroupKind::Coils : GroupKind::BitsOfWords);
        for (int c = m_draws.Between(1, 2); c > 0; --c)
            AddCopyRegisters();
        AddControlRegister();

        m_doc.AlarmBlocks = BuildAlarmBlocks(m_doc.AlarmSegments, m_table);
        m_doc.CurrentScreenNumber = 1;
        // Screen 1 is made current, and its element list becomes the working list.
        m_doc.WorkingElements = m_doc.Screens[0].Elements;
    }

private:
    // An element named by its group and its position in that group; `Name` stays valid only while
    // the group does.
    struct Element {
        const ElementGroup* group = nullptr;
        std::size_t index = 0;
        const std::string& Name() const { return group->elements[index].name; }
    };

    // `m_own.at` throws if the case listed no own group of this kind. `Fill` asks for coils, bits
    // of words, 16-bit and 32-bit words, so a case needs all four kinds.
    Element Any(GroupKind kind)
    {
        const ElementGroup* group = m_draws.Pick(m_own.at(kind));
        return {group, static_cast<std::size_t>(m_draws.Between(0, static_cast<int>(group->elements.size()) - 1))};
    }
    Element AnyWord() { return Any(m_draws.OneIn(2) ? GroupKind::Words16 : GroupKind::Words32); }

    // Works for any record type with `GroupName` and `ElementName` fields.
    template <class Bound> void Bind(Bound& bound, const Element& element)
    {
        bound.GroupName = element.group->name;
        bound.ElementName = element.Name();
    }

    // Bit groups give 0. Any other group gives its element type unchanged, and that value becomes
    // the record's `WordSize`.
    static int WidthOf(const Element& element)
    {
        return element.group->elementType == BitElementType ? 0 : element.group->elementType;
    }

    // Puts the element on the screen; the screen's index.
    std::size_t Put(const std::shared_ptr<CScreenElement>& element, std::size_t screen)
    {
        // The record is numbered one past the screen's current count and gets a drawn position in
        // 0..200 by 0..50. The screen index is returned so a caller can put a second record on the
        // same screen.
        ScreenRecord& record = m_doc.Screens[screen];
        element->Number = static_cast<int>(record.Elements.size()) + 1;
        element->SetPosition(m_draws.Between(0, 200), m_draws.Between(0, 50));
        record.Elements.push_back({element->Kind(), element});
        return screen;
    }
    std::size_t Put(const std::shared_ptr<CScreenElement>& element)
    {
        return Put(element, static_cast<std::size_t>(m_draws.Between(0, static_cast<int>(m_doc.Screens.size()) - 1)));
    }

    // On a screen that has a panel key free, if any.
    void PutKey(const std::shared_ptr<CFuncKeyElement>& key)
    {
        // The search starts at a drawn screen and wraps round. With 3 screens and `first` 2, it
        // tries screens 2, 0, 1. Each screen gives out key codes 0..23 in order. If all screens
        // are full, the key is dropped.
        const std::size_t first = static_cast<std::size_t>(m_draws.Between(0, static_cast<int>(m_keys.size()) - 1));
        for (std::size_t n = 0; n < m_keys.size(); ++n) {
            const std::size_t s = (first + n) % m_keys.size();
            if (m_keys[s] < 24) {
                key->SetKey(m_keys[s]++);
                Put(key, s);
                return;
            }
        }
    }

    // Every key gets limit 1000 unless its maker overrides it. Passing null, as the screen jump
    // does, leaves the key with no address and a word size untouched.
    std::shared_ptr<CFuncKeyElement> Key(int action, const Element* element)
    {
        auto key = std::make_shared<CFuncKeyElement>();
        key->SetAction(action);
        key->Limit = 1000;
        if (element) {
            Bind(*key, *element);
            key->WordSize = WidthOf(*element);
        }
        return key;
    }

    // Lists one maker per record variant. `Fill` calls each once, so every variant appears, then
    // picks extras at random.
    std::vector<std::function<void()>> ElementMakers()
    {
        return {
            [this] { CoilKey(GroupKind::Coils); },
            [this] { CoilKey(GroupKind::BitsOfWords); },
            [this] {
                const Element word = Any(GroupKind::Words16);
                auto key = Key(CFuncKeyElement::SetRegister, &word);
                key->RegisterCount = m_draws.Between(1, 2);
                key->SetValue = -2;
                PutKey(key);
            },
            [this] {
                const Element word = Any(GroupKind::Words32);
                auto key = Key(CFuncKeyElement::SetRegister, &word);
                key->SetValue = 0x01020304;
                PutKey(key);
            },
            [this] {
                const Element word = AnyWord();
                auto key = Key(CFuncKeyElement::Increment, &word);
                key->StepValue = 2;
                PutKey(key);
            },
            [this] {
                const Element word = AnyWord();
                auto key = Key(CFuncKeyElement::Decrement, &word);
                key->SetDataFormat(2);
                key->StepValue = 5;
                key->Limit = -1000;
                PutKey(key);
            },
            [this] {
                // The target is any existing screen number, 1 to the screen count.
                auto key = Key(CFuncKeyElement::ScreenJump, nullptr);
                key->TargetScreen = m_draws.Between(1, static_cast<int>(m_doc.Screens.size()));
                PutKey(key);
            },
            [this] { Lamp(Any(GroupKind::Coils)); },
            [this] { Lamp(Any(GroupKind::BitsOfWords)); },
            [this] {
                // A plain label made with argument 0 and no address, unlike the bound texts made
                // with 1.
                auto label = std::make_shared<CTextElement>(0);
                label->SetText("x");
                Put(label);
            },
            [this] { CoilText(); },
            [this] { Text(Any(GroupKind::BitsOfWords)); },
            [this] { Text(Any(GroupKind::Words16)); },
            [this] { Register(Any(GroupKind::Words16)); },
            [this] { Register(Any(GroupKind::Words32)); },
            [this] { Graph(0); },
            [this] { Graph(1); },
        };
    }

    void CoilKey(GroupKind kind)
    {
        const Element bit = Any(kind);
        auto key = Key(CFuncKeyElement::SetCoil, &bit);
        // Coil operation is drawn from 0..4.
        key->SetCoilOperation(m_draws.Between(0, 4));
        PutKey(key);
    }

    std::size_t Lamp(const Element& bit)
    {
        auto lamp = std::make_shared<CLampElement>();
        Bind(*lamp, bit);
        return Put(lamp);
    }

    // Two states, "off" for 0 and "on" for 1. With no screen given, a random one is used.
    void Text(const Element& element, std::optional<std::size_t> screen = std::nullopt)
    {
        auto text = std::make_shared<CTextElement>(1);
        Bind(*text, element);
        text->WordSize = WidthOf(element);
        text->AddState("off", "0");
        text->AddState("on", "1");
        if (screen)
            Put(text, *screen);
        else
            Put(text);
    }

    // A coil text stores the code of a mode-2 bit of a word: a lamp on its
    // group tells which it is (see the test).
    void CoilText()
    {
        const Element coil = Any(GroupKind::Coils);
        // `Lamp(coil)` runs first as the argument. Its screen index puts the text on the same
        // screen, bound to the same coil.
        Text(coil, Lamp(coil));
    }

    void Register(const Element& word)
    {
        auto reg = std::make_shared<CRegisterElement>();
        Bind(*reg, word);
        reg->WordSize = WidthOf(word);
        reg->SetSettable(m_draws.Between(0, 1));
        // Only 32-bit registers get `RawUpper` set to -1.
        if (reg->WordSize == 32)
            reg->RawUpper = -1;
        Put(reg);
    }

    void Graph(int curve)
    {
        auto graph = std::make_shared<CGraphElement>(curve);
        const Element word = AnyWord();
        Bind(*graph, word);
        graph->WordSize = WidthOf(word);
        graph->SetSize(40, 30);
        Put(graph);
    }

    void Button(int function, int coilAction, const Element* element)
    {
        // At most 24 global buttons. Once full, further calls add nothing, so key codes 0..23 stay
        // unique and equal each button's position.
        if (m_doc.GlobalButtons.size() >= 24)
            return;
        GlobalButton button =
            FixtureButton(function, coilAction, element ? element->group->name : "", element ? element->Name() : "");
        button.ElementType = element ? WidthOf(*element) : 0;
        button.KeyCode = static_cast<int>(m_doc.GlobalButtons.size());
        button.JumpScreen = 1;
        // Only function 2 replaces the fixture's value. Function 4 alone gets a negative limit and
        // display format 2.
        button.Value = function == 2 ? 0x1234 : button.Value;
        button.Step = 3;
        button.Limit = function == 4 ? -50 : 900;
        button.DisplayFormat = function == 4 ? 2 : 1;
        m_doc.GlobalButtons.push_back(button);
    }

    std::vector<std::function<void()>> ButtonMakers()
    {
        return {
            [this] { Button(0, 0, nullptr); },
            [this] {
                const Element coil = Any(GroupKind::Coils);
                Button(1, m_draws.Between(0, 4), &coil);
            },
            [this] {
                const Element bit = Any(GroupKind::BitsOfWords);
                // Bits of words get only even coil actions: 0, 2 or 4.
                Button(1, 2 * m_draws.Between(0, 2), &bit);
            },
            [this] {
                const Element word = AnyWord();
                Button(2, 0, &word);
            },
            [this] {
                const Element word = AnyWord();
                Button(3, 0, &word);
            },
            [this] {
                const Element word = AnyWord();
                Button(4, 0, &word);
            },
        };
    }

    void AddAlarmSegment(GroupKind kind)
    {
        const Element start = Any(kind);
        // `room` counts the elements from `start` to the group's end. Capping the entry count at
        // `min(8, room)` keeps entries inside the group. For example, a 10-element group with
        // start 7 allows 1 to 3 entries, on elements 7, 8 and 9.
        const int room = static_cast<int>(start.group->elements.size() - start.index);
        // The start is stored as the decimal index of the element, not its name.
        AlarmSegment segment{"1", "0", start.group->name, std::to_string(start.index), 1, {}};
        // `k` counts down, so the first entry reads "alarm n-1" and the last "alarm 0".
        // `Entries.size()` gives each entry's offset from `start`.
        for (int k = m_draws.Between(1, std::min(8, room)) - 1; k >= 0; --k)
            segment.Entries.push_back(
                {start.group->elements[start.index + segment.Entries.size()].name, "alarm " + std::to_string(k)});
        // An empty entry closes the segment's list.
        segment.Entries.push_back({});
        m_doc.AlarmSegments.push_back(std::move(segment));
    }

    void AddCopyRegisters()
    {
        CopyRegGroup copy;
        // Group numbers follow the order of addition, from 0.
        copy.GroupNumber = static_cast<int>(m_doc.CopyRegGroups.size());
        const Element source = Any(GroupKind::Words16);
        copy.SourceGroupName = source.group->name;
        copy.SourceStartElement = source.Name();
        // One to three targets, each drawn independently from any 16-bit own group.
        for (int t = m_draws.Between(1, 3); t > 0; --t) {
            const Element target = Any(GroupKind::Words16);
            copy.Targets.push_back({2, 0, target.Name(), target.group->name});
        }
        m_doc.CopyRegGroups.push_back(std::move(copy));
    }

    // On an element that has another after it, where the panel reports its
    // screen.
    void AddControlRegister()
    {
        const ElementGroup* group = m_draws.Pick(m_own.at(GroupKind::Words16));
        PanelSettings& panel = m_doc.Panel;
        panel.AutoScreenSwitch = 1;
        panel.ReportScreen = m_draws.Between(0, 1);
        panel.MainScreen = 1;
        panel.ControlGroupName = group->name;
        // The index is drawn from 0 to size-2, so the chosen element always has another after it;
        // the group needs at least two elements.
        panel.ControlElementName =
            group->elements[static_cast<std::size_t>(m_draws.Between(0, static_cast<int>(group->elements.size()) - 2))]
                .name;
    }

    CVX50TextDoc& m_doc;
    const AddressTable& m_table;
    CaseDraws m_draws;
    std::map<GroupKind, std::vector<const ElementGroup*>> m_own;
    // Each counter is also the next key code handed out on its screen.
    std::vector<int> m_keys; // panel keys taken on each screen
};
} // namespace

void FillCarriedProject(CVX50TextDoc& doc, const CarriedCase& carried)
{
    // A temporary filler runs `Fill` once, and the project is left in `doc`.
    ProjectFiller(doc, carried).Fill();
}

CostCase MakeCostCase(int units, int tableUnits)
{
    constexpr int kEach = 50;
    const int elements = tableUnits * kEach;
    const int records = units * kEach;
    // Record `k` binds element `k*spread`. With units 2 and tableUnits 4: 200 elements per group,
    // 100 records per kind and spread 2, so records use e0, e2 … e198. Units 0 takes spread 1 to
    // avoid dividing by zero, and makes no records.
    const int spread = units == 0 ? 1 : tableUnits / units;
    std::vector<DeviceElement> coils, bits, words, wide;
    for (int k = 0; k < elements; ++k) {
        const std::string name = "e" + std::to_string(k);
        coils.push_back({name, k, 0});
        // Sixteen bits share each word. For example, k 17 maps to word 20001, bit 1.
        bits.push_back({name, 20000 + k / 16, k % 16});
        words.push_back({name, 30000 + k, 0});
        // Each 32-bit element spans two addresses, hence the step of 2.
        wide.push_back({name, 40000 + 2 * k, 0});
    }
    const AddressTable own = {MakeGroup("Coil", BitElementType, CoilOrMultiWriteMode, coils),
        MakeGroup("Bits", BitElementType, WordBitMode, bits),
        MakeGroup("Reg", Word16ElementType, SingleWriteMode, words),
        MakeGroup("DReg", Word32ElementType, CoilOrMultiWriteMode, wide, 2)};
    // Each padding group holds a single element `p` at address 60000 plus its number.
    const auto padding = [](int g) {
        return MakeGroup("pad" + std::to_string(g), Word16ElementType, SingleWriteMode, {{"p", 60000 + g, 0}});
    };
    CostCase made;
    made.home = own;
    // The away table rotates the four own groups one place, with DReg first.
    made.away = {own[3], own[0], own[1], own[2]};
    for (int g = 0; made.home.size() < kMaxAddressGroups; ++g)
        made.home.push_back(padding(g));
    for (int g = 0; made.away.size() < kMaxAddressGroups; ++g)
        made.away.push_back(g % 50 == 0 ? MakeGroup("", PlaceholderElementType, CoilOrMultiWriteMode) : padding(g));

    CVX50TextDoc doc;
    doc.AddressTable = made.home;
    doc.DeviceName = kDevice;
    doc.ProtocolLibraryName = "ModBus Slave.dll";
    doc.TableEditable = 0;
    doc.Screens.clear();
    AddScreen(doc);
    // A new screen starts when the current one reaches 200 records. For example, 100 records per
    // kind make 400 records on two screens.
    const auto put = [&](const auto& element, const std::string& group, int k) {
        if (doc.Screens.back().Elements.size() == 200)
            AddScreen(doc);
        element->Number = static_cast<int>(doc.Screens.back().Elements.size()) + 1;
        element->GroupName = group;
        element->ElementName = "e" + std::to_string(k * spread);
        doc.Screens.back().Elements.push_back({element->Kind(), element});
    };
    const auto registerOf = [](int width) {
        auto reg = std::make_shared<CRegisterElement>();
        reg->WordSize = width;
        return reg;
    };
    // Each step puts four records, one per own group, all on the same element name `e(k*spread)`.
    for (int k = 0; k < records; ++k) {
        put(std::make_shared<CLampElement>(), "Coil", k);
        put(std::make_shared<CLampElement>(), "Bits", k);
        put(registerOf(16), "Reg", k);
        put(registerOf(32), "DReg", k);
    }
    for (int u = 0; u < units; ++u) {
        // Unit `u` starts its segment at `u*spread*50`. With spread 2 and u 1, the entries are
        // e100 to e107.
        const int start = u * spread * kEach;
        AlarmSegment segment{"1", "0", "Coil", std::to_string(start), 1, {}};
        for (int k = 0; k < 8; ++k)
            segment.Entries.push_back({"e" + std::to_string(start + k), "alarm"});
        segment.Entries.push_back({});
        doc.AlarmSegments.push_back(std::move(segment));
    }
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
    doc.CurrentScreenNumber = 1;
    doc.WorkingElements = doc.Screens[0].Elements;
    // If serializing fails, `project` is left as an empty string.
    made.project = ProjectFileBytes(doc, true).value_or("");
    return made;
}

