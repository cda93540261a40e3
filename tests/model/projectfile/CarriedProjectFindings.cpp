/*
 * Collects which carried-project rules the cases of one family break, and builds the texts that
 * explain each failure. A case is framed by BeginCase, any number of Note calls, then EndCase,
 * which folds the case's first note for each rule into that rule's record: every breaking case
 * number and the few smallest examples by size. Report, called once after all cases, raises one
 * gtest failure per broken rule. RecordChanges, GroupingChanges and FileChanges compare two opened
 * documents or two device files, and describe records through DeviceView, the address as the
 * device would see it.
 */
#include "CarriedProjectFindings.h"

#include "CarriedProjectCases.h"
#include "devices/AddressTableFile.h"
#include "support/StoredAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

// Three cases per rule are told in full, forty case numbers are listed before an ellipsis, and six
// differing records are told per comparison.
constexpr std::size_t kExamples = 3;
constexpr std::size_t kCasesListed = 40;
constexpr int kRecordsListed = 6;

const char* RuleText(CarriedRule rule)
{
    // The texts are indexed by CarriedRule, so their order must follow the enum's; a rule added
    // there needs its text at the same place.
    static const std::array<const char*, RuleCount> kTexts = {"the project opens",
        "rule 1: at home the project opens to its own bytes and the device file stays",
        "rule 2: the image tells the device what home's image tells it",
        "rule 3: a device file changes at the project's first open on a PC at most",
        "rule 4: the second save equals the first"};
    return kTexts[static_cast<std::size_t>(rule)];
}

// What the device is told of a record's address: the kind of its group,
// the word and the bit, and the 32-bit interval.
std::string DeviceView(const AddressTable& table, const RecordBinding& binding)
{
    // A negative group index marks a record that no group holds.
    if (binding.groupIndex < 0)
        return "unbound";
    const ElementGroup& group = table[static_cast<std::size_t>(binding.groupIndex)];
    // The element is found by its name within the bound group, so the view reflects the group's
    // current words and bits.
    const auto element = std::find_if(group.elements.begin(), group.elements.end(),
        [&](const DeviceElement& e) { return e.name == binding.element; });
    if (element == group.elements.end())
        return "no element in its group";
    const std::string word = std::to_string(element->wordAddress);
    switch (group.elementType) {
    case Word16ElementType:
        return "16-bit word " + word;
    case Word32ElementType:
        return "32-bit word " + word + " (interval " + std::to_string(group.interval32) + ")";
    case BitElementType:
        // Only in a word.bit mode does the bit matter; in any other mode the element is a coil and
        // its word alone addresses it.
        return IsWordBitMode(group.accessMode) ? "bit " + std::to_string(element->bit) + " of word " + word
                                               : "coil " + word;
    default:
        return "a placeholder";
    }
}

std::string BindingText(const AddressTable& table, const RecordBinding& binding)
{
    return "group " + std::to_string(binding.groupIndex) + " \"" + binding.group + "\" element \"" + binding.element
        + "\" (" + DeviceView(table, binding) + ")";
}

AddressTable TableOfFile(const std::string& file)
{
    AddressTable table;
    ParseAddressTable(file, table);
    return table;
}

} // namespace

void CarriedFindings::BeginCase(int number, std::size_t size, std::string header)
{
    m_number = number;
    m_size = size;
    m_header = std::move(header);
    // Only the current case's notes are cleared; m_cases and m_broken accumulate over the whole
    // family.
    m_case = {};
}

void CarriedFindings::Note(CarriedRule rule, const std::string& text)
{
    // A later note for the same rule in the same case is dropped, so the earliest visit that broke
    // it is the one told.
    std::optional<std::string>& noted = m_case[static_cast<std::size_t>(rule)];
    if (!noted)
        noted = text;
}

void CarriedFindings::EndCase()
{
    ++m_cases;
    for (std::size_t rule = 0; rule < RuleCount; ++rule) {
        if (!m_case[rule])
            continue;
        Broken& broken = m_broken[rule];
        broken.cases.push_back(m_number);
        // Keeps the smallest examples: for example, held sizes 10, 20, 30 plus a new 15 sort to
        // 10, 15, 20, 30 and 30 is dropped. The stable sort leaves an equal-sized newcomer behind
        // earlier cases, so it is the one dropped.
        broken.examples.push_back({m_size, m_header + *m_case[rule]});
        std::stable_sort(broken.examples.begin(), broken.examples.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        if (broken.examples.size() > kExamples)
            broken.examples.pop_back();
    }
}

void CarriedFindings::Report(const char* family) const
{
    for (std::size_t rule = 0; rule < RuleCount; ++rule) {
        const Broken& broken = m_broken[rule];
        if (broken.cases.empty())
            continue;
        std::ostringstream text;
        text << family << ": " << RuleText(static_cast<CarriedRule>(rule)) << " fails in " << broken.cases.size()
             << " of " << m_cases << " cases:";
        for (std::size_t n = 0; n < broken.cases.size() && n < kCasesListed; ++n)
            text << " " << broken.cases[n];
        text << (broken.cases.size() > kCasesListed ? " ..." : "") << "\nThe smallest:\n";
        for (const auto& [size, example] : broken.examples)
            text << example << "\n";
        // ADD_FAILURE does not stop the test, so every broken rule is reported.
        ADD_FAILURE() << text.str();
    }
}

std::string RecordChanges(const CVX50TextDoc& from, const CVX50TextDoc& to, bool toldOtherwiseOnly)
{
    const std::vector<RecordBinding> before = RecordBindingsOf(from);
    const std::vector<RecordBinding> after = RecordBindingsOf(to);
    // With different record counts, pairing records by index would compare unrelated records, so
    // only the counts are told.
    if (before.size() != after.size())
        return "  " + std::to_string(after.size()) + " records where there were " + std::to_string(before.size())
            + "\n";
    std::ostringstream text;
    int shown = 0;
    for (std::size_t r = 0; r < before.size(); ++r) {
        // Comparing DeviceView texts means a record moved to another group with the same kind,
        // word, bit and interval counts as unchanged.
        const bool differs = toldOtherwiseOnly
            ? DeviceView(from.AddressTable, before[r]) != DeviceView(to.AddressTable, after[r])
            : before[r] != after[r];
        // shown keeps counting past the listed lines; for example, nine differing records give six
        // lines and then "and 3 more records".
        if (differs && shown++ < kRecordsListed)
            text << "  " << before[r].record << ": " << BindingText(from.AddressTable, before[r]) << " -> "
                 << BindingText(to.AddressTable, after[r]) << "\n";
    }
    if (shown > kRecordsListed)
        text << "  and " << shown - kRecordsListed << " more records\n";
    return text.str();
}

std::string GroupingChanges(const CVX50TextDoc& from, const CVX50TextDoc& to)
{
    const std::vector<RecordBinding> before = RecordBindingsOf(from);
    const std::vector<RecordBinding> after = RecordBindingsOf(to);
    if (before.size() != after.size())
        return {};
    // Unbound records fall under key -1, which name prints as "none".
    std::map<int, std::set<int>> went;  // each group of `from` to the groups of `to` its records are in
    std::map<int, std::set<int>> came;  // and back
    for (std::size_t r = 0; r < before.size(); ++r) {
        went[before[r].groupIndex].insert(after[r].groupIndex);
        came[after[r].groupIndex].insert(before[r].groupIndex);
    }
    const auto name = [](const CVX50TextDoc& doc, int index) {
        if (index < 0)
            return std::string("none");
        return std::to_string(index) + " \"" + doc.AddressTable[static_cast<std::size_t>(index)].name + "\"";
    };
    std::ostringstream text;
    const auto tell = [&](const std::map<int, std::set<int>>& spread, const CVX50TextDoc& one,
                          const CVX50TextDoc& other, const char* head, const char* tail) {
        for (const auto& [group, others] : spread) {
            // A group whose records all landed in one group is not told.
            if (others.size() < 2)
                continue;
            text << "  " << head << name(one, group) << tail;
            for (const int g : others)
                text << " " << name(other, g);
            text << "\n";
        }
    };
    tell(went, from, to, "the records of group ", " went into groups");
    tell(came, to, from, "group ", " took the records of groups");
    return text.str();
}

std::string FileChanges(const std::string& before, const std::string& after)
{
    const AddressTable was = TableOfFile(before);
    const AddressTable is = TableOfFile(after);
    std::ostringstream text;
    // Walks the new table by index: a group beyond the old table's end, or renamed or of another
    // kind, is told whole; otherwise only elements the old group lacks are told. Groups or
    // elements present only in `before` are not told.
    for (std::size_t g = 0; g < is.size(); ++g) {
        if (g >= was.size() || was[g].name != is[g].name || was[g].elementType != is[g].elementType) {
            text << "  group " << g << " now " << DescribeGroup(is[g]) << "\n";
            continue;
        }
        for (const DeviceElement& element : is[g].elements)
            if (std::find(was[g].elements.begin(), was[g].elements.end(), element) == was[g].elements.end())
                text << "  group " << g << " \"" << is[g].name << "\" gains " << element.name << "="
                     << element.wordAddress << "." << element.bit << "\n";
    }
    // An empty text means these checks found nothing although the caller saw the files differ, so
    // the rewrite itself is named.
    return text.str().empty() ? "  (the same groups, written again)\n" : text.str();
}
