#pragma once

#include "devices/AddressLookup.h"
#include "devices/KeptAddressCode.h"

#include <optional>
#include <string>

class ByteReader;
class ByteWriter;
class CVX50TextDoc;

// The 4-byte address part of the function-key and lamp records.
// With the protocol library in use it is the address code of the names
// (word address high and low byte, bit code, group index); otherwise the low
// byte of the number in the address text, the raw low address byte, a zero
// byte and, for a record that keeps its group (a key's panel record names
// it), the index of the names' group (0xFF for none), else 0.
// A record that names no address and keeps the code it was read with
// (`kept`) stores that code.
enum class PlainGroup { Dropped, Kept };
void WriteAddressHeader(ByteWriter& out, const CVX50TextDoc& doc, const std::string& groupName,
    const std::string& elementName, const std::optional<KeptAddressCode>& kept, const std::string& addressText,
    int rawLowAddress, PlainGroup plainGroup = PlainGroup::Dropped);

// The address code of a record's names; the code it keeps where it names
// none (an address that no group of the table could take).
AddressCode RecordAddressCode(const CVX50TextDoc& doc, const std::string& groupName, const std::string& elementName,
    const std::optional<KeptAddressCode>& kept);

// The four bytes as read: word address (high * 256 + low), bit code and
// group index, and the two raw bytes.
struct StoredAddress {
    int wordAddress = 0;
    int bitCode = 0;
    int groupIndex = 0;
    int rawHigh = 0;
    int rawLow = 0;
};
StoredAddress ReadAddressHeader(ByteReader& in);

// The 3-byte address part of the register and graph records: word address
// (high byte, low byte) and group index. With the protocol library in use it
// is the address code of the names; otherwise the number in the address text
// and, for a record that keeps its group (a register's panel record names
// it), the index of the names' group + 1 (0 for none), else 0. Files written
// before registers kept their group hold 0 there, which names none.
void WriteWordAddress(ByteWriter& out, const CVX50TextDoc& doc, const std::string& groupName,
    const std::string& elementName, const std::optional<KeptAddressCode>& kept, const std::string& addressText,
    PlainGroup plainGroup = PlainGroup::Dropped);
struct StoredWordAddress {
    int wordAddress = 0;
    int groupIndex = 0;

    // The group a record kept without the library: -1 for none.
    int PlainGroupIndex() const { return groupIndex - 1; }
};
StoredWordAddress ReadWordAddress(ByteReader& in);
