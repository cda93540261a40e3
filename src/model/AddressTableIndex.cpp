/*
 * Indexes an address table so that lookups of an element by group, word and bit, and of the first
 * findable group of a need that holds a position, go through hash maps instead of scanning the
 * table. The constructor marks the findable groups and fills each group's positions through
 * Update. Made and Update keep both in step as the table gains groups or elements, and every
 * Update drops the cached first-group map, which FirstGroupHolding rebuilds on its next call.
 * After each change to the table, the caller must call Made or Update, or lookups answer from the
 * table as it was.
 */
#include "model/AddressTableIndex.h"

#include <algorithm>
#include <string_view>

namespace {

// The earlier of two group indexes, where a negative one means none: Earlier(-1, 3) is 3,
// Earlier(5, 3) is 3 and Earlier(-1, -1) is -1.
int Earlier(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

AddressTableIndex::AddressTableIndex(const AddressTable& table)
{
    m_findable.resize(table.size());
    std::unordered_map<std::string_view, int> named;
    for (std::size_t g = 0; g < table.size(); ++g) {
        const std::string& name = table[g].name;
        // try_emplace succeeds only for a name's first group, so an unnamed group, or a later
        // group bearing an earlier one's name, is not findable.
        m_findable[g] = !name.empty() && named.try_emplace(name, static_cast<int>(g)).second;
    }
    for (std::size_t g = 0; g < table.size(); ++g)
        Update(table, static_cast<int>(g));
}

void AddressTableIndex::Made(const AddressTable& table, int group)
{
    // A group appended past the size the index knew grows the flags; any other new entries stay
    // false until their own Made.
    if (m_findable.size() < table.size())
        m_findable.resize(table.size());
    const std::string& name = table[static_cast<std::size_t>(group)].name;
    // The constructor's rule, checked on the current table: the group is findable only if a lookup
    // of its name finds the group itself.
    m_findable[static_cast<std::size_t>(group)] = !name.empty() && FindElementGroupIndex(table, name) == group;
    Update(table, group);
}

bool AddressTableIndex::Findable(int group) const
{
    return group >= 0 && static_cast<std::size_t>(group) < m_findable.size() && m_findable[static_cast<std::size_t>(group)];
}

bool AddressTableIndex::Meets(const AddressTable& table, int group, const GroupNeed& need) const
{
    return Findable(group) && GroupIsOfNeed(table[static_cast<std::size_t>(group)], need);
}

const AddressTableIndex::Held* AddressTableIndex::HeldAt(const AddressTable& table, int group, int word, int bit) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= table.size())
        return nullptr;
    // Only a word.bit group keys the bit, so a record asking bit 5 of a coil or word group finds
    // its element at bit 0.
    const bool keepsBit = IsWordBitMode(table[static_cast<std::size_t>(group)].accessMode);
    const std::optional<std::uint64_t> key = ElementKey(group, word, keepsBit ? bit : 0);
    if (!key)
        return nullptr;
    const auto found = m_held.find(*key);
    return found == m_held.end() ? nullptr : &found->second;
}

std::optional<std::size_t> AddressTableIndex::ElementAt(const AddressTable& table, int group, int word, int bit) const
{
    const Held* held = HeldAt(table, group, word, bit);
    return held ? held->firstNamed : std::nullopt;
}

bool AddressTableIndex::HoldsPosition(const AddressTable& table, int group, int word, int bit) const
{
    return HeldAt(table, group, word, bit) != nullptr;
}

int AddressTableIndex::FirstGroupHolding(const AddressTable& table, const GroupNeed& need, int word, int bit) const
{
    if (!need.elementType)
        return -1;
    const GroupsHolding& groups = FirstGroups(table);
    const auto in = [&](Bucket bucket) {
        // Groups of other modes keep coils and words at bit 0, so the asked bit is dropped there.
        return FirstIn(groups, bucket, need, word, bucket == OtherModes ? 0 : bit);
    };
    switch (need.bits) {
    case GroupNeed::Bits::OfWords:
        return Earlier(in(ModeZero), in(ModeTwo));
    case GroupNeed::Bits::Coils:
    case GroupNeed::Bits::CoilsOrModeTwo:
        return in(OtherModes);
    case GroupNeed::Bits::Any:
        break;
    }
    return Earlier(Earlier(in(ModeZero), in(ModeTwo)), in(OtherModes));
}

void AddressTableIndex::Update(const AddressTable& table, int group, std::size_t from)
{
    m_firstGroups.reset();
    // Backwards, so that the first element of a position from `from` on is
    // the one that stays; a position whose first element lies before `from`
    // keeps it.
    const std::vector<DeviceElement>& elements = table[static_cast<std::size_t>(group)].elements;
    for (std::size_t i = elements.size(); i-- > from;) {
        const DeviceElement& e = elements[i];
        const std::optional<std::uint64_t> key = ElementKey(group, e.wordAddress, e.bit);
        if (!key)
            continue;
        const auto [position, added] = m_held.try_emplace(*key, Held{i, std::nullopt});
        Held& held = position->second;
        if (!added && held.first >= from)
            held.first = i;
        if (IsNamed(e) && (!held.firstNamed || *held.firstNamed >= from))
            held.firstNamed = i;
    }
}

AddressTableIndex::Bucket AddressTableIndex::BucketOf(int accessMode)
{
    switch (accessMode) {
    case WordBitMode:
        return ModeZero;
    case SingleWriteMode:
        return ModeTwo;
    default:
        return OtherModes;
    }
}

std::optional<std::uint64_t> AddressTableIndex::ElementKey(int group, int word, int bit)
{
    if (group < 0 || group > 0xFF || word < 0 || word > kHighestWordAddress || bit < 0 || bit > kHighestBit)
        return std::nullopt;
    // The bit takes the low 4 bits, the word starts at bit 4 and the group at bit 20. For example,
    // group 3, word 0x10, bit 2 gives 0x300102.
    return static_cast<std::uint64_t>(group) << 20 | static_cast<std::uint64_t>(word) << 4
        | static_cast<std::uint64_t>(bit);
}

std::optional<std::uint64_t> AddressTableIndex::GroupKey(int type, int word, int bit)
{
    if (word < 0 || word > kHighestWordAddress || bit < 0 || bit > kHighestBit)
        return std::nullopt;
    // The cast through uint32 keeps a negative type from sign-extending over the other bits.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(type)) << 20
        | static_cast<std::uint64_t>(word) << 4 | static_cast<std::uint64_t>(bit);
}

const AddressTableIndex::GroupsHolding& AddressTableIndex::FirstGroups(const AddressTable& table) const
{
    if (m_firstGroups)
        return *m_firstGroups;
    // Groups are scanned by rising index, so each bucket keeps the lowest findable group holding a
    // named element there. 0xFF never collides with an index, since a table holds at most 255
    // groups.
    GroupsHolding& groups = m_firstGroups.emplace();
    for (std::size_t g = 0; g < table.size(); ++g) {
        if (!Findable(static_cast<int>(g)))
            continue;
        const ElementGroup& group = table[g];
        for (const DeviceElement& e : group.elements)
            if (const std::optional<std::uint64_t> key = GroupKey(group.elementType, e.wordAddress, e.bit);
                key && IsNamed(e)) {
                auto [first, added] = groups.try_emplace(*key);
                if (added)
                    first->second.fill(kNone);
                std::uint8_t& firstGroup = first->second[BucketOf(group.accessMode)];
                if (firstGroup == kNone)
                    firstGroup = static_cast<std::uint8_t>(g);
            }
    }
    return groups;
}

int AddressTableIndex::FirstIn(const GroupsHolding& groups, Bucket bucket, const GroupNeed& need, int word, int bit) const
{
    const std::optional<std::uint64_t> key = GroupKey(*need.elementType, word, bit);
    const auto found = key ? groups.find(*key) : groups.end();
    // -1 when the position is out of range, when no group holds it, or when the bucket has no
    // group for it.
    return found == groups.end() || found->second[bucket] == kNone ? -1 : int{found->second[bucket]};
}
