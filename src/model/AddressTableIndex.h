#pragma once

#include "devices/AddressLookup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// Where an address table holds its elements, found at once however large the
// table is: an open binds every stored address of a project through it, so
// that its cost grows with the records and the table, not with their product.
//
// A group is findable when a name finds it: it bears a name, and no group
// before it bears the same (names select the first group of a name). Only
// findable groups hold elements for a record: a record bound to any other
// would be saved without its address. An element is kept at its word and, in
// a group addressed word.bit (mode 0 or 2), its bit; a coil or a word keeps
// bit 0, as the table file stores it. An element without a name (IsNamed)
// holds its position, but no record binds it.
class AddressTableIndex {
public:
    explicit AddressTableIndex(const AddressTable& table);

    bool Findable(int group) const;
    // Whether group `group` is findable and of the element type and kind
    // that `need` asks for (GroupMeetsNeed, at once).
    bool Meets(const AddressTable& table, int group, const GroupNeed& need) const;
    // The index of group `group`'s first element with a name at `word` and
    // at the bit the group keeps of `bit`: the one a record there binds.
    std::optional<std::size_t> ElementAt(const AddressTable& table, int group, int word, int bit) const;
    // Whether group `group` holds an element at that position, with a name or
    // without.
    bool HoldsPosition(const AddressTable& table, int group, int word, int bit) const;
    // The first findable group of `need` (its element type is required) that
    // holds an element with a name at `word` and `bit`; -1 when none. A need
    // that takes a coil or a bit of a mode-2 group takes a coil: records
    // store both alike only in files older than this editor's, where the
    // group at the record's stored index alone tells such a bit.
    int FirstGroupHolding(const AddressTable& table, const GroupNeed& need, int word, int bit) const;

    // Follows group `group` once it was made from a placeholder or appended.
    void Made(const AddressTable& table, int group);
    // Follows group `group` once its elements from `from` on changed (added,
    // or moved among themselves; none removed).
    void Update(const AddressTable& table, int group, std::size_t from = 0);

private:
    // Groups holding an element of a type at a word and bit, by the kind of
    // their mode: 0 (bits of words), 2 (bits of words, or words written
    // singly) and any other (coils, words written as several).
    enum Bucket : std::size_t { ModeZero, ModeTwo, OtherModes, BucketCount };
    static constexpr std::uint8_t kNone = 0xFF;
    using Groups = std::array<std::uint8_t, BucketCount>;

    static Bucket BucketOf(int accessMode);
    static std::optional<std::uint64_t> ElementKey(int group, int word, int bit);
    // Of a group of `type`.
    static std::optional<std::uint64_t> GroupKey(int type, int word, int bit);
    using GroupsHolding = std::unordered_map<std::uint64_t, Groups>;
    // Made when first asked for after the table changed: records whose
    // stored group holds their element never ask.
    const GroupsHolding& FirstGroups(const AddressTable& table) const;
    int FirstIn(const GroupsHolding& groups, Bucket bucket, const GroupNeed& need, int word, int bit) const;

    // Of a group's position: its first element, and its first with a name.
    struct Held {
        std::size_t first = 0;
        std::optional<std::size_t> firstNamed;
    };
    const Held* HeldAt(const AddressTable& table, int group, int word, int bit) const;

    std::vector<bool> m_findable;
    std::unordered_map<std::uint64_t, Held> m_held;
    mutable std::optional<GroupsHolding> m_firstGroups;
};
