#include "model/AddressRepair.h"

#include "model/CVX50TextDoc.h"
#include "devices/AddressTableFile.h"
#include "devices/ElementGroup.h"
#include "base/CheckedIndex.h"
#include "base/FormatError.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMaxGroupIndex = 255;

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

// Makes group `g` hold the element {name, word, the bit the group keeps}:
// the element of that name when it is at that address, else a new one under
// that name or, where another address bears it, the first free name after
// it. The names the record takes.
AddressNames EnterElement(CVX50TextDoc& doc, std::size_t g, const std::string& name, int word, int bit)
{
    ElementGroup& group = doc.AddressTable[g];
    const int kept = KeptBit(group, bit);
    const auto named = std::find_if(group.elements.begin(), group.elements.end(),
        [&](const DeviceElement& e) { return e.name == name; });
    if (named != group.elements.end() && named->wordAddress == word && named->bit == kept)
        return {group.name, name};
    std::string entered = UniqueElementName(group, name);
    group.elements.push_back({entered, word, kept});
    doc.RepairedElements.insert({static_cast<int>(g), entered});
    doc.TableExtended = 1;
    return {group.name, std::move(entered)};
}

// Whether the group at `index` is one the repair made for the records of a
// stored index other than `stored`: the index is theirs only by position.
bool StandsInForAnother(const CVX50TextDoc& doc, int index, int stored)
{
    return std::any_of(doc.StandInGroups.begin(), doc.StandInGroups.end(),
        [&](const auto& standIn) { return standIn.first != stored && standIn.second.index == index; });
}

// What a record needs of the group the repair made for the records of its
// stored index: a record whose code does not tell coils from bits of words
// takes the kind the index's other records gave that group.
GroupNeed StandInNeed(GroupNeed need)
{
    if (need.bits == GroupNeed::Bits::CoilsOrModeTwo)
        need.bits = GroupNeed::Bits::Any;
    return need;
}

// Whether the plan's need tells coils from bits of words.
bool TellsKindOfBits(const AddressRepairPlan& plan)
{
    return plan.need.bits == GroupNeed::Bits::Coils || plan.need.bits == GroupNeed::Bits::OfWords;
}

// The group a placeholder at the plan's index becomes, holding the plan's
// element; it stands for the records stored with the index `stored`.
AddressNames FillPlaceholder(CVX50TextDoc& doc, const AddressRepairPlan& plan, int stored)
{
    doc.StandInGroups[stored] = {plan.groupIndex, !TellsKindOfBits(plan)};
    ElementGroup& group = doc.AddressTable[static_cast<std::size_t>(plan.groupIndex)];
    group.name = FreeGroupName(doc.AddressTable, plan.newGroupFormat, plan.groupIndex);
    group.elementType = plan.newGroupType;
    group.accessMode = plan.newGroupMode;
    group.interval32 = plan.newGroupInterval;
    group.elements.push_back({plan.newElementName, plan.wordAddress, KeptBit(group, plan.bit)});
    doc.RepairedElements.insert({plan.groupIndex, plan.newElementName});
    doc.TableExtended = 1;
    return {group.name, plan.newElementName};
}

// Whether `name` is one FreeGroupName gives for `format` (a prefix and one
// %d or %x conversion): the prefix, the number, and maybe "_" and a count.
bool IsGeneratedGroupName(const std::string& name, const std::string& format)
{
    const std::size_t conversion = format.find('%');
    if (conversion == std::string::npos || conversion + 2 != format.size()
        || !name.starts_with(format.substr(0, conversion)))
        return false;
    const bool hex = format[conversion + 1] == 'x';
    const auto isDigit = [hex](char c) { return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f'); };
    std::size_t k = conversion;
    const std::size_t numberStart = k;
    while (k < name.size() && isDigit(name[k]))
        ++k;
    if (k == numberStart)
        return false;
    if (k == name.size())
        return true;
    if (name[k] != '_' || k + 1 == name.size())
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(k) + 1, name.end(),
        [](char c) { return c >= '0' && c <= '9'; });
}

// The group an earlier open added for the records of the plan's index and
// wrote into the device file: one named as the repair names the plan's
// groups, of the plan's kind and shape, not yet standing in for another
// index, that holds the plan's element at its word and bit. -1 when there is
// none. A group of the PC's own is never one: its reads are not the
// record's.
int WrittenStandIn(const CVX50TextDoc& doc, const AddressRepairPlan& plan)
{
    for (std::size_t g = 0; g < doc.AddressTable.size(); ++g) {
        const ElementGroup& group = doc.AddressTable[g];
        const int index = static_cast<int>(g);
        if (index == plan.groupIndex || !IsGeneratedGroupName(group.name, plan.newGroupFormat)
            || group.elementType != plan.newGroupType
            || group.interval32 != plan.newGroupInterval
            || !GroupMeetsNeed(doc.AddressTable, index, StandInNeed(plan.need))
            || StandsInForAnother(doc, index, plan.groupIndex))
            continue;
        const int kept = KeptBit(group, plan.bit);
        if (std::any_of(group.elements.begin(), group.elements.end(), [&](const DeviceElement& e) {
                return e.name == plan.existingElementName && e.wordAddress == plan.wordAddress && e.bit == kept;
            }))
            return index;
    }
    return -1;
}

// The names of an address whose stored group index names no group of the
// record's kind: its element in the group the repair added for the records
// of that index (StandInGroups; in an earlier open, whose device file holds
// it, WrittenStandIn), or in a new one at the table's end, made as a
// placeholder at that index is. Nothing when the table has no room.
std::optional<AddressNames> EnterIntoStandIn(CVX50TextDoc& doc, const AddressRepairPlan& plan)
{
    if (!doc.StandInGroups.contains(plan.groupIndex))
        if (const int written = WrittenStandIn(doc, plan); written >= 0)
            doc.StandInGroups[plan.groupIndex] = {written, false};
    const auto known = doc.StandInGroups.find(plan.groupIndex);
    if (known != doc.StandInGroups.end()) {
        CVX50TextDoc::StandInGroup& standIn = known->second;
        ElementGroup& group = doc.AddressTable[static_cast<std::size_t>(standIn.index)];
        if (standIn.bitsOpen && group.elementType == plan.newGroupType) {
            if (TellsKindOfBits(plan)) {
                group.accessMode = plan.newGroupMode;
                standIn.bitsOpen = false;
            } else if (plan.need.bits == GroupNeed::Bits::CoilsOrModeTwo && group.accessMode == WordBitMode) {
                // Not a word.bit group of mode 0, whose bits every record
                // stores with their code; a later record may still tell.
                group.accessMode = plan.newGroupMode;
            }
        }
        if (GroupMeetsNeed(doc.AddressTable, standIn.index, StandInNeed(plan.need)))
            return EnterElement(doc, static_cast<std::size_t>(standIn.index), plan.existingElementName,
                plan.wordAddress, plan.bit);
    }
    // Index 255 stands for no group in records, and a table file holds no
    // more groups than kMaxAddressGroups: a full table's first placeholder
    // becomes the group, or there is none to make.
    AddressRepairPlan made = plan;
    if (doc.AddressTable.size() < kMaxAddressGroups) {
        made.groupIndex = static_cast<int>(doc.AddressTable.size());
        doc.AddressTable.push_back(PlaceholderGroup());
    } else {
        const auto placeholder = std::find_if(doc.AddressTable.begin(), doc.AddressTable.end(),
            [](const ElementGroup& g) { return g.elementType == PlaceholderElementType; });
        if (placeholder == doc.AddressTable.end())
            return std::nullopt;
        made.groupIndex = static_cast<int>(placeholder - doc.AddressTable.begin());
    }
    return FillPlaceholder(doc, made, plan.groupIndex);
}

// The group of a full table with no placeholder left that takes a record
// whose stored group is not of its kind: the first group of its kind, where
// the record keeps its kind and a later open binds it again; else the first
// of its element type, which keeps its word and width; else the stored
// group, which keeps its word at least.
std::size_t FullTableGroup(const CVX50TextDoc& doc, const AddressRepairPlan& plan)
{
    for (const GroupNeed& need : {StandInNeed(plan.need), GroupNeed{plan.need.elementType}})
        for (std::size_t g = 0; g < doc.AddressTable.size(); ++g)
            if (GroupMeetsNeed(doc.AddressTable, static_cast<int>(g), need))
                return g;
    return static_cast<std::size_t>(plan.groupIndex);
}

} // namespace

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

bool BindsAtStoredGroup(CVX50TextDoc& doc, int groupIndex, const GroupNeed& need)
{
    // A group index the table holds is one a record can store.
    const bool binds = GroupMeetsNeed(doc.AddressTable, groupIndex, need)
        && !doc.StoredGroupsStoodIn.test(static_cast<std::size_t>(groupIndex))
        && !StandsInForAnother(doc, groupIndex, groupIndex);
    if (binds)
        doc.StoredGroupsBoundInPlace.set(static_cast<std::size_t>(groupIndex));
    return binds;
}

CVX50TextDoc::StoredGroupIndexes SplitStoredGroups(const CVX50TextDoc& doc)
{
    CVX50TextDoc::StoredGroupIndexes split;
    for (const auto& [stored, standIn] : doc.StandInGroups)
        if (standIn.index != stored && stored >= 0 && static_cast<std::size_t>(stored) < split.size()
            && doc.StoredGroupsBoundInPlace.test(static_cast<std::size_t>(stored)))
            split.set(static_cast<std::size_t>(stored));
    return split;
}

AddressNames RepairAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan)
{
    CheckIndex(plan.groupIndex, kMaxGroupIndex + 1);
    if (plan.wordAddress < 0 || plan.wordAddress > kHighestWordAddress || plan.bit < 0 || plan.bit > kHighestBit)
        throw FormatError("an address of word " + std::to_string(plan.wordAddress) + " bit "
                          + std::to_string(plan.bit) + ", which no table holds");
    std::vector<ElementGroup>& table = doc.AddressTable;
    while (table.size() < static_cast<std::size_t>(plan.groupIndex) + 1)
        table.push_back(PlaceholderGroup());
    if (table[static_cast<std::size_t>(plan.groupIndex)].elementType == PlaceholderElementType)
        return FillPlaceholder(doc, plan, plan.groupIndex);
    std::size_t group = static_cast<std::size_t>(plan.groupIndex);
    if (!BindsAtStoredGroup(doc, plan.groupIndex, plan.need)) {
        if (std::optional<AddressNames> names = EnterIntoStandIn(doc, plan))
            return *names;
        group = FullTableGroup(doc, plan);
    }
    return EnterElement(doc, group, plan.existingElementName, plan.wordAddress, plan.bit);
}

void PlaceReportRegister(CVX50TextDoc& doc, AddressNames& control, int word)
{
    const int g = FindElementGroupIndex(doc.AddressTable, control.group);
    if (g < 0 || word >= kHighestWordAddress)
        return;
    ElementGroup& group = doc.AddressTable[static_cast<std::size_t>(g)];
    std::vector<DeviceElement>& elements = group.elements;
    // A later open binds the register to the group's first element at its
    // word and bit 0.
    const auto atWord = [&](const DeviceElement& e) { return e.wordAddress == word && e.bit == 0; };
    const auto first = std::find_if(elements.begin(), elements.end(), atWord);
    if (first == elements.end() || !doc.RepairedElements.contains({g, first->name}))
        return;
    control.element = first->name;
    if (first + 1 != elements.end() && (first + 1)->wordAddress == word + 1)
        return;
    std::vector<DeviceElement> moved;
    std::erase_if(elements, [&](const DeviceElement& e) {
        if (!atWord(e) || !doc.RepairedElements.contains({g, e.name}))
            return false;
        moved.push_back(e);
        return true;
    });
    auto report = std::find_if(
        elements.begin(), elements.end(), [&](const DeviceElement& e) { return e.wordAddress == word + 1; });
    if (report == elements.end()) {
        const std::string name = UniqueElementName(group, GeneratedElementName("W%x", word + 1));
        doc.RepairedElements.insert({g, name});
        elements.push_back({name, word + 1, 0});
        report = elements.end() - 1;
    }
    report = elements.insert(report, moved.front());
    elements.insert(report + 2, moved.begin() + 1, moved.end());
    doc.TableExtended = 1;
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
    plan.newElementName = GeneratedElementName(word16 ? "W%x" : "DW%x", wordAddress);
    plan.existingElementName = plan.newElementName;
    return plan;
}

AddressNames BindStoredAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan, int bitCode, RepairWhen when)
{
    // An element that was never bound stores "no group": it reads back
    // unbound. Repairing it would fill the table with placeholder groups up
    // to index 255 and write them into the device file.
    if (plan.groupIndex == kNoGroupIndex)
        return {};
    if (doc.TableMissing)
        return RepairAddress(doc, plan);
    // A group of another kind at the index names the address of another
    // kind, or of another group (a name an earlier group bears, or none).
    const AddressNames names = BindsAtStoredGroup(doc, plan.groupIndex, plan.need)
        ? DecodeAddress(doc.AddressTable, plan.groupIndex, plan.wordAddress, bitCode)
        : AddressNames{};
    bool repair = false;
    switch (when) {
    case RepairWhen::TableMissing:
        break;
    case RepairWhen::Unnamed:
        repair = names.group.empty() && names.element.empty();
        break;
    case RepairWhen::PartlyUnnamed:
        repair = names.group.empty() || names.element.empty();
        break;
    }
    return repair ? RepairAddress(doc, plan) : names;
}
