#pragma once

#include "devices/ElementGroup.h"

#include <string>
#include <utility>
#include <vector>

// An address-table group for fixtures, fields given in one call.
inline ElementGroup MakeGroup(std::string name, int type, int mode, std::vector<DeviceElement> elements = {},
                              int interval = 1)
{
    ElementGroup g;
    g.name = std::move(name);
    g.elementType = type;
    g.accessMode = mode;
    g.interval32 = interval;
    g.elements = std::move(elements);
    return g;
}

// What the device is told of an element of a group: coils, bits of words,
// 16-bit words, 32-bit words.
enum class GroupKind { Coils, BitsOfWords, Words16, Words32 };

// The kind of a group other than a placeholder.
inline GroupKind KindOf(const ElementGroup& group)
{
    switch (group.elementType) {
    case Word16ElementType:
        return GroupKind::Words16;
    case Word32ElementType:
        return GroupKind::Words32;
    default:
        return IsWordBitMode(group.accessMode) ? GroupKind::BitsOfWords : GroupKind::Coils;
    }
}

// The names of the group's elements, in order.
inline std::vector<std::string> ElementNames(const ElementGroup& group)
{
    std::vector<std::string> names;
    for (const auto& e : group.elements)
        names.push_back(e.name);
    return names;
}
