#pragma once

#include "model/AddressRepair.h"
#include "base/ByteWriter.h"
#include "devices/ElementGroup.h"
#include "devices/KeptAddressCode.h"

#include <string_view>

class CVX50TextDoc;

// Address codes as the project-wide sections store them.

// The word address of a named element, -1 (stored 0xFF, 0x00) when absent.
void WriteSectionWord(ByteWriter& out, const AddressTable& table, std::string_view group, std::string_view element);
// The group's index, 0xFF when absent.
std::uint8_t SectionGroupIndex(const AddressTable& table, std::string_view group);
// The element's bit, plus 0x80 in groups of mode 0 or 2.
std::uint8_t SectionBitCode(const AddressTable& table, std::string_view group, std::string_view element);

// A decimal text as the sections store it in one byte ("12" -> 12); text
// that is not a number gives 0.
int SectionNumber(std::string_view text);

// The group index that stands for no group.
constexpr int NoGroupIndex = 0xFF;

// The plan of a section's stored address: a group the repair makes is the
// one `groupFormat` names (type, mode, interval), its element named by
// `elementFormat` (GeneratedElementName), as is an element entered into a
// group the PC has. The record needs a group of `type`, and for a stored bit
// code of the kind of bits (or, for a word, the mode) that `mode` tells (the
// plan's need, which the caller may widen).
AddressRepairPlan SectionRepairPlan(int groupIndex, int wordAddress, int bit, const char* groupFormat, int type,
                                    int mode, int interval, const char* elementFormat);
