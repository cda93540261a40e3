/*
 * Converts address-table lookups into the byte codes the project-wide sections store, and builds
 * the repair plan a section passes on when its stored address must be rebound. Each writer looks
 * an element or group up in the `AddressTable` and narrows the result to the stored byte width.
 * `SectionRepairPlan` only fills fields; it touches no table.
 */
#include "model/projectfile/SectionAddress.h"

#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"

#include <charconv>

void WriteSectionWord(ByteWriter& out, const AddressTable& table, std::string_view group, std::string_view element)
{
    // An absent element (-1) keeps the bytes 0xFF, 0x00 that the panel tools
    // have always stored for it.
    const int word = FindElementAddress(table, group, element);
    // The word goes out low byte first, so 0x1234 is stored as 0x34, 0x12. For -1, C++ division
    // truncates toward zero, so -1 % 256 is -1 (cast to 0xFF) and -1 / 256 is 0.
    out.U8(static_cast<std::uint8_t>(word % 256));
    out.U8(static_cast<std::uint8_t>(word / 256));
}

std::uint8_t SectionGroupIndex(const AddressTable& table, std::string_view group)
{
    const int index = FindElementGroupIndex(table, group);
    // A missing group (-1) becomes 0xFF, the value `NoGroupIndex` names.
    return static_cast<std::uint8_t>(index < 0 ? 0xFF : index);
}

std::uint8_t SectionBitCode(const AddressTable& table, std::string_view group, std::string_view element)
{
    const int bit = FindElementBit(table, group, element);
    // In word-bit mode bit 3 is stored as 0x83; in other modes it is stored as 3.
    return static_cast<std::uint8_t>(IsWordBitMode(GetElementGroupMode(table, group)) ? bit + 0x80 : bit);
}

int SectionNumber(std::string_view text)
{
    int value = 0;
    // `from_chars` leaves `value` at 0 when no digits start the text. It stops at the first
    // non-digit, so "12ab" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

AddressRepairPlan SectionRepairPlan(int groupIndex, int wordAddress, int bit, const char* groupFormat, int type,
                                    int mode, int interval, const char* elementFormat)
{
    AddressRepairPlan plan;
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.bit = bit;
    // The plan needs a group of `type` whose bits are either bits of words or coils, chosen by
    // `mode`.
    plan.need = {type, IsWordBitMode(mode) ? GroupNeed::Bits::OfWords : GroupNeed::Bits::Coils};
    plan.newGroupFormat = groupFormat;
    plan.newGroupType = type;
    plan.newGroupMode = mode;
    plan.newGroupInterval = interval;
    // A new element and an element already in a group both take the name built from
    // `elementFormat`.
    plan.newElementFormat = plan.existingElementFormat = elementFormat;
    return plan;
}
