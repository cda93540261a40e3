#pragma once

#include "devices/ElementGroup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Translations between the names by which screen elements, alarms, global
// buttons and copy registers name a device address (element group, element)
// and the address code that files and the panel image store (group index,
// word address, bit code).
//
// Every lookup is a linear scan that only reads the table, so it always sees
// the current table and may run on the simulation worker while no command can
// change the table. Names compare byte by byte (case-sensitive, untrimmed). A
// group name selects the FIRST group of that name; the element lookups search
// only that group, even when a later group of the same name holds the element.
// An element without a name (IsNamed) is found by none of them: neither by
// the empty name, which an unbound record keeps, nor by its address. It keeps
// its place, so that an element after it is still the one after it.

// The names of the groups of element type `elementType`, in table order.
std::vector<std::string> GroupNamesOfType(const AddressTable& table, int elementType);

// The group that an element of `width` means by `group`: the first group of
// that name and width, else the first group of that name in another width
// (a table read from a file may repeat a name in another width); nullptr
// when no group has the name.
const ElementGroup* FindGroupForWidth(const AddressTable& table, int width, std::string_view group);
// The first element of `group` named `element`; nullptr when none is (the
// empty name names none).
const DeviceElement* FindElement(const ElementGroup& group, std::string_view element);

// Index of the first group named `group`; -1 when none. The empty name
// names no group: it is what an element bound to no group keeps, and the
// placeholder groups that an address repair leaves bear it too, so an
// unbound element must not store a placeholder's index (the next open
// would repair that address into it).
int FindElementGroupIndex(const AddressTable& table, std::string_view group);
// Access mode (0, 1, 2) of the group; -1 when no group has the name.
int GetElementGroupMode(const AddressTable& table, std::string_view group);
// Word address of the element; -1 when the group or the element is absent.
int FindElementAddress(const AddressTable& table, std::string_view group, std::string_view element);
// Word address of the element after the element in its group, in table
// order, with or without a name: the report register of a control register;
// -1 when the group, the element or an element after it is absent.
int FindFollowingElementAddress(const AddressTable& table, std::string_view group, std::string_view element);
// Bit number of the element as stored (no 0x80 added); 0 when absent.
int FindElementBit(const AddressTable& table, std::string_view group, std::string_view element);
// Bit number of the group's element at `index`; 0 when no group has the name
// (the index is then not looked at). An index outside the group's elements
// throws std::out_of_range("invalid vector<T> subscript").
int GetElementBitAt(const AddressTable& table, std::string_view group, int index);

// The group and element names of the first element of group `groupIndex`
// with exactly this word address and bit number; both empty when the index
// names no group or no element matches.
struct AddressNames {
    std::string group;
    std::string element;
};
AddressNames FindAddressNames(const AddressTable& table, int groupIndex, int wordAddress, int bit);

// Which name FindElementName gives back.
enum NameSelector : int {
    GroupNameSelector = 0,   // any value but 1
    ElementNameSelector = 1,
};
// One of the names FindAddressNames gives: the element's (selector 1) or its
// group's (any other selector).
std::string FindElementName(const AddressTable& table, int wordAddress, int groupIndex, int bit, int selector);

// The address code of a named address, as records compute it while the
// protocol library is in use.
// The group index that records store for an element bound to no group.
constexpr int kNoGroupIndex = 0xFF;

struct AddressCode {
    std::uint8_t groupIndex = kNoGroupIndex; // for an absent group
    int wordAddress = -1;           // -1 for an absent element
    std::uint8_t bitCode = 0;       // bit + 0x80 in groups of mode 0 or 2, else 0

    // The word address as stored in two bytes: an absent element (-1) is
    // stored as high byte 0x00, low byte 0xFF.
    std::uint8_t WordHigh() const { return static_cast<std::uint8_t>(wordAddress / 256); }
    std::uint8_t WordLow() const { return static_cast<std::uint8_t>(wordAddress % 256); }
};
AddressCode EncodeAddress(const AddressTable& table, std::string_view group, std::string_view element);

// The bit number of a stored bit code: code - 0x80 for codes of 0x80 and
// above, the code itself otherwise.
inline int BitFromBitCode(int bitCode)
{
    return bitCode >= 0x80 ? bitCode - 0x80 : bitCode;
}

// What an element bound by a stored group index needs of the group at that
// index, as far as its record tells: the element type of the element's word
// size (0 bit, 16 or 32, as the property pages offer groups; none where the
// record does not carry it) and, for a bit whose record tells its kind,
// coils or bits of words. The mode of a word group matters to a record that
// writes the word and whose code tells the mode (a key or global button that
// sets, increments or decrements it: the protocol library is given the mode
// and may write one register with 06H or 10H); `bits` then tells it the same
// way (Coils: mode 1, OfWords: mode 0 or 2). No other word record asks for a
// mode. The 32-bit interval of a group is no need: the PC's table tells how
// its device numbers its 32-bit words, and a record stays in the group that
// holds its element.
struct GroupNeed {
    // Coils: a group of mode 1. OfWords: a word.bit group (mode 0 or 2).
    // CoilsOrModeTwo: any but mode 0, for a dynamic text's code below 0x80:
    // files before this editor's store no bit code for the bits of a mode-2
    // group in that record alone, so the code names a coil or such a bit.
    enum class Bits { Any, Coils, OfWords, CoilsOrModeTwo };
    std::optional<int> elementType;
    Bits bits = Bits::Any;

    bool operator==(const GroupNeed&) const = default;
};

// What a record that stores a bit code needs of its group: `elementType`,
// and bits of words for a code of 0x80 and above, coils (mode 1) below.
GroupNeed NeedOfBitCode(int elementType, int bitCode);

// Whether an element of `need` may be bound by the group index `groupIndex`:
// the index names a group with a name that is the first of that name (names
// select the first), of the needed element type and, for bits, of the needed
// kind (coils in access mode 1, bits of words in modes 0 and 2). A table
// whose groups lie in another order than the one the index was stored with
// may hold a group of another kind there: a coil lamp would be bound to a
// register.
bool GroupMeetsNeed(const AddressTable& table, int groupIndex, const GroupNeed& need);
// Whether `group` is of the element type and kind of `need`,
// whatever its name.
bool GroupIsOfNeed(const ElementGroup& group, const GroupNeed& need);
// The index to bind an element of `need` by: `groupIndex` when its group
// meets the need, else kNoGroupIndex, so that the element comes back
// unbound, as one whose element the table lacks.
int BindableGroupIndex(const AddressTable& table, int groupIndex, const GroupNeed& need);

// The names a key or register without the protocol library takes from its
// group index and the plain address it carries (a word, and for a coil key
// the bit its record holds beside it): the group's element at that word and
// bit, else its first element at that word, else the group's first element
// (the element then still names its group, which is all its panel record
// uses), each the first that bears a name; empty for an index that names no
// group meeting `need`. The panel
// read and the project file bind such elements alike.
AddressNames FindPlainAddressNames(const AddressTable& table, int groupIndex, int address, const GroupNeed& need,
    std::optional<int> bit = std::nullopt);

// The names an element takes whose record keeps its group index and no
// word: the group's, with its first named element (standing for the element, as
// the record's group is all it names). Both empty for an index that names no
// group meeting `need`, and for a group without named elements: a group
// without its element would be saved as an address that opening enters into
// the table.
AddressNames FindGroupFirstNames(const AddressTable& table, int groupIndex, const GroupNeed& need);

// The names of a stored address code; both empty when the table does not
// hold the address (the record reader then repairs the table).
AddressNames DecodeAddress(const AddressTable& table, int groupIndex, int wordAddress, int bitCode);
