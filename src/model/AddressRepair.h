#pragma once

#include "devices/AddressLookup.h"
#include "devices/KeptAddressCode.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CVX50TextDoc;

// The binding of the addresses a project file's records store (group index,
// word address, bit code) to the groups and elements of the opening PC's
// address table, and the repair of that table where it lacks an address.
//
// Group indexes are those of the table of the PC where the file was saved;
// a built-in device does not embed its table, so on another PC an index may
// name another group, or none. What the device is told decides where a
// record binds: a coil or a bit of a word (and of which word and bit), a word
// of which width, and, for a record that writes a 16-bit word and whose code
// tells the group's mode, that mode (the protocol library may write a single
// register otherwise). A settable register writes its word with its group's
// mode too, but its record stores no code: it takes the mode that the keys
// and buttons of its stored index tell, where they tell one, and so binds
// where a key of its index does. Every record of a file is bound once the
// whole file is read (StoredAddressReading), by these rules:
//
//  1. The group at the record's stored index, where it meets the record's
//     need (GroupNeed) and holds the record's element.
//  2. Else the first group of the table that a name finds, meets the need
//     and holds the element (AddressTableIndex).
//  3. Else the table is repaired, one decision for the records of each
//     stored index that no group holds and that need a group of one kind:
//     they go into the group at that index where it meets their need (a
//     placeholder there, or a place past the table's end, becomes the group
//     they describe, placeholders filling the table up to it); else into one
//     group the repair adds for them: the table's first placeholder, or one
//     at its end, made as a placeholder at that index would be. A full table
//     (255 groups) without a placeholder takes the first group that a name
//     finds and that meets their need. The elements enter those groups, and
//     the records then bind by rules 1 and 2 on the repaired table.
//
// So a project opened on the PC it was saved on binds each record to its own
// group, and every open of a file binds its records as an open of what it
// saved does; a device file changes at most at a file's first open on a PC.
// Where one table holds an element in several groups of a record's kind, the
// record takes the first: which one another PC's save named is not stored.
// The 32-bit interval a project stores is only the one that the 32-bit
// groups the repair makes take (WordRepairPlan): a record never leaves a
// group of the PC for it, and an element enters a group of the PC whatever
// its interval, so that every open of a file decides alike whatever the
// interval the file stores.
// A record that no group can take (a full table without a group of its kind)
// stays unbound and is reported (UnboundAddress): the panel image is refused
// until it is bound anew, and no group of another kind sends the device
// other commands.

// What a record stores of its address and what it needs of its group, and
// how the repair enters it.
struct AddressRepairPlan {
    int groupIndex = 0; // 0 to 255, as stored; 255 names no group
    int wordAddress = 0;
    // The bit its code tells (a coil's element keeps bit 0, as coil groups
    // store their elements).
    int bit = 0;

    // What the record's group must be (NeedOfBitCode); an element type is
    // always given.
    GroupNeed need;
    // A code that does not tell coils from bits of words (a dynamic text's
    // code below 0x80, or no code), or a word written with its group's mode
    // whose record stores no code (a settable register): the kind the
    // index's other records of its element type tell, where they tell one.
    bool kindFromIndex = false;
    // An alarm segment's count of alarms (AlarmRun from the address on):
    // its group must hold every alarm and as many elements from the address
    // on; the repair enters them in order.
    int alarms = 0;
    // The control register of a screen report: the panel writes its screen
    // to the element after the register in its group. A register the repair
    // enters is placed right before the next word, which a group without an
    // element after the register gets.
    bool reportFollows = false;

    // A group the repair makes for the record: named by `newGroupFormat`
    // (printf-style, its index), of this type, mode and 32-bit interval.
    const char* newGroupFormat = "BIT%d";
    int newGroupType = 0;
    int newGroupMode = 1;
    int newGroupInterval = 1;
    // The element's name (GeneratedElementName of the word and bit) in a
    // group the repair makes, and in a group the PC's table has.
    const char* newElementFormat = "B%x";
    const char* existingElementFormat = "B%x";
};

// When an address that no group holds is entered into the table.
enum class RepairWhen {
    Always,
    TableMissing, // only while the device's table file is missing
    Never,
};

// Where a stored address was bound: the group's index and its element's, and
// their names; group -1 and empty names for an address left unbound.
struct AddressBinding {
    int group = -1;
    std::size_t element = 0;
    AddressNames names;
    // Left unbound for want of a group (UnboundAddress): the record keeps
    // the code it stored.
    bool wantsGroup = false;
};

// Receives where the address was bound.
using AddressSink = std::function<void(CVX50TextDoc&, AddressBinding)>;

struct AddressRequest {
    AddressRepairPlan plan;
    RepairWhen when = RepairWhen::Always;
    AddressSink sink;
};

// A stored address that no group can take, as the record stores it.
struct UnboundAddress {
    int groupIndex = 0;
    int wordAddress = 0;
    int bit = 0;
    GroupNeed need;

    bool operator==(const UnboundAddress&) const = default;
};

// Binds `requests` (in their order, which is the file's) by the rules above,
// repairing the document's table; each request's sink receives its binding.
// Every addition sets the document's table-extended flag. Throws FormatError
// for an address to enter that no table file holds (a word above
// kHighestWordAddress, a bit above kHighestBit): a record the editor writes
// never names one, and the table written back would not read again. Returns
// the addresses left unbound for want of a group.
std::vector<UnboundAddress> BindAddressRequests(CVX50TextDoc& doc, std::vector<AddressRequest>& requests);

// The plan that enters a 16-bit or 32-bit word address into the table as
// value elements store it: group "WORD<index>" in word.bit mode or
// "DWORD<index>" with the document's 32-bit interval, element "W<address>" or
// "DW<address>" (hexadecimal); the record needs a group of its width.
AddressRepairPlan WordRepairPlan(const CVX50TextDoc& doc, int groupIndex, int wordAddress, int wordSize);

// `name`, or, where an element of `group` bears it, `name` followed by "_2",
// "_3" and so on: the first that no element of the group bears.
std::string UniqueElementName(const ElementGroup& group, const std::string& name);
// The same for names that `taken` tells are borne: `name`, or the first of
// `name` followed by "_2", "_3" and so on that is not.
std::string FirstFreeName(const std::string& name, const std::function<bool(const std::string&)>& taken);

// Names generated by the repair: `format` (printf-style, int arguments)
// filled in; element names are upper-cased (ASCII only).
std::string GeneratedGroupName(const char* format, int index);
// The generated name of a new group at `index`, or, where a group of the
// table bears it, that name followed by "_2", "_3" and so on: the first that
// no group bears.
std::string FreeGroupName(const AddressTable& table, const char* format, int index);
std::string GeneratedElementName(const char* format, int word, int bit = 0);
