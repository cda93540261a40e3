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
    doc.TableExtended = 1;
    return {group.name, std::move(entered)};
}

// The names of a bit of a word that the group at the stored index cannot
// keep: the element of that word and bit in the first bit group addressed
// word.bit, entered there as "B<word>-<bit>" when it lacks one. Nothing when
// the table has no room for such a group.
std::optional<AddressNames> EnterAsBitOfWord(CVX50TextDoc& doc, int word, int bit)
{
    const std::optional<int> target = BitGroupIndex(doc, BitGroupKind::BitsOfWords);
    if (!target)
        return std::nullopt;
    AddressNames names = FindAddressNames(doc.AddressTable, *target, word, bit);
    if (!names.element.empty())
        return names;
    return EnterElement(doc, static_cast<std::size_t>(*target), GeneratedElementName("B%x-%x", word, bit), word,
        bit);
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

std::string GeneratedElementName(const char* format, int word, int bit)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(word), static_cast<unsigned>(bit));
    std::string name = buffer;
    std::transform(name.begin(), name.end(), name.begin(),
        [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name;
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
    ElementGroup& group = table[static_cast<std::size_t>(plan.groupIndex)];

    if (group.elementType == PlaceholderElementType) {
        group.name = plan.newGroupName;
        group.elementType = plan.newGroupType;
        group.accessMode = plan.newGroupMode;
        group.interval32 = plan.newGroupInterval;
        group.elements.push_back({plan.newElementName, plan.wordAddress, KeptBit(group, plan.bit)});
        doc.TableExtended = 1;
        return {group.name, plan.newElementName};
    }

    if (plan.bit != 0 && IsWordBitMode(plan.newGroupMode) && !IsWordBitMode(group.accessMode))
        if (std::optional<AddressNames> names = EnterAsBitOfWord(doc, plan.wordAddress, plan.bit))
            return *names;
    return EnterElement(doc, static_cast<std::size_t>(plan.groupIndex), plan.existingElementName, plan.wordAddress,
        plan.bit);
}

std::optional<int> BitGroupIndex(CVX50TextDoc& doc, BitGroupKind kind)
{
    AddressTable& table = doc.AddressTable;
    const bool ofWords = kind == BitGroupKind::BitsOfWords;
    const GroupNeed need{BitElementType, ofWords ? GroupNeed::Bits::OfWords : GroupNeed::Bits::Coils};
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        if (GroupMeetsNeed(table, i, need))
            return i;
    const int index = static_cast<int>(table.size());
    std::string name = GeneratedGroupName("BIT%d", index);
    // A full table, or a name an earlier group bears (names select the
    // first group), leaves no group to enter the bit into.
    if (table.size() >= kMaxAddressGroups || FindElementGroupIndex(table, name) >= 0)
        return std::nullopt;
    ElementGroup group;
    group.name = std::move(name);
    group.elementType = BitElementType;
    group.accessMode = ofWords ? WordBitMode : CoilOrMultiWriteMode;
    group.interval32 = 1;
    table.push_back(std::move(group));
    doc.TableExtended = 1;
    return index;
}

AddressRepairPlan WordRepairPlan(const CVX50TextDoc& doc, int groupIndex, int wordAddress, int wordSize)
{
    const bool word16 = wordSize == 16;
    AddressRepairPlan plan;
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.newGroupName = GeneratedGroupName(word16 ? "WORD%d" : "DWORD%d", groupIndex);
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
    const AddressNames names = DecodeAddress(doc.AddressTable, plan.groupIndex, plan.wordAddress, bitCode);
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
