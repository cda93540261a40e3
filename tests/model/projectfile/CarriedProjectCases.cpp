/*
 * Builds pairs of address tables for the carried-project tests: a home table and an away table
 * that differs from it in the ways a case's shape flags choose. Both tables go through the device
 * table file format and are parsed back. MakeCarriedCase seeds CaseDraws only from the case number
 * and family, so one number and family always give the same draws. OwnGroups makes the device's
 * groups, FillUp pads a table to 255 groups, and the away listing is then changed step by step in
 * a fixed order before KeepToFull trims it. A single WordAddresses object hands out the words for
 * every group of a case, so no two groups share a word. The Describe functions turn tables and
 * flag sets into text for failure messages.
 */
#include "CarriedProjectCases.h"

#include "devices/AddressLookup.h"
#include "devices/AddressTableFile.h"
#include "model/AddressRepair.h"
#include "support/TableGroups.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <optional>
#include <sstream>

namespace {

constexpr const char* kDevice = "PN07";

// Kept in this order because the lacking kind is drawn as an index with Between(0, 3).
constexpr std::array kKinds = {GroupKind::Coils, GroupKind::BitsOfWords, GroupKind::Words16, GroupKind::Words32};

bool IsPlaceholder(const ElementGroup& group)
{
    return group.elementType == PlaceholderElementType;
}

// Whether a name finds the group at `index`: the first of its name, and a name.
bool Findable(const AddressTable& table, std::size_t index)
{
    // A group whose name an earlier group already has cannot be found, because the lookup returns
    // the first match. A group with an empty name cannot be found either.
    return !table[index].name.empty() && FindElementGroupIndex(table, table[index].name) == static_cast<int>(index);
}

// Hands out the device's word addresses: every group's words lie apart from
// every other group's, so that no element is in two groups, whatever kind
// of bits a PC's file makes of a group.
class WordAddresses {
public:
    // A gap of 0 to 3 words comes before each range and 1 to 12 words after it. For example, with
    // m_next 0, a draw of 2, 5 words and a gap of 4 give first = 2 and m_next = 11.
    int Take(int words, CaseDraws& draws)
    {
        const int first = m_next + draws.Between(0, 3);
        m_next = first + words + draws.Between(1, 12);
        return first;
    }

private:
    int m_next = 0;
};

// An element name as the open's repair makes it, for the group's kind.
std::string RepairedElementName(GroupKind kind, int word, int bit)
{
    // The names follow the repair's patterns for each kind; 32-bit groups take the default case.
    switch (kind) {
    case GroupKind::Coils:
        return GeneratedElementName("B%x", word);
    case GroupKind::BitsOfWords:
        return GeneratedElementName("B%x-%x", word, bit);
    case GroupKind::Words16:
        return GeneratedElementName("W%x", word);
    default:
        return GeneratedElementName("DW%x", word);
    }
}

// A group of `kind` of `count` elements at addresses of its own, named
// "<prefix><k>" or as the repair names elements.
ElementGroup MakeGroup(GroupKind kind, std::string name, int count, int mode, int interval, bool repairedNames,
    const std::string& prefix, WordAddresses& addresses, CaseDraws& draws)
{
    const bool bits = kind == GroupKind::BitsOfWords;
    const bool wide = kind == GroupKind::Words32;
    const int firstBit = bits ? draws.Between(0, 15) : 0;
    // Words needed: bits of words fill 16 to a word from firstBit, so 10 bits starting at bit 12
    // take (12 + 10 + 15) / 16 = 2 words. A 32-bit group takes interval * count + 1 words, and the
    // other kinds take one word per element.
    const int base = addresses.Take(bits ? (firstBit + count + 15) / 16 : wide ? interval * count + 1 : count, draws);
    std::vector<DeviceElement> elements;
    for (int k = 0; k < count; ++k) {
        // Element k of a bits group lies at (firstBit + k) / 16 words past base, at bit (firstBit
        // + k) % 16. 32-bit elements step by the interval.
        const int word = bits ? base + (firstBit + k) / 16 : wide ? base + interval * k : base + k;
        const int bit = bits ? (firstBit + k) % 16 : 0;
        elements.push_back({repairedNames ? RepairedElementName(kind, word, bit) : prefix + std::to_string(k), word,
            bit});
    }
    const int type = kind == GroupKind::Words16 ? Word16ElementType : wide ? Word32ElementType : BitElementType;
    // Qualified so that it calls the global MakeGroup, not this overload. The last argument is the
    // 32-bit interval, and the other kinds pass 1.
    return ::MakeGroup(std::move(name), type, mode, std::move(elements), wide ? interval : 1);
}

// Coils and 32-bit groups always get CoilOrMultiWriteMode. Bits of words get one of two modes, and
// 16-bit words get any mode from WordBitMode to SingleWriteMode inclusive.
int DrawMode(GroupKind kind, CaseDraws& draws)
{
    switch (kind) {
    case GroupKind::BitsOfWords:
        return draws.OneIn(2) ? WordBitMode : SingleWriteMode;
    case GroupKind::Words16:
        return draws.Between(WordBitMode, SingleWriteMode);
    default:
        return CoilOrMultiWriteMode;
    }
}

// Recognised by its element type alone, so its empty name plays no part.
ElementGroup Placeholder()
{
    return ::MakeGroup("", PlaceholderElementType, CoilOrMultiWriteMode);
}

// A name in one of the forms the open's repair gives the groups it makes:
// "BIT5", "WORD4_2", "DWORD3" and the like.
std::string RepairFormName(int most, CaseDraws& draws)
{
    // For example "WORD4", or one time in three "WORD4_2".
    static const std::vector<std::string> kForms = {"BIT", "WORD", "DWORD"};
    std::string name = draws.Pick(kForms) + std::to_string(draws.Between(0, most));
    if (draws.OneIn(3))
        name += "_" + std::to_string(draws.Between(2, 3));
    return name;
}

// A table being made, each group marked with whether it is one of the
// device's own (which records name) or pads the table.
struct Listed {
    ElementGroup group;
    // False for padding and placeholders; KeepToFull only ever removes entries marked false.
    bool own = false;
};
using Listing = std::vector<Listed>;

AddressTable TableOf(const Listing& listing)
{
    AddressTable table;
    for (const Listed& listed : listing)
        table.push_back(listed.group);
    return table;
}

void InsertAnywhere(Listing& listing, Listed listed, CaseDraws& draws)
{
    // Between is inclusive, so the entry can also go after the last one.
    listing.insert(listing.begin() + draws.Between(0, static_cast<int>(listing.size())), std::move(listed));
}

void AddPlaceholders(Listing& listing, CaseDraws& draws)
{
    for (int n = draws.Between(1, 3); n > 0; --n)
        InsertAnywhere(listing, {Placeholder(), false}, draws);
}

// Pads the table to 255 groups, at any place: groups of every kind but
// `without`, each holding one to three elements of its own, 32-bit ones
// numbered with `interval` or, without one, either way; with
// `placeholders`, one in ten a placeholder.
void FillUp(Listing& listing, bool placeholders, std::optional<GroupKind> without, std::optional<int> interval,
    WordAddresses& addresses, CaseDraws& draws)
{
    // Words32 is listed twice, marked with 1 and with 2, so when no interval is given the 32-bit
    // padding alternates between the two.
    const std::array shapes = {std::pair{GroupKind::Coils, 1}, std::pair{GroupKind::BitsOfWords, 1},
        std::pair{GroupKind::Words16, 1}, std::pair{GroupKind::Words32, 1}, std::pair{GroupKind::Words32, 2}};
    // n counts steps, not groups, so a skipped kind or a placeholder moves which shape comes next.
    // The loop stops once the listing reaches 255 groups.
    for (std::size_t n = 0; listing.size() < kMaxAddressGroups; ++n) {
        // Steps 9, 19, 29 and so on add a placeholder instead of a group.
        if (placeholders && n % 10 == 9) {
            InsertAnywhere(listing, {Placeholder(), false}, draws);
            continue;
        }
        const auto [kind, either] = shapes[n % shapes.size()];
        // An empty optional never equals a kind, so when without is not given no shape is skipped.
        if (kind == without)
            continue;
        InsertAnywhere(listing,
            {MakeGroup(kind, "pad" + std::to_string(n), draws.Between(1, 3), DrawMode(kind, draws),
                 interval.value_or(either), false, "p", addresses, draws),
                false},
            draws);
    }
}

// A table holds at most 255 groups: padding groups go first.
void KeepToFull(Listing& listing, CaseDraws& draws)
{
    // Removes one random entry not marked own at a time until 255 remain; own groups are never
    // removed.
    while (listing.size() > kMaxAddressGroups) {
        std::vector<std::size_t> padding;
        for (std::size_t i = 0; i < listing.size(); ++i)
            if (!listing[i].own)
                padding.push_back(i);
        listing.erase(listing.begin() + static_cast<std::ptrdiff_t>(draws.Pick(padding)));
    }
}

// The own groups of the listing, by position.
std::vector<std::size_t> OwnPositions(const Listing& listing)
{
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (listing[i].own)
            own.push_back(i);
    return own;
}

// Applies `change` to each own group with a chance of one in two, and to
// one at least of those it takes (it returns whether it changed the group).
void ChangeSomeOwnGroups(Listing& listing, CaseDraws& draws, const std::function<bool(ElementGroup&)>& change)
{
    bool changed = false;
    std::vector<std::size_t> own = OwnPositions(listing);
    draws.Shuffle(own);
    // Until a change succeeds, every group in the shuffled order is tried; after that each one
    // gets a one-in-two chance. change returns false for groups it cannot alter, so trying goes on
    // past them.
    for (const std::size_t i : own)
        if ((!changed || draws.OneIn(2)) && change(listing[i].group))
            changed = true;
}

bool ChangeMode(ElementGroup& group, CaseDraws& draws)
{
    // Each case moves the group to a mode other than its current one. 32-bit groups are left alone
    // and reported as unchanged.
    switch (KindOf(group)) {
    case GroupKind::Coils:
        group.accessMode = draws.OneIn(2) ? WordBitMode : SingleWriteMode;
        return true;
    case GroupKind::BitsOfWords:
        group.accessMode = draws.OneIn(3) ? CoilOrMultiWriteMode
            : group.accessMode == WordBitMode ? SingleWriteMode
                                              : WordBitMode;
        return true;
    case GroupKind::Words16:
        // If modes are numbered 0 to 2, adding 1 or 2 modulo 3 always lands on one of the other
        // two.
        group.accessMode = (group.accessMode + draws.Between(1, 2)) % 3;
        return true;
    default:
        return false;
    }
}

bool ChangeName(ElementGroup& group, const Listing& listing, CaseDraws& draws)
{
    // A fresh "N" name, a name in the repair's form, the name of any listed group (perhaps its
    // own, perhaps making a duplicate), or no name. The change is always reported, even when the
    // name ends up the same.
    switch (draws.Between(0, 3)) {
    case 0:
        group.name = "N" + std::to_string(draws.Between(0, 99));
        break;
    case 1:
        // The size plus 2 lets the number point past the table's groups.
        group.name = RepairFormName(static_cast<int>(listing.size()) + 2, draws);
        break;
    case 2:
        group.name = draws.Pick(listing).group.name;
        break;
    default:
        group.name.clear();
        break;
    }
    return true;
}

void DropGroups(Listing& listing, CaseDraws& draws)
{
    // One time in eight, every own group goes.
    if (draws.OneIn(8)) {
        std::erase_if(listing, [](const Listed& listed) { return listed.own; });
        return;
    }
    std::vector<std::size_t> own = OwnPositions(listing);
    const int keepOneIn = draws.Between(2, 4);
    std::vector<bool> drop(listing.size(), false);
    drop[draws.Pick(own)] = true;
    for (const std::size_t i : own)
        drop[i] = drop[i] || !draws.OneIn(keepOneIn);
    Listing kept;
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (!drop[i] || !listing[i].own)
            kept.push_back(listing[i]);
    listing = std::move(kept);
}

void Reorder(Listing& listing, CaseDraws& draws)
{
    const Listing before = listing;
    draws.Shuffle(listing);
    const auto same = [](const Listed& a, const Listed& b) { return a.group == b.group; };
    // If the shuffle leaves the order as it was, the first two entries swap, so that OtherOrder
    // does move something.
    if (listing.size() > 1 && std::equal(listing.begin(), listing.end(), before.begin(), same))
        std::swap(listing[0], listing[1]);
}

// Whether every kind of record finds a group of its kind in the table that
// a name finds, or the table has room for the group an open adds: a full
// table without placeholders may have neither.
bool HoldsEveryKind(const AddressTable& table)
{
    // A table under 255 groups, or one holding a placeholder, has room for a group that an open
    // adds.
    if (table.size() < kMaxAddressGroups || std::any_of(table.begin(), table.end(), IsPlaceholder))
        return true;
    for (const GroupKind kind : kKinds) {
        bool held = false;
        for (std::size_t g = 0; g < table.size() && !held; ++g)
            held = !IsPlaceholder(table[g]) && KindOf(table[g]) == kind && Findable(table, g);
        if (!held)
            return false;
    }
    return true;
}

// The home PC's own groups: one of every kind and up to three more, apart
// in their addresses; 32-bit ones numbered with `interval`, or with
// MixedIntervals each its own way, and then with both where there are two.
Listing OwnGroups(unsigned shape, int interval, WordAddresses& addresses, CaseDraws& draws)
{
    std::vector<GroupKind> kinds(kKinds.begin(), kKinds.end());
    // One of each kind, plus zero to three extra groups of random kinds.
    for (int extra = draws.Between(0, 3); extra > 0; --extra)
        kinds.push_back(kKinds[static_cast<std::size_t>(draws.Between(0, 3))]);
    // MixedIntervals ensures at least two 32-bit groups, so two intervals can both occur.
    if (shape & MixedIntervals)
        kinds.push_back(GroupKind::Words32);
    draws.Shuffle(kinds);
    Listing listing;
    std::vector<std::string> names;
    for (std::size_t g = 0; g < kinds.size(); ++g) {
        const bool repairForms = (shape & OtherNames) && draws.OneIn(2);
        std::string name = repairForms ? RepairFormName(8, draws) : "G" + std::to_string(g);
        // A repair-form name that is already taken falls back to "G<g>", which is unique because g
        // is and the repair forms never start with "G".
        if (std::find(names.begin(), names.end(), name) != names.end())
            name = "G" + std::to_string(g);
        names.push_back(name);
        // Own groups hold 4 to 14 elements.
        listing.push_back({MakeGroup(kinds[g], name, draws.Between(4, 14), DrawMode(kinds[g], draws), interval,
                               repairForms, "e", addresses, draws),
            true});
    }
    if (shape & MixedIntervals) {
        int nth = 0;
        for (Listed& listed : listing) {
            if (listed.group.elementType != Word32ElementType)
                continue;
            const int own = nth++;
            // The first 32-bit group keeps the case's interval, the second takes the other one (3
            // - interval), and later ones take either. For example, interval 2 gives 2 and then 1.
            const int groupInterval = own == 0 ? interval : own == 1 ? 3 - interval : draws.Between(1, 2);
            // Rebuilt on fresh words from the same WordAddresses, so the span for the new interval
            // overlaps no other group.
            listed.group = MakeGroup(GroupKind::Words32, listed.group.name,
                static_cast<int>(listed.group.elements.size()), CoilOrMultiWriteMode, groupInterval, false, "e",
                addresses, draws);
        }
    }
    return listing;
}

struct Shapes {
    unsigned home = 0;
    unsigned away = 0;
};

Shapes DrawShapes(CaseFamily family, CaseDraws& draws)
{
    // Sets each option with a chance of one in two, so it can return 0.
    const auto any = [&](std::initializer_list<unsigned> options) {
        unsigned chosen = 0;
        for (const unsigned option : options)
            if (draws.OneIn(2))
                chosen |= option;
        return chosen;
    };
    switch (family) {
    case CaseFamily::OrdersSubsetsAndNames: {
        unsigned away = any({OtherOrder, GroupsMissing, OtherNames, Placeholders});
        // With nothing drawn, OtherOrder is used so that the away table has at least one
        // difference.
        if (away == 0)
            away = OtherOrder;
        return {(draws.OneIn(4) ? Placeholders : 0u) | (draws.OneIn(3) ? OtherNames : 0u), away};
    }
    case CaseFamily::ModesAndIntervals: {
        // Modes, intervals or both always change; order and missing groups can come on top.
        const unsigned changes[] = {OtherModes, OtherIntervals, OtherModes | OtherIntervals};
        return {draws.OneIn(4) ? OtherNames : 0u,
            changes[draws.Between(0, 2)] | any({OtherOrder}) | (draws.OneIn(4) ? GroupsMissing : 0u)};
    }
    case CaseFamily::FullTables: {
        const int which = draws.Between(0, 2); // home, away or both full
        // which 0 or 2 makes home full, and 1 or 2 makes away full.
        const unsigned home = (which != 1 ? FullTable : 0u) | any({Placeholders});
        unsigned away = any({OtherOrder, GroupsMissing, OtherNames, OtherModes, OtherIntervals, Placeholders});
        if (which != 0)
            away |= FullTable;
        return {home, away};
    }
    case CaseFamily::WritersAndIntervals: {
        unsigned away = any({OtherOrder, GroupsMissing, OtherIntervals, Placeholders, FullTable});
        if (away == 0)
            away = OtherIntervals;
        // Home always has MixedIntervals here, so its 32-bit groups differ in interval.
        return {MixedIntervals | any({Placeholders, FullTable}), away};
    }
    case CaseFamily::EverythingAtOnce:
        break;
    }
    unsigned away = 0;
    // Draws again until at least two differences are set.
    while (std::popcount(away) < 2)
        away |= any({OtherOrder, GroupsMissing, OtherNames, OtherModes, OtherIntervals, Placeholders, FullTable});
    return {any({OtherNames, Placeholders, FullTable}), away};
}

} // namespace

AddressTable AsFileReadsBack(const AddressTable& table)
{
    AddressTable read;
    // A case holds only what the file keeps; a table that fails to parse becomes empty.
    const bool parsed = ParseAddressTable(FormatAddressTable({"ModBus Slave.dll", 0, 30, 0}, kDevice, table), read);
    return parsed ? read : AddressTable{};
}

CarriedCase MakeCarriedCase(int number, CaseFamily family)
{
    // The seed depends only on number and family, so a failing case can be rebuilt from those two;
    // the product wraps modulo 2^32.
    CaseDraws draws(static_cast<std::uint32_t>(number) * 2654435761u + static_cast<std::uint32_t>(family));
    CarriedCase made;
    made.number = number;
    // Draws follow a fixed order, so moving or adding one changes every later draw and every
    // case's tables.
    const Shapes shapes = DrawShapes(family, draws);
    made.homeShape = shapes.home;
    made.awayDifferences = shapes.away;
    made.homeWritable = draws.OneIn(2);
    made.awayWritable = draws.OneIn(2);
    const int interval = draws.Between(1, 2);

    WordAddresses addresses;
    Listing home = OwnGroups(shapes.home, interval, addresses, draws);
    // Names are taken before any padding is added or any shuffle is done, so the list holds only
    // the device's own groups.
    for (const Listed& listed : home)
        made.ownGroups.push_back(listed.group.name);
    if (shapes.home & Placeholders)
        AddPlaceholders(home, draws);
    if (shapes.home & FullTable)
        FillUp(home, shapes.home & Placeholders, std::nullopt,
            (shapes.home & MixedIntervals) ? std::nullopt : std::optional(interval), addresses, draws);
    draws.Shuffle(home);

    // A copy with the own marks, so later steps know which groups are the device's and which pad.
    Listing away = home;
    const unsigned differences = shapes.away;
    if (differences & OtherModes)
        ChangeSomeOwnGroups(away, draws, [&](ElementGroup& group) { return ChangeMode(group, draws); });
    if (differences & OtherIntervals)
        ChangeSomeOwnGroups(away, draws, [&](ElementGroup& group) {
            if (group.elementType != Word32ElementType)
                return false;
            // 3 - interval swaps 1 and 2.
            group.interval32 = 3 - group.interval32;
            return true;
        });
    if (differences & OtherNames)
        ChangeSomeOwnGroups(away, draws, [&](ElementGroup& group) { return ChangeName(group, away, draws); });
    // A full table without placeholders that lacks a kind of group: every
    // group of that kind goes, and no padding group that fills up is of it.
    std::optional<GroupKind> lacking;
    if ((differences & FullTable) && !(differences & Placeholders) && draws.OneIn(4))
        lacking = kKinds[static_cast<std::size_t>(draws.Between(0, 3))];
    // Placeholders stay; only real groups of the lacking kind are erased.
    if (lacking)
        std::erase_if(away, [&](const Listed& listed) {
            return !IsPlaceholder(listed.group) && KindOf(listed.group) == *lacking;
        });
    if (differences & GroupsMissing)
        DropGroups(away, draws);
    if (differences & OtherOrder)
        Reorder(away, draws);
    if (differences & Placeholders)
        AddPlaceholders(away, draws);
    if (differences & FullTable)
        FillUp(away, differences & Placeholders, lacking, std::nullopt, addresses, draws);
    // Trims any overflow, such as placeholders added to a home table that was already full.
    KeepToFull(away, draws);

    made.home = AsFileReadsBack(TableOf(home));
    made.away = AsFileReadsBack(TableOf(away));
    // Worked out on the parsed table, which is what an open sees.
    made.awayHoldsEveryKind = HoldsEveryKind(made.away);
    // Only mixed-interval homes choose where the stored interval comes from.
    if (shapes.home & MixedIntervals)
        made.stored = draws.OneIn(2) ? StoredInterval::OfTheRecords : StoredInterval::OfTheTable;
    return made;
}

namespace {

std::string GroupKindText(const ElementGroup& group)
{
    if (IsPlaceholder(group))
        return "placeholder";
    switch (KindOf(group)) {
    case GroupKind::Coils:
        return "coils";
    case GroupKind::BitsOfWords:
        return "bits of words, mode " + std::to_string(group.accessMode);
    case GroupKind::Words16:
        return "16-bit, mode " + std::to_string(group.accessMode);
    default:
        return "32-bit, interval " + std::to_string(group.interval32);
    }
}

std::string ElementText(const DeviceElement& element)
{
    std::ostringstream text;
    text << element.name << "=" << element.wordAddress;
    // Bit 0 is not printed, so a coil and bit 0 of a word look alike.
    if (element.bit != 0)
        text << "." << element.bit;
    return text.str();
}

bool Pads(const ElementGroup& group)
{
    // Names starting with "pad" come from FillUp, but ChangeName can copy one onto an own group,
    // which then counts here too.
    return IsPlaceholder(group) || group.name.starts_with("pad");
}

} // namespace

std::string DescribeGroup(const ElementGroup& group)
{
    std::ostringstream text;
    text << "\"" << group.name << "\" " << GroupKindText(group);
    // Prints only the first and last elements, with " .. " when others lie between and the count
    // in brackets, for example "e0=2 .. e4=6 (5)".
    if (!group.elements.empty())
        text << ": " << ElementText(group.elements.front());
    if (group.elements.size() > 2)
        text << " .. ";
    if (group.elements.size() > 1)
        text << ElementText(group.elements.back());
    text << " (" << group.elements.size() << ")";
    return text.str();
}

std::string DescribeTable(const AddressTable& table)
{
    std::ostringstream text;
    for (std::size_t g = 0; g < table.size();) {
        // A run of padding and placeholders shows as one line with its index range and counts, for
        // example "4-9: 5 padding, 1 placeholders".
        if (Pads(table[g])) {
            std::size_t end = g;
            int placeholders = 0;
            for (; end < table.size() && Pads(table[end]); ++end)
                placeholders += IsPlaceholder(table[end]) ? 1 : 0;
            // Only a run longer than one entry shows a range; a single entry shows its index
            // alone.
            text << "    " << g << (end - g > 1 ? "-" + std::to_string(end - 1) : "") << ": "
                 << end - g - static_cast<std::size_t>(placeholders) << " padding, " << placeholders
                 << " placeholders\n";
            g = end;
            continue;
        }
        text << "    " << g << " " << DescribeGroup(table[g]) << "\n";
        ++g;
    }
    return text.str();
}

std::string DescribeDifferences(unsigned differences)
{
    static const std::vector<std::pair<unsigned, const char*>> kNames = {{OtherOrder, "order"},
        {GroupsMissing, "groups missing"}, {OtherNames, "names"}, {OtherModes, "modes"},
        {OtherIntervals, "intervals"}, {Placeholders, "placeholders"}, {FullTable, "full"},
        {MixedIntervals, "mixed intervals"}};
    std::string text;
    for (const auto& [difference, name] : kNames)
        if (differences & difference)
            text += (text.empty() ? "" : ", ") + std::string(name);
    // With no flags set, the text is "none".
    return text.empty() ? "none" : text;
}
