/*
 * Looks through the groups in order and stops at the first one holding an element without a name.
 * The message gives the element's position counted from 1, so the third element gives "3"; later
 * groups are not examined.
 */
#include "devices/UnnamedElementMessage.h"

#include "StringIds.h"
#include "base/StringTable.h"
#include "devices/AddressTableRows.h"

#include <algorithm>

std::optional<std::string> UnnamedElementMessage(std::string_view deviceName, const AddressTable& table)
{
    for (const ElementGroup& group : table) {
        const auto unnamed = std::find_if(
            group.elements.begin(), group.elements.end(), [](const DeviceElement& e) { return !IsNamed(e); });
        if (unnamed != group.elements.end())
            return StringGbkWithEach(IdsUnnamedTableElement, "%s",
                {deviceName, group.name, std::to_string(unnamed - group.elements.begin() + 1),
                    ElementAddressText(group, *unnamed)});
    }
    return std::nullopt;
}
