#include "model/projectfile/AlarmPositions.h"

#include "model/AddressRepair.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/SectionAddress.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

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

bool HasItsAlarmsAfterItsStart(const ElementGroup& group, const AlarmRun& run)
{
    const std::optional<std::size_t> start = IndexOf(group, run.At(0));
    return start && *start + static_cast<std::size_t>(run.alarms) <= group.elements.size();
}

void EnterSpan(CVX50TextDoc& doc, ElementGroup& group, const Span& span)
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
        held.push_back(IndexOf(group, position));
    const bool complete = std::all_of(held.begin(), held.end(), [](const auto& index) { return index.has_value(); });
    if (complete && std::all_of(span.runs.begin(), span.runs.end(),
                        [&](const AlarmRun* run) { return HasItsAlarmsAfterItsStart(group, *run); }))
        return;

    std::vector<DeviceElement> ordered;
    std::set<std::size_t> taken;
    std::size_t place = group.elements.size();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (held[i]) {
            taken.insert(*held[i]);
            place = std::min(place, *held[i]);
            ordered.push_back(group.elements[*held[i]]);
        } else {
            ordered.push_back({UniqueElementName(group, NameOf(positions[i], span.bitsOfWords)), positions[i].word,
                positions[i].bit});
        }
    }
    std::vector<DeviceElement> elements;
    for (std::size_t i = 0; i <= group.elements.size(); ++i) {
        if (i == place)
            elements.insert(elements.end(), ordered.begin(), ordered.end());
        if (i < group.elements.size() && !taken.count(i))
            elements.push_back(group.elements[i]);
    }
    if (elements != group.elements) {
        group.elements = std::move(elements);
        doc.TableExtended = 1;
    }
}

} // namespace

AlarmPosition AlarmRun::At(int k) const
{
    return PositionOfKey(KeyOf(start, bitsOfWords) + k, bitsOfWords);
}

std::optional<std::size_t> IndexOf(const ElementGroup& group, AlarmPosition position)
{
    for (std::size_t i = 0; i < group.elements.size(); ++i)
        if (group.elements[i].wordAddress == position.word && group.elements[i].bit == position.bit)
            return i;
    return std::nullopt;
}

int EnterAlarmGroup(CVX50TextDoc& doc, int g, const AlarmRun& run)
{
    const AddressTable& table = doc.AddressTable;
    const bool real = static_cast<std::size_t>(g) < table.size()
        && table[static_cast<std::size_t>(g)].elementType != PlaceholderElementType;
    if (!real) {
        RepairAddress(doc, SectionRepairPlan(g, run.start.word, run.start.bit, GeneratedGroupName("BIT%d", g),
                               BitElementType, run.bitsOfWords ? WordBitMode : CoilOrMultiWriteMode,
                               doc.Register32Interval, NameOf(run.start, run.bitsOfWords)));
        return g;
    }
    const bool sameKind = IsWordBitMode(table[static_cast<std::size_t>(g)].accessMode) == run.bitsOfWords;
    if (sameKind || (run.alarms == 1 && run.start.bit == 0))
        return g;
    return BitGroupIndex(doc, run.bitsOfWords ? BitGroupKind::BitsOfWords : BitGroupKind::Coils).value_or(g);
}

void EnterAlarmPositions(CVX50TextDoc& doc, int g, const std::vector<AlarmRun>& runs)
{
    for (const Span& span : SpansOf(runs))
        EnterSpan(doc, doc.AddressTable[static_cast<std::size_t>(g)], span);
}
