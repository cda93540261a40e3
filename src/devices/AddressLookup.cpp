/*
 * Answers name-to-address and address-to-name questions by scanning the in-memory address table, a
 * sequence of ElementGroups that each hold DeviceElements. Name lookups go through
 * FirstGroupNamed, which fixes the rule that a name means the first group bearing it. Index
 * lookups go straight to table[groupIndex] after a range check. GroupMeetsNeed guards the
 * index-based binders, so a stored index only binds to a group of the kind its record needs.
 * EncodeAddress and DecodeAddress form the pair that turns names into the stored group/word/bit
 * code and back.
 */
#include "devices/AddressLookup.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Later groups with the same name are never reached through this helper.
const ElementGroup* FirstGroupNamed(const AddressTable& table, std::string_view group)
{
    for (const auto& g : table)
        if (g.name == group)
            return &g;
    return nullptr;
}

// Searches only the first group of the name, so an element held only by a later group of that name
// is not found.
const DeviceElement* FindElement(const AddressTable& table, std::string_view group, std::string_view element)
{
    const ElementGroup* g = FirstGroupNamed(table, group);
    return g ? FindElement(*g, element) : nullptr;
}

} // namespace

// An empty name names no element: it is what an unbound record keeps, and an
// element without a name (a table file's "=5;") is one that no record binds.
const DeviceElement* FindElement(const ElementGroup& group, std::string_view element)
{
    // Without this check the empty name would match the first unnamed element.
    if (element.empty())
        return nullptr;
    for (const auto& e : group.elements)
        if (e.name == element)
            return &e;
    return nullptr;
}

std::vector<std::string> GroupNamesOfType(const AddressTable& table, int elementType)
{
    std::vector<std::string> names;
    for (const ElementGroup& group : table)
        if (group.elementType == elementType)
            names.push_back(group.name);
    return names;
}

// An exact width match is preferred. The fallback lets an element still find its group after the
// table has moved that name to another width.
const ElementGroup* FindGroupForWidth(const AddressTable& table, int width, std::string_view group)
{
    for (const ElementGroup& g : table)
        if (g.name == group && g.elementType == width)
            return &g;
    return FirstGroupNamed(table, group);
}

int FindElementGroupIndex(const AddressTable& table, std::string_view group)
{
    // Rejecting the empty name keeps unbound elements from pointing at placeholder groups that
    // also have an empty name.
    if (group.empty())
        return -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == group)
            return static_cast<int>(i);
    return -1;
}

int GetElementGroupMode(const AddressTable& table, std::string_view group)
{
    const ElementGroup* g = FirstGroupNamed(table, group);
    return g ? g->accessMode : -1;
}

int FindElementAddress(const AddressTable& table, std::string_view group, std::string_view element)
{
    const DeviceElement* e = FindElement(table, group, element);
    return e ? e->wordAddress : -1;
}

int FindFollowingElementAddress(const AddressTable& table, std::string_view group, std::string_view element)
{
    // The element is found by name, but the following element is taken by position, so an unnamed
    // element right after it still counts.
    const ElementGroup* g = FirstGroupNamed(table, group);
    const DeviceElement* e = g ? FindElement(*g, element) : nullptr;
    // `e + 1` equal to the end pointer means the named element is the last one in its group.
    if (!e || e + 1 == g->elements.data() + g->elements.size())
        return -1;
    return (e + 1)->wordAddress;
}

int FindElementBit(const AddressTable& table, std::string_view group, std::string_view element)
{
    const DeviceElement* e = FindElement(table, group, element);
    return e ? e->bit : 0;
}

int GetElementBitAt(const AddressTable& table, std::string_view group, int index)
{
    const ElementGroup* g = FirstGroupNamed(table, group);
    // A missing group returns before the index is checked, so a bad index is only reported for a
    // group that exists.
    if (!g)
        return 0;
    if (index < 0 || static_cast<std::size_t>(index) >= g->elements.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return g->elements[static_cast<std::size_t>(index)].bit;
}

AddressNames FindAddressNames(const AddressTable& table, int groupIndex, int wordAddress, int bit)
{
    if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= table.size())
        return {};
    const ElementGroup& g = table[static_cast<std::size_t>(groupIndex)];
    for (const auto& e : g.elements)
        if (e.wordAddress == wordAddress && e.bit == bit && IsNamed(e))
            return {g.name, e.name};
    return {};
}

GroupNeed NeedOfBitCode(int elementType, int bitCode)
{
    // For example, 0x83 asks for bits of words and 0x03 asks for coils. The element type is passed
    // through unchanged.
    return {elementType, bitCode >= 0x80 ? GroupNeed::Bits::OfWords : GroupNeed::Bits::Coils};
}

bool GroupMeetsNeed(const AddressTable& table, int groupIndex, const GroupNeed& need)
{
    if (groupIndex < 0 || static_cast<std::size_t>(groupIndex) >= table.size())
        return false;
    const ElementGroup& g = table[static_cast<std::size_t>(groupIndex)];
    // The first-of-name test makes sure the index names the same group that a lookup by name would
    // find. Otherwise saving and reopening by name would rebind the element elsewhere.
    return !g.name.empty() && FirstGroupNamed(table, g.name) == &g && GroupIsOfNeed(g, need);
}

bool GroupIsOfNeed(const ElementGroup& g, const GroupNeed& need)
{
    // An empty elementType accepts every element type, and only the bit kind is then checked.
    if (need.elementType && g.elementType != *need.elementType)
        return false;
    switch (need.bits) {
    case GroupNeed::Bits::Coils:
        return !IsWordBitMode(g.accessMode);
    case GroupNeed::Bits::OfWords:
        return IsWordBitMode(g.accessMode);
    case GroupNeed::Bits::CoilsOrModeTwo:
        // This compares against WordBitMode alone, so a mode-2 group, which IsWordBitMode also
        // accepts, still passes.
        return g.accessMode != WordBitMode;
    case GroupNeed::Bits::Any:
        break;
    }
    return true;
}

int BindableGroupIndex(const AddressTable& table, int groupIndex, const GroupNeed& need)
{
    return GroupMeetsNeed(table, groupIndex, need) ? groupIndex : kNoGroupIndex;
}

AddressNames FindPlainAddressNames(const AddressTable& table, int groupIndex, int address, const GroupNeed& need,
    std::optional<int> bit)
{
    if (!GroupMeetsNeed(table, groupIndex, need))
        return {};
    const ElementGroup& g = table[static_cast<std::size_t>(groupIndex)];
    const auto atWord = [address](const DeviceElement& e) { return IsNamed(e) && e.wordAddress == address; };
    auto named = std::find_if(g.elements.begin(), g.elements.end(),
        [&](const DeviceElement& e) { return atWord(e) && (!bit || e.bit == *bit); });
    if (named == g.elements.end())
        named = std::find_if(g.elements.begin(), g.elements.end(), atWord);
    if (named == g.elements.end())
        named = std::find_if(g.elements.begin(), g.elements.end(), IsNamed);
    // The element name is empty only when the group has no named element at all.
    return {g.name, named == g.elements.end() ? std::string() : named->name};
}

AddressNames FindGroupFirstNames(const AddressTable& table, int groupIndex, const GroupNeed& need)
{
    if (!GroupMeetsNeed(table, groupIndex, need))
        return {};
    const ElementGroup& g = table[static_cast<std::size_t>(groupIndex)];
    const auto first = std::find_if(g.elements.begin(), g.elements.end(), IsNamed);
    if (first == g.elements.end())
        return {};
    return {g.name, first->name};
}

std::string FindElementName(const AddressTable& table, int wordAddress, int groupIndex, int bit, int selector)
{
    AddressNames names = FindAddressNames(table, groupIndex, wordAddress, bit);
    // `names` is a local, so moving out of one of its members avoids a copy.
    return std::move(selector == ElementNameSelector ? names.element : names.group);
}

AddressCode EncodeAddress(const AddressTable& table, std::string_view group, std::string_view element)
{
    AddressCode code;
    const int index = FindElementGroupIndex(table, group);
    // An absent group keeps the defaults: index kNoGroupIndex, word -1, bit code 0.
    if (index < 0)
        return code;
    const ElementGroup& g = table[static_cast<std::size_t>(index)];
    const DeviceElement* e = FindElement(g, element);
    // The group index is kept even when the element is absent, so the code still names the group
    // while wordAddress is -1.
    code.groupIndex = static_cast<std::uint8_t>(index);
    code.wordAddress = e ? e->wordAddress : -1;
    // For example, element bit 3 in a word.bit group gives bit code 0x83. An absent element there
    // gives 0x80. Other modes keep 0.
    if (IsWordBitMode(g.accessMode))
        code.bitCode = static_cast<std::uint8_t>((e ? e->bit : 0) + 0x80);
    return code;
}

AddressNames DecodeAddress(const AddressTable& table, int groupIndex, int wordAddress, int bitCode)
{
    // The 0x80 offset is removed before the exact word and bit match. For example, code 0x83 and
    // code 0x03 both look for bit 3.
    return FindAddressNames(table, groupIndex, wordAddress, BitFromBitCode(bitCode));
}
