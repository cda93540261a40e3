#pragma once

#include "devices/ElementGroup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class CVX50TextDoc;

// Where the alarms of an alarm segment read from a project file sit in the
// device's address table, and how reading makes the table hold them. The
// record stores only the segment's start element (word, bit code, group
// index) and its row count; the alarms are the positions that follow it,
// and the segment's rows take the group's elements from the start element
// on, so those positions must lie in the group in order. The group a
// segment goes into is the address repair's (AddressRepairPlan::alarms).

// An element's word and bit.
struct AlarmPosition {
    int word = 0;
    int bit = 0;
};

// The alarms of one segment as its record stores them.
struct AlarmRun {
    AlarmPosition start;
    bool bitsOfWords = false; // the record's bit code is bit + 0x80
    int alarms = 0;

    // Alarm k: bit offset k from the start; in a coil group one word per
    // alarm, in a group of bits of words sixteen alarms per word.
    AlarmPosition At(int k) const;
};

// Where the elements of a group lie: the index of the first element at each
// position, found at once however many elements the group holds. An element
// without a name holds its position among the alarms after a segment's start
// (their rows take the group's elements by index), but no segment can start
// there: a segment is saved by its start element's name.
class ElementPositions {
public:
    explicit ElementPositions(const ElementGroup& group);

    // The index of the first element of the group at `position` that bears a
    // name, else of the first element there.
    std::optional<std::size_t> IndexOf(AlarmPosition position) const;
    // The index of the first element at `position` that bears a name.
    std::optional<std::size_t> NamedIndexOf(AlarmPosition position) const;

    // Follows a change of the group that left its elements before index
    // `from` as they were and moved those from it on among themselves or
    // added new ones after them (none removed).
    void Update(const ElementGroup& group, std::size_t from);

private:
    // Of one position: its first element, and its first that bears a name.
    struct Held {
        std::size_t first = 0;
        std::optional<std::size_t> firstNamed;
    };
    std::unordered_map<std::uint64_t, Held> m_held;
};

// Makes group `g` hold the positions of `runs`, those of runs of one kind
// that overlap as one span: a span whose positions the group lacks, or with
// a run whose start element has fewer elements after it than alarms (its
// positions lie apart: other records of the file entered them first), or
// with a run whose start only an element without a name holds, is put in
// order together where the first of its positions lies (the group's end when
// it has none), the elements the group had keeping their names and the
// others named "B<word>" (coils) or "B<word>-<bit>"; an element without a
// name at a run's start is not among them. Positions past the last word
// address are left out: no table holds them, and the segment's rows take
// their elements by index. Any change sets the table-extended flag. Where
// the elements of group `g` then lie.
ElementPositions EnterAlarmPositions(CVX50TextDoc& doc, int g, const std::vector<AlarmRun>& runs);
