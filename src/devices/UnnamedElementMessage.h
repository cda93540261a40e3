#pragma once

#include "devices/ElementGroup.h"

#include <optional>
#include <string>
#include <string_view>

// A table file may hold an entry without a name ("=5;", as a line break
// inside a group line can leave, and as earlier builds saved inside
// projects): the table is taken whole, the element keeps its place, and no
// record binds it. The user is told where it is, so that he can name it in
// the address-table editor, whose OK drops a row without a name.

// The message (GBK) that names the first element without a name of device
// `deviceName`'s table: the group, the element's position in it (from 1) and
// its address as the editor shows it (IdsUnnamedTableElement); none when
// every element bears a name.
std::optional<std::string> UnnamedElementMessage(std::string_view deviceName, const AddressTable& table);
