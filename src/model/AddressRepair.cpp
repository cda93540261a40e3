#include "model/AddressRepair.h"

#include "base/FormatError.h"
#include "devices/AddressTableFile.h"
#include "model/AddressTableIndex.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/AlarmPositions.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

ElementGroup PlaceholderGroup()
{
    ElementGroup group;
    group.accessMode = CoilOrMultiWriteMode;
    group.elementType = PlaceholderElementType;
    group.interval32 = 1;
    return group;
}

// The bit number an element of `group` keeps: records store a bit only for
// groups of mode 0 or 2 (whose file entries then keep it, WritesBitPart); an
// element of any other group is bit 0, as its records store it, so that the
// next open finds it by that bit and adds nothing again.
int KeptBit(const ElementGroup& group, int bit)
{
    return IsWordBitMode(group.accessMode) ? bit : 0;
}

AlarmRun RunOf(const AddressRepairPlan& plan)
{
    AlarmRun run;
    run.bitsOfWords = plan.need.bits == GroupNeed::Bits::OfWords;
    run.start = {plan.wordAddress, run.bitsOfWords ? plan.bit : 0};
    run.alarms = plan.alarms;
    return run;
}

// How much a plan tells of its group's kind: the leader of a stored index's
// records, whose plan shapes the group the repair makes for them, is the
// first that tells most. A word that took its kind from its index's other
// records tells less than those records, which shape the group as before.
constexpr int kMostTelling = 2;
int Telling(const AddressRepairPlan& plan)
{
    switch (plan.need.bits) {
    case GroupNeed::Bits::Coils:
    case GroupNeed::Bits::OfWords:
        return plan.kindFromIndex && plan.need.elementType != BitElementType ? 1 : kMostTelling;
    case GroupNeed::Bits::CoilsOrModeTwo:
        return 1;
    case GroupNeed::Bits::Any:
        break;
    }
    return 0;
}

// A code that does not tell coils from bits of words takes the kind the
// index's other records tell; the group made for it is shaped so. A word's
// kind is its group's mode: 1 (Coils) or 0 and 2 (OfWords), the mode a group
// made for a key of that code gets.
void TakeKind(AddressRepairPlan& plan, GroupNeed::Bits kind)
{
    plan.need.bits = kind;
    if (plan.need.elementType != BitElementType) {
        plan.newGroupMode = kind == GroupNeed::Bits::Coils ? CoilOrMultiWriteMode : SingleWriteMode;
    } else if (kind == GroupNeed::Bits::Coils) {
        plan.newGroupMode = CoilOrMultiWriteMode;
        plan.newElementFormat = plan.existingElementFormat = "B%x";
    } else {
        // Files store such a code for a bit of a mode-2 group.
        plan.newGroupMode = SingleWriteMode;
        plan.newElementFormat = plan.existingElementFormat = "B%x-%x";
    }
}

// The slot of an element type among the kinds an index's records tell: bits,
// 16-bit and 32-bit words; none for any other type.
std::optional<std::size_t> WidthSlot(const GroupNeed& need)
{
    switch (need.elementType.value_or(-1)) {
    case BitElementType:
        return 0;
    case Word16ElementType:
        return 1;
    case Word32ElementType:
        return 2;
    default:
        return std::nullopt;
    }
}

// The decisions and entries of one open, and the bindings they lead to.
class Repair {
public:
    Repair(CVX50TextDoc& doc, std::vector<AddressRequest>& requests)
        : m_doc(doc), m_table(doc.AddressTable), m_requests(requests), m_index(m_table),
          m_tableSize(m_table.size())
    {
    }

    std::vector<UnboundAddress> Run()
    {
        TakeKindsFromIndexes();
        std::vector<int> found(m_requests.size());
        std::vector<std::size_t> unfound;
        for (std::size_t r = 0; r < m_requests.size(); ++r) {
            found[r] = Find(Plan(r));
            if (found[r] < 0 && MayRepair(m_requests[r]))
                unfound.push_back(r);
        }
        if (!unfound.empty()) {
            Decide(unfound);
            EnterElements(unfound);
            EnterAlarms(unfound, found);
        }
        PlaceReportRegisters();
        for (std::size_t r = 0; r < m_requests.size(); ++r) {
            AddressBinding binding = Bound(Plan(r), m_changed ? Find(Plan(r)) : found[r]);
            binding.wantsGroup = binding.group < 0 && m_wantsGroup.contains(r);
            m_requests[r].sink(m_doc, std::move(binding));
        }
        return m_unbound;
    }

private:
    const AddressRepairPlan& Plan(std::size_t r) const { return m_requests[r].plan; }

    bool MayRepair(const AddressRequest& request) const
    {
        if (request.plan.groupIndex == kNoGroupIndex)
            return false;
        switch (request.when) {
        case RepairWhen::Always:
            return true;
        case RepairWhen::TableMissing:
            return m_doc.TableMissing != 0;
        case RepairWhen::Never:
            break;
        }
        return false;
    }

    // Records whose code does not tell their group's kind take the one the
    // other records of their stored index and width tell, where they tell
    // one: dynamic texts on bits, and settable registers, whose write the
    // protocol library is given their group's mode for, as a key's.
    void TakeKindsFromIndexes()
    {
        enum : unsigned { TellsCoils = 1, TellsBitsOfWords = 2 };
        std::array<std::array<unsigned, 3>, 256> told{};
        bool asks = false;
        for (const AddressRequest& request : m_requests) {
            const AddressRepairPlan& plan = request.plan;
            const std::optional<std::size_t> width = WidthSlot(plan.need);
            asks = asks || plan.kindFromIndex;
            if (plan.kindFromIndex || !width)
                continue;
            unsigned& kinds = told[static_cast<std::size_t>(plan.groupIndex)][*width];
            if (plan.need.bits == GroupNeed::Bits::Coils)
                kinds |= TellsCoils;
            else if (plan.need.bits == GroupNeed::Bits::OfWords)
                kinds |= TellsBitsOfWords;
        }
        if (!asks)
            return;
        for (AddressRequest& request : m_requests) {
            AddressRepairPlan& plan = request.plan;
            const std::optional<std::size_t> width = WidthSlot(plan.need);
            if (!plan.kindFromIndex || !width)
                continue;
            const unsigned kinds = told[static_cast<std::size_t>(plan.groupIndex)][*width];
            if (kinds == TellsCoils)
                TakeKind(plan, GroupNeed::Bits::Coils);
            else if (kinds == TellsBitsOfWords)
                TakeKind(plan, GroupNeed::Bits::OfWords);
        }
    }

    bool Meets(int group, const AddressRepairPlan& plan) const { return m_index.Meets(m_table, group, plan.need); }

    // The alarms of a run that a table can hold: those up to the last word
    // address.
    static int HeldAlarms(const AlarmRun& run)
    {
        int held = 0;
        while (held < run.alarms && run.At(held).word <= kHighestWordAddress)
            ++held;
        return held;
    }

    // Whether group `group` holds the plan's element; for an alarm run, its
    // start and every alarm after it (with a name or without) and as many
    // elements from the start on, so that the segment's rows take the
    // group's elements from its start.
    bool Holds(int group, const AddressRepairPlan& plan) const
    {
        const std::optional<std::size_t> start = m_index.ElementAt(m_table, group, plan.wordAddress, plan.bit);
        if (!start || plan.alarms <= 1)
            return start.has_value();
        const AlarmRun run = RunOf(plan);
        const int alarms = HeldAlarms(run);
        if (*start + static_cast<std::size_t>(alarms) > m_table[static_cast<std::size_t>(group)].elements.size())
            return false;
        for (int k = 1; k < alarms; ++k) {
            const AlarmPosition at = run.At(k);
            if (!m_index.HoldsPosition(m_table, group, at.word, at.bit))
                return false;
        }
        return true;
    }

    // Where the plan's record binds in the table as it stands: rules 1 and 2.
    int Find(const AddressRepairPlan& plan) const
    {
        if (plan.groupIndex == kNoGroupIndex)
            return -1;
        if (Meets(plan.groupIndex, plan) && Holds(plan.groupIndex, plan))
            return plan.groupIndex;
        const int first = m_index.FirstGroupHolding(m_table, plan.need, plan.wordAddress, plan.bit);
        if (first < 0 || plan.alarms <= 1)
            return first;
        for (int g = first; g < static_cast<int>(m_table.size()); ++g)
            if (Meets(g, plan) && Holds(g, plan))
                return g;
        return -1;
    }

    AddressBinding Bound(const AddressRepairPlan& plan, int group) const
    {
        if (group < 0)
            return {};
        const ElementGroup& g = m_table[static_cast<std::size_t>(group)];
        const std::size_t element = *m_index.ElementAt(m_table, group, plan.wordAddress, plan.bit);
        return {group, element, {g.name, g.elements[element].name}};
    }

    std::size_t Leader(const std::vector<std::size_t>& records) const
    {
        std::size_t leader = records.front();
        for (const std::size_t r : records)
            if (Telling(Plan(r)) > Telling(Plan(leader)))
                leader = r;
        return leader;
    }

    // The group at `index` becomes the one `plan` describes.
    void Fill(int index, const AddressRepairPlan& plan)
    {
        ElementGroup& group = m_table[static_cast<std::size_t>(index)];
        group.name = FreeGroupName(m_table, plan.newGroupFormat, index);
        group.elementType = plan.newGroupType;
        group.accessMode = plan.newGroupMode;
        group.interval32 = plan.newGroupInterval;
        m_made.insert(index);
        m_index.Made(m_table, index);
        Changed();
    }

    void MakeAt(int index, const AddressRepairPlan& plan)
    {
        while (m_table.size() <= static_cast<std::size_t>(index))
            m_table.push_back(PlaceholderGroup());
        Fill(index, plan);
    }

    // The group the repair adds for records that their stored index's group
    // does not take, shaped by `plan`: the table's first placeholder left
    // (the stored indexes that name placeholders took theirs first), or one
    // at the table's end, or else, in a full table, the first group a name
    // finds that meets the plan's need. -1 when none.
    int StandIn(const AddressRepairPlan& plan)
    {
        for (std::size_t g = 0; g < m_table.size(); ++g)
            if (m_table[g].elementType == PlaceholderElementType) {
                Fill(static_cast<int>(g), plan);
                return static_cast<int>(g);
            }
        if (m_table.size() < kMaxAddressGroups) {
            const int index = static_cast<int>(m_table.size());
            MakeAt(index, plan);
            return index;
        }
        for (int g = 0; g < static_cast<int>(m_table.size()); ++g)
            if (Meets(g, plan))
                return g;
        return -1;
    }

    // The groups each stored index's records that no group holds go into:
    // one decision for the records of an index that need a group of one
    // kind (a file's records of one index need one, but for a word that
    // some write with its group's mode and others only read).
    void Decide(const std::vector<std::size_t>& unfound)
    {
        std::vector<int> order;
        for (const std::size_t r : unfound) {
            std::vector<std::size_t>& records = m_unfoundOf[static_cast<std::size_t>(Plan(r).groupIndex)];
            if (records.empty())
                order.push_back(Plan(r).groupIndex);
            records.push_back(r);
        }
        // A stored index past the table's end (placeholders fill the table
        // up to it) or at a placeholder becomes the group the index's records
        // describe. Those come first, so that the groups added for others
        // leave them to their records.
        std::set<int> made;
        std::vector<GroupNeed> placeless;
        for (const int g : order)
            if (static_cast<std::size_t>(g) >= m_tableSize
                || m_table[static_cast<std::size_t>(g)].elementType == PlaceholderElementType) {
                MakeAt(g, Plan(Leader(m_unfoundOf[static_cast<std::size_t>(g)])));
                m_targets[static_cast<std::size_t>(g)].push_back(g);
                made.insert(g);
            }
        // The records that tell most of their group decide first, so that a
        // group added for them takes the others where it meets their need.
        for (const int g : order)
            for (int telling = kMostTelling; telling >= 0; --telling)
                for (const std::size_t r : m_unfoundOf[static_cast<std::size_t>(g)])
                    if (Telling(Plan(r)) == telling)
                        DecideRecord(g, Plan(r), made, placeless);
    }

    // The group record `plan` of stored index `g` goes into, unless one its
    // index's records go into meets its need, or the table has none of its
    // kind and no room for one (`placeless`).
    void DecideRecord(int g, const AddressRepairPlan& plan, const std::set<int>& made, std::vector<GroupNeed>& placeless)
    {
        std::vector<int>& targets = m_targets[static_cast<std::size_t>(g)];
        if (std::any_of(targets.begin(), targets.end(), [&](int t) { return Meets(t, plan); })
            || std::find(placeless.begin(), placeless.end(), plan.need) != placeless.end())
            return;
        const int target = !made.contains(g) && Meets(g, plan) ? g : StandIn(plan);
        if (target >= 0 && Meets(target, plan))
            targets.push_back(target);
        else
            placeless.push_back(plan.need); // a full table without a group of this kind
    }

    // The group the plan's record goes into; -1 when none takes it.
    int TargetOf(const AddressRepairPlan& plan) const
    {
        for (const int g : m_targets[static_cast<std::size_t>(plan.groupIndex)])
            if (Meets(g, plan))
                return g;
        return -1;
    }

    std::unordered_set<std::string>& NamesIn(int group)
    {
        const auto [names, added] = m_names.try_emplace(group);
        if (added)
            for (const DeviceElement& e : m_table[static_cast<std::size_t>(group)].elements)
                names->second.insert(e.name);
        return names->second;
    }

    void AddElement(int group, const AddressRepairPlan& plan)
    {
        ElementGroup& g = m_table[static_cast<std::size_t>(group)];
        const char* format = m_made.contains(group) ? plan.newElementFormat : plan.existingElementFormat;
        std::unordered_set<std::string>& names = NamesIn(group);
        std::string name = FirstFreeName(GeneratedElementName(format, plan.wordAddress, plan.bit),
            [&](const std::string& candidate) { return names.contains(candidate); });
        names.insert(name);
        m_entered.insert({group, name});
        g.elements.push_back({std::move(name), plan.wordAddress, KeptBit(g, plan.bit)});
        m_index.Update(m_table, group, g.elements.size() - 1);
        Changed();
    }

    // Each record's element (an alarm run's start) in the group it goes into.
    void EnterElements(const std::vector<std::size_t>& unfound)
    {
        for (const std::size_t r : unfound) {
            const AddressRepairPlan& plan = Plan(r);
            const int group = TargetOf(plan);
            if (group < 0) {
                m_unbound.push_back({plan.groupIndex, plan.wordAddress, plan.bit, plan.need});
                m_wantsGroup.insert(r);
                continue;
            }
            if (plan.wordAddress < 0 || plan.wordAddress > kHighestWordAddress || plan.bit < 0
                || plan.bit > kHighestBit)
                throw FormatError("an address of word " + std::to_string(plan.wordAddress) + " bit "
                                  + std::to_string(plan.bit) + ", which no table holds");
            if (!m_index.ElementAt(m_table, group, plan.wordAddress, plan.bit))
                AddElement(group, plan);
        }
    }

    // The alarms of the runs that went into a group, in order with the runs
    // bound there before, group by group in the order the groups first occur.
    void EnterAlarms(const std::vector<std::size_t>& unfound, const std::vector<int>& found)
    {
        std::vector<int> groupOf = found;
        std::vector<int> entering;
        for (const std::size_t r : unfound) {
            groupOf[r] = TargetOf(Plan(r));
            if (Plan(r).alarms > 0 && groupOf[r] >= 0
                && std::find(entering.begin(), entering.end(), groupOf[r]) == entering.end())
                entering.push_back(groupOf[r]);
        }
        for (const int group : entering) {
            std::vector<AlarmRun> runs;
            for (std::size_t r = 0; r < m_requests.size(); ++r)
                if (Plan(r).alarms > 0 && groupOf[r] == group)
                    runs.push_back(RunOf(Plan(r)));
            // The positions enter in place of what was there: the table
            // changed where the entering says so.
            const int extended = std::exchange(m_doc.TableExtended, 0);
            EnterAlarmPositions(m_doc, group, runs);
            if (m_doc.TableExtended) {
                m_index.Update(m_table, group);
                m_changed = true;
            }
            m_doc.TableExtended |= extended;
        }
    }

    // The panel writes its screen to the element after the control register
    // in the register's group, and the settings record stores the register's
    // word alone: where the register (at `word`) is an element the repair
    // entered in this open, records before it may have entered other words
    // after it. The register becomes the group's first element at its word
    // (the one an open binds it to), placed right before the group's element
    // at the next word, or, where the group has none, last, followed by a new
    // element at that word. A register with nothing after it gets the next
    // word after it. Nothing for the last word.
    void PlaceReportRegisters()
    {
        for (const AddressRequest& request : m_requests) {
            const AddressRepairPlan& plan = request.plan;
            const int group = plan.reportFollows ? Find(plan) : -1;
            if (group < 0 || plan.wordAddress >= kHighestWordAddress)
                continue;
            std::vector<DeviceElement>& elements = m_table[static_cast<std::size_t>(group)].elements;
            const std::size_t control = *m_index.ElementAt(m_table, group, plan.wordAddress, 0);
            if (m_entered.contains({group, elements[control].name}))
                PlaceEnteredRegister(group, plan.wordAddress);
            if (*m_index.ElementAt(m_table, group, plan.wordAddress, 0) + 1 == elements.size())
                AppendWord(group, plan.wordAddress + 1);
        }
    }

    void PlaceEnteredRegister(int group, int word)
    {
        std::vector<DeviceElement>& elements = m_table[static_cast<std::size_t>(group)].elements;
        const auto atWord = [&](const DeviceElement& e) { return e.wordAddress == word && e.bit == 0 && IsNamed(e); };
        const auto first = std::find_if(elements.begin(), elements.end(), atWord);
        if (first + 1 != elements.end() && (first + 1)->wordAddress == word + 1)
            return;
        std::vector<DeviceElement> moved;
        std::erase_if(elements, [&](const DeviceElement& e) {
            if (!atWord(e) || !m_entered.contains({group, e.name}))
                return false;
            moved.push_back(e);
            return true;
        });
        auto report = std::find_if(
            elements.begin(), elements.end(), [&](const DeviceElement& e) { return e.wordAddress == word + 1; });
        if (report == elements.end()) {
            AppendWord(group, word + 1);
            report = elements.end() - 1;
        }
        report = elements.insert(report, moved.front());
        elements.insert(report + 2, moved.begin() + 1, moved.end());
        m_index.Update(m_table, group);
        Changed();
    }

    void AppendWord(int group, int word)
    {
        ElementGroup& g = m_table[static_cast<std::size_t>(group)];
        const std::string name = UniqueElementName(g, GeneratedElementName("W%x", word));
        m_entered.insert({group, name});
        g.elements.push_back({name, word, 0});
        m_index.Update(m_table, group, g.elements.size() - 1);
        Changed();
    }

    void Changed()
    {
        m_changed = true;
        m_doc.TableExtended = 1;
    }

    CVX50TextDoc& m_doc;
    AddressTable& m_table;
    std::vector<AddressRequest>& m_requests;
    AddressTableIndex m_index;
    const std::size_t m_tableSize; // before the repair
    bool m_changed = false;
    // For each stored index, its records that no group held, and the groups
    // they go into.
    std::array<std::vector<std::size_t>, 256> m_unfoundOf;
    std::array<std::vector<int>, 256> m_targets;
    std::set<int> m_made; // groups the repair made
    std::set<std::pair<int, std::string>> m_entered; // elements the repair entered, by group and name
    std::unordered_map<int, std::unordered_set<std::string>> m_names; // element names of groups entered into
    std::vector<UnboundAddress> m_unbound;
    std::unordered_set<std::size_t> m_wantsGroup; // the requests of m_unbound
};

} // namespace

std::vector<UnboundAddress> BindAddressRequests(CVX50TextDoc& doc, std::vector<AddressRequest>& requests)
{
    return Repair(doc, requests).Run();
}

std::string FirstFreeName(const std::string& name, const std::function<bool(const std::string&)>& taken)
{
    std::string unique = name;
    for (int n = 2; taken(unique); ++n)
        unique = name + "_" + std::to_string(n);
    return unique;
}

std::string UniqueElementName(const ElementGroup& group, const std::string& name)
{
    return FirstFreeName(name, [&](const std::string& candidate) {
        return std::any_of(group.elements.begin(), group.elements.end(),
            [&](const DeviceElement& e) { return e.name == candidate; });
    });
}

std::string GeneratedGroupName(const char* format, int index)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

std::string FreeGroupName(const AddressTable& table, const char* format, int index)
{
    return FirstFreeName(GeneratedGroupName(format, index),
        [&](const std::string& candidate) { return FindElementGroupIndex(table, candidate) >= 0; });
}

std::string GeneratedElementName(const char* format, int word, int bit)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(word), static_cast<unsigned>(bit));
    std::string name = buffer;
    std::transform(name.begin(), name.end(), name.begin(),
        [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name;
}

AddressRepairPlan WordRepairPlan(const CVX50TextDoc& doc, int groupIndex, int wordAddress, int wordSize)
{
    const bool word16 = wordSize == 16;
    AddressRepairPlan plan;
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.need = {wordSize};
    plan.newGroupFormat = word16 ? "WORD%d" : "DWORD%d";
    plan.newGroupType = wordSize;
    plan.newGroupMode = word16 ? WordBitMode : CoilOrMultiWriteMode;
    plan.newGroupInterval = word16 ? 1 : doc.Register32Interval;
    plan.newElementFormat = plan.existingElementFormat = word16 ? "W%x" : "DW%x";
    return plan;
}
