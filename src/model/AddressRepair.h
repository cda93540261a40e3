#pragma once

#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"

#include <functional>
#include <optional>
#include <string>

// The address repair that record readers share: a stored address code whose
// names the device's address table lacks (or any code read while the table
// file is missing) extends the table so that the element can be bound again.
//
// Placeholder groups (empty name, no elements, type 255, mode 1, interval 1)
// fill the table up to the stored group index. A placeholder at that index
// becomes the group the record describes, with the record's element; a real
// group at that index gets the record's element when it lacks it. The
// element keeps the record's bit in a group of mode 0 or 2, whose records
// store a bit and whose file entries keep it (WritesBitPart); in a group of
// mode 1 it is bit 0, as records of that group store it.
//
// The group a record is bound to must be of the record's kind (its `need`):
// a coil stays a coil, a bit of a word a bit of a word, a word a word of its
// width, so that a save stores the same bit code and the panel image sends
// the device the same commands. A table that lists its groups in another
// order than the one the record was saved with, or that names the group at
// the stored index as an earlier group or not at all (names select the first
// group of a name: the record would be saved without its address), has no
// such group at the index: the records of that index are entered into a
// group the repair adds for them at the table's end, made as a placeholder
// at that index is (the document's StandInGroups). They share that group as
// they shared theirs where they were saved: the panel merges the reads of
// neighbouring addresses of one group, and a record entered into another
// group that the PC's file has would change the reads the device gets.
//
// A group the repair names takes the generated name, or, where another group
// bears it, the name followed by "_2", "_3" and so on: the first that no
// group bears.
//
// Every addition sets the document's table-extended flag, so that loading
// ends by writing the table back.
struct AddressRepairPlan {
    int groupIndex = 0; // 0 to 255, as stored
    int wordAddress = 0;
    int bit = 0; // bit number of the element to add, where its group keeps one

    // What the record's group must be: the record's element type and, for a
    // record that stores a bit code, the kind of bits the code tells
    // (NeedOfBitCode).
    GroupNeed need;

    // When the group at the index is a placeholder, it becomes this group,
    // named by `newGroupFormat` (printf-style, its index), and receives
    // `newElementName`.
    const char* newGroupFormat = "BIT%d";
    int newGroupType = 0;
    int newGroupMode = 1;
    int newGroupInterval = 1;
    std::string newElementName;

    // When the group at the index is a real group, it must hold an element
    // named `existingElementName` at the record's word and the bit it keeps.
    // Where another address bears that name, the element is entered under
    // the first free name UniqueElementName gives: binding the record to
    // that element would change its address, and a second element of the
    // name would be one that no lookup by name finds.
    std::string existingElementName;
};

// Whether a record stored with group index `groupIndex` is bound to the
// group at that index: it meets the record's need, it is not a group the
// repair appended at the table's end for the records of another stored
// index (those keep their own group; the index is theirs only by position),
// and the reading has not decided that the index's records all go into a
// group the repair adds (StoredGroupsStoodIn). Notes a binding in place.
bool BindsAtStoredGroup(CVX50TextDoc& doc, int groupIndex, const GroupNeed& need);

// The stored group indexes whose records a reading split: some bound in
// place, others into the group the repair added for the index. Reading the
// file again with these in StoredGroupsStoodIn keeps each index's records in
// one group.
CVX50TextDoc::StoredGroupIndexes SplitStoredGroups(const CVX50TextDoc& doc);

// Applies `plan` to the document's address table; returns the names the
// record takes. Throws std::out_of_range for a group index outside 0 to 255,
// and FormatError for an element that no table file holds (a word above
// kHighestWordAddress or a bit above kHighestBit): a record the editor
// writes never names one, and the table written back would not read again.
AddressNames RepairAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan);

// The panel writes its screen to the element after the control register in
// the register's group, and the settings record stores the register's word
// alone: where the register (`control`, at `word`) is an element the repair
// entered in this read, records read before the settings may have entered
// other words after it. The register becomes the group's first element at
// its word and bit 0 (the one a later open binds it to), placed right before
// the group's element at the next word, or, where the group has none, last,
// followed by a new element at that word. Nothing for the last word.
void PlaceReportRegister(CVX50TextDoc& doc, AddressNames& control, int word);

// The plan that enters a 16-bit or 32-bit word address into the table as
// value elements store it: group "WORD<index>" in word.bit mode or
// "DWORD<index>" with the document's 32-bit interval, element "W<address>" or
// "DW<address>" (hexadecimal); the record needs a group of its width.
AddressRepairPlan WordRepairPlan(const CVX50TextDoc& doc, int groupIndex, int wordAddress, int wordSize);

// When the address code read from a record is entered into the table.
enum class RepairWhen {
    TableMissing,  // only while the table file is missing
    Unnamed,       // also when the table names neither its group nor its element
    PartlyUnnamed, // also when the table lacks either name
};

// The names an address code read from a record takes: those the document's
// table gives for the plan's group index and word address and `bitCode`, or,
// when `when` says so, those of RepairAddress(doc, plan). The "no group"
// index gives empty names and never extends the table.
AddressNames BindStoredAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan, int bitCode, RepairWhen when);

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
