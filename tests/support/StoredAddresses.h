#pragma once

// The device addresses that a project's records store (its elements, global
// buttons, alarms, copy registers and control register), as the document's
// table gives them: the word and the bit code a save writes, and the element
// type of the group the record names. A coil and bit 0 of a word differ in
// their bit code; a word and a coil of the same address in their type.

#include "model/CVX50TextDoc.h"

#include <ostream>
#include <string>
#include <vector>

struct StoredAddress {
    std::string record; // which record, for the failure messages
    int word = -1;      // -1 for an address the table does not name
    int bitCode = 0;    // the bit code the record stores, 0 where it stores none
    int groupType = -1; // element type of the record's group, -1 for none

    bool operator==(const StoredAddress&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoredAddress& address);

// In document order: each screen's elements that name an address, the
// global buttons, every alarm of every alarm block (the alarms watch the
// bits the block's start and kind give), the copy registers' sources and
// targets, the control register.
std::vector<StoredAddress> StoredAddressesOf(const CVX50TextDoc& doc);

// Where a record is bound: the index and name of its group and the name of
// its element, as the document's table gives them (an alarm segment: its
// group and its first alarm's element). Two opens that bind a record alike
// give equal bindings; a save stores the index.
struct RecordBinding {
    std::string record; // as StoredAddress::record, an alarm segment as "alarm segment <n>"
    int groupIndex = -1; // -1 for a group the table does not name
    std::string group;
    std::string element;

    bool operator==(const RecordBinding&) const = default;
};

// In document order: each screen's elements that name an address, the
// global buttons, the alarm segments, the copy registers' sources and
// targets, the control register.
std::vector<RecordBinding> RecordBindingsOf(const CVX50TextDoc& doc);

// The groups of the table that hold two elements of one name: a lookup
// by name finds only the first.
std::vector<std::string> GroupsRepeatingANameIn(const AddressTable& table);
