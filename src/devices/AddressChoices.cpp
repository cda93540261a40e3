/*
 * Works out what a property page's three address combos (element type, group, element name) offer,
 * and how the element's bound names change when one of them is chosen. Every function reads the
 * table through AddressLookup and returns plain values for the widgets to show.
 * ResetAddressChoices builds the fresh lists. SelectElementAddress starts from those lists and
 * adds the entries that show a bound element. ChooseElementType and ChooseElementGroup give the
 * names after a user choice. No state is kept between calls, so any order of calls works.
 */
#include "devices/AddressChoices.h"

#include "devices/AddressNameCompletion.h"
#include "devices/ElementTypeText.h"

#include <algorithm>

namespace {

// Skips elements without a name, so a group whose elements are all unnamed gives the empty string,
// the same as a null group.
std::string FirstElementName(const ElementGroup* group)
{
    if (!group)
        return {};
    const auto first = std::find_if(group->elements.begin(), group->elements.end(), IsNamed);
    return first == group->elements.end() ? std::string() : first->name;
}

// Returns the index of the first equal entry, so for duplicates the earlier one wins.
int IndexOf(const std::vector<std::string>& list, const std::string& text)
{
    const auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

} // namespace

// With bitOrWordTypes set, only types on the same side of the bit/word split as `width` survive.
// For example, types {BitElementType, 16, 32} and width 16 give {16, 32}, while width
// BitElementType gives only {BitElementType}. Without the flag the rules' list is returned
// unchanged.
std::vector<int> OfferedTypes(const AddressRules& rules, int width)
{
    std::vector<int> types = rules.types;
    if (rules.bitOrWordTypes)
        std::erase_if(types, [width](int type) { return (type == BitElementType) != (width == BitElementType); });
    return types;
}

AddressChoices ResetAddressChoices(const AddressTable& table, const AddressRules& rules, int width)
{
    AddressChoices choices;
    choices.types = OfferedTypes(rules, width);
    choices.groups = GroupNamesOfType(table, width);
    if (choices.groups.empty())
        return choices;
    const std::string& first = choices.groups.front();
    const std::string element = FirstElementName(table, width, first);
    // Only the first group's name is checked against zeroGroups, because the name list belongs to
    // that group alone.
    const bool zero = std::find(rules.zeroGroups.begin(), rules.zeroGroups.end(), first) != rules.zeroGroups.end();
    // For a "0" group whose first named element is "D0": First gives {"0", "D0"} and
    // AfterFirstElement gives {"D0", "0"}. If that group has no named element, either place gives
    // {"0"} alone.
    if (zero && rules.zeroPlace == ZeroNamePlace::First)
        choices.names.emplace_back("0");
    if (!element.empty())
        choices.names.push_back(element);
    if (zero && rules.zeroPlace == ZeroNamePlace::AfterFirstElement)
        choices.names.emplace_back("0");
    return choices;
}

AddressSelection SelectElementAddress(const AddressTable& table, const AddressRules& rules, int width,
    const std::string& typeText, const AddressNames& current)
{
    AddressSelection selection;
    selection.choices = ResetAddressChoices(table, rules, width);
    // There is no break, so if two offered types render the same text, the later index is kept. If
    // none matches, typeIndex stays -1.
    for (std::size_t i = 0; i < selection.choices.types.size(); ++i)
        if (ElementTypeText(selection.choices.types[i]) == typeText)
            selection.typeIndex = static_cast<int>(i);

    selection.names = CompleteAddressNames(table, width, current);
    // Looked up after completion, so an element without a group gets the index of the first group
    // it was completed to. A group the table no longer lists gives -1.
    selection.groupIndex = IndexOf(selection.choices.groups, selection.names.group);
    return selection;
}

TypeChoice ChooseElementType(const AddressTable& table, int width)
{
    TypeChoice choice;
    choice.groups = GroupNamesOfType(table, width);
    if (!choice.groups.empty()) {
        choice.names.group = choice.groups.front();
        choice.names.element = FirstElementName(table, width, choice.names.group);
    }
    return choice;
}

AddressNames ChooseElementGroup(const AddressTable& table, const AddressRules& rules, int width,
    const AddressNames& current, const std::string& group)
{
    // Returning `current` keeps the element name when the user re-picks the group that is already
    // shown.
    if (group == current.group)
        return current;
    AddressNames names{group, FirstElementName(table, width, group)};
    // For example, moving from {"D", "D5"} to an empty group "M" gives {"M", "D5"} unless
    // emptyNameForEmptyGroup is set, in which case it gives {"M", ""}.
    if (names.element.empty() && !rules.emptyNameForEmptyGroup)
        names.element = current.element;
    return names;
}

bool MayBindElementName(const AddressTable& table, int width, const std::string& group, const std::string& name,
    bool needsNextWord)
{
    const ElementGroup* found = FindGroupForWidth(table, width, group);
    if (!found)
        return false;
    const DeviceElement* chosen = FindElement(*found, name);
    if (!chosen)
        return false;
    if (!needsNextWord)
        return true;
    // The next word may be held by an element with or without a name. Only the group found for the
    // width is searched.
    const auto& elements = found->elements;
    return std::any_of(elements.begin(), elements.end(),
        [&](const DeviceElement& e) { return e.wordAddress == chosen->wordAddress + 1; });
}

std::vector<std::string> GroupElementNames(const AddressTable& table, int width, const std::string& group)
{
    std::vector<std::string> names;
    if (const ElementGroup* found = FindGroupForWidth(table, width, group))
        for (const DeviceElement& element : found->elements)
            if (IsNamed(element))
                names.push_back(element.name);
    return names;
}

std::string FirstElementName(const AddressTable& table, int width, const std::string& group)
{
    return FirstElementName(FindGroupForWidth(table, width, group));
}

// The protocol library and group names are compared exactly, so a different letter case does not
// match.
bool IsQm4OnlyGroup(const std::string& protocolLibrary, const std::string& group)
{
    return protocolLibrary == "QM4-232.dll" && (group == "N" || group == "S");
}
