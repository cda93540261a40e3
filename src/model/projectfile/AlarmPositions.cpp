#include "model/projectfile/AlarmPositions.h"

#include "model/AddressRepair.h"
#include "model/CVX50TextDoc.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>

namespace {

// A position's place in the order of its kind: bit after bit, or coil after
// coil.
int KeyOf(AlarmPosition position, bool bitsOfWords)
{
    return bitsOfWords ? position.word * 16 + position.bit : position.word;
}

AlarmPosition PositionOfKey(int key, bool bitsOfWords)
{
    return bitsOfWords ? AlarmPosition{key / 16, key % 16} : AlarmPosition{key, 0};
}

// An element's word and bit as one key.
std::uint64_t KeyOfElement(int word, int bit)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(word)) << 32 | static_cast<std::uint32_t>(bit);
}

std::string NameOf(AlarmPosition position, bool bitsOfWords)
{
    return bitsOfWords ? GeneratedElementName("B%x-%x", position.word, position.bit)
                       : GeneratedElementName("B%x", position.word);
}

// The positions of runs of one kind that overlap, from the first to the last.
struct Span {
    bool bitsOfWords = false;
    int first = 0;
    int last = 0;
    std::vector<const AlarmRun*> runs;
};

std::vector<Span> SpansOf(const std::vector<AlarmRun>& runs)
{
    std::vector<Span> spans;
    for (const AlarmRun& run : runs)
        if (run.alarms > 0) {
            const int first = KeyOf(run.start, run.bitsOfWords);
            spans.push_back({run.bitsOfWords, first, first + run.alarms - 1, {&run}});
        }
    std::sort(spans.begin(), spans.end(),
        [](const Span& a, const Span& b) { return std::tie(a.bitsOfWords, a.first) < std::tie(b.bitsOfWords, b.first); });
    std::vector<Span> merged;
    for (Span& span : spans) {
        if (!merged.empty() && merged.back().bitsOfWords == span.bitsOfWords && span.first <= merged.back().last) {
            merged.back().last = std::max(merged.back().last, span.last);
            merged.back().runs.push_back(span.runs.front());
        } else {
            merged.push_back(std::move(span));
        }
    }
    return merged;
}

// What entering the spans of a group keeps up to date across them, so that
// each alarm's lookups cost the same however many elements the group holds.
struct EnteredGroup {
    ElementGroup& group;
    ElementPositions positions;
    // The names that elements of the group bear, gathered when the first
    // element is to be named.
    std::optional<std::unordered_set<std::string>> names;

    // A name for a new element at `position` that no element bears, from now
    // on borne.
    std::string NewName(AlarmPosition position, bool bitsOfWords)
    {
        if (!names) {
            names.emplace();
            for (const DeviceElement& element : group.elements)
                names->insert(element.name);
        }
        std::string name = FirstFreeName(NameOf(position, bitsOfWords),
            [&](const std::string& candidate) { return names->count(candidate) != 0; });
        names->insert(name);
        return name;
    }
};

bool HasItsAlarmsAfterItsStart(const EnteredGroup& entered, const AlarmRun& run)
{
    const std::optional<std::size_t> start = entered.positions.NamedIndexOf(run.At(0));
    return start && *start + static_cast<std::size_t>(run.alarms) <= entered.group.elements.size();
}


void EnterSpan(CVX50TextDoc& doc, EnteredGroup& entered, const Span& span)
{
    std::vector<AlarmPosition> positions;
    for (int key = span.first; key <= span.last; ++key) {
        const AlarmPosition position = PositionOfKey(key, span.bitsOfWords);
        if (position.word > kHighestWordAddress)
            break;
        positions.push_back(position);
    }
    std::vector<std::optional<std::size_t>> held;
    for (const AlarmPosition& position : positions)
        held.push_back(entered.positions.IndexOf(position));
    // A run starts at an element with a name: the file stores a segment by
    // its start element's name.
    for (const AlarmRun* run : span.runs) {
        const auto at = static_cast<std::size_t>(KeyOf(run->start, span.bitsOfWords) - span.first);
        if (at < held.size())
            held[at] = entered.positions.NamedIndexOf(run->start);
    }
    const bool complete = std::all_of(held.begin(), held.end(), [](const auto& index) { return index.has_value(); });
    if (complete && std::all_of(span.runs.begin(), span.runs.end(),
                        [&](const AlarmRun* run) { return HasItsAlarmsAfterItsStart(entered, *run); }))
        return;

    // The positions go in order where the first of those the group holds
    // lies, or at its end; the elements from there on that are not among
    // them follow in the order they had. The group changes unless it held
    // every position in order there already.
    std::vector<DeviceElement>& elements = entered.group.elements;
    std::size_t place = elements.size();
    for (const auto& index : held)
        if (index)
            place = std::min(place, *index);
    bool changed = false;
    std::vector<bool> taken(elements.size() - place);
    std::vector<DeviceElement> ordered;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (held[i]) {
            taken[*held[i] - place] = true;
            changed = changed || *held[i] != place + i;
            ordered.push_back(elements[*held[i]]);
        } else {
            ordered.push_back({entered.NewName(positions[i], span.bitsOfWords), positions[i].word, positions[i].bit});
            changed = true;
        }
    }
    if (!changed)
        return;
    std::vector<DeviceElement> rest;
    for (std::size_t i = place; i < elements.size(); ++i)
        if (!taken[i - place])
            rest.push_back(std::move(elements[i]));
    elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(place), elements.end());
    elements.insert(elements.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));
    elements.insert(elements.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    entered.positions.Update(entered.group, place);
    doc.TableExtended = 1;
}

} // namespace

AlarmPosition AlarmRun::At(int k) const
{
    return PositionOfKey(KeyOf(start, bitsOfWords) + k, bitsOfWords);
}

ElementPositions::ElementPositions(const ElementGroup& group)
{
    Update(group, 0);
}

std::optional<std::size_t> ElementPositions::IndexOf(AlarmPosition position) const
{
    const auto found = m_held.find(KeyOfElement(position.word, position.bit));
    if (found == m_held.end())
        return std::nullopt;
    return found->second.firstNamed.value_or(found->second.first);
}

std::optional<std::size_t> ElementPositions::NamedIndexOf(AlarmPosition position) const
{
    const auto found = m_held.find(KeyOfElement(position.word, position.bit));
    if (found == m_held.end())
        return std::nullopt;
    return found->second.firstNamed;
}

void ElementPositions::Update(const ElementGroup& group, std::size_t from)
{
    // Backwards, so that the first element of a position from `from` on is
    // the one that stays; a position whose first element lies before `from`
    // keeps it.
    for (std::size_t i = group.elements.size(); i-- > from;) {
        const DeviceElement& element = group.elements[i];
        const bool named = IsNamed(element);
        const auto [held, added] = m_held.try_emplace(
            KeyOfElement(element.wordAddress, element.bit), Held{i, named ? std::optional(i) : std::nullopt});
        if (added)
            continue;
        if (held->second.first >= from)
            held->second.first = i;
        if (named && (!held->second.firstNamed || *held->second.firstNamed >= from))
            held->second.firstNamed = i;
    }
}

ElementPositions EnterAlarmPositions(CVX50TextDoc& doc, int g, const std::vector<AlarmRun>& runs)
{
    ElementGroup& group = doc.AddressTable[static_cast<std::size_t>(g)];
    EnteredGroup entered{group, ElementPositions(group), std::nullopt};
    for (const Span& span : SpansOf(runs))
        EnterSpan(doc, entered, span);
    return std::move(entered.positions);
}
