#include "model/AlarmBlocks.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "model/StoredAddressReading.h"
#include "base/ShortText.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

void WriteSegment(ByteWriter& out, const AlarmSegment& segment, const AddressTable& table)
{
    const std::string& firstElement = segment.Entries.empty() ? std::string() : segment.Entries.front().ElementName;
    const KeptAddressCode* kept = KeptCodeOf(segment.GroupName, firstElement, segment.KeptAddress);
    if (kept) {
        out.U16Le(kept->wordAddress);
    } else if (firstElement.empty()) {
        out.U8(0xFF);
        out.U8(0x00);
    } else {
        WriteSectionWord(out, table, segment.GroupName, firstElement);
    }
    out.U8(static_cast<std::uint8_t>(segment.Entries.size()));
    out.U8(static_cast<std::uint8_t>(SectionNumber(segment.Station)));
    out.U8(static_cast<std::uint8_t>(SectionNumber(segment.Port)));
    out.U8(static_cast<std::uint8_t>(GetElementGroupMode(table, segment.GroupName)));
    if (kept) {
        out.U8(kept->groupIndex);
        out.U8(kept->bitCode);
    } else {
        out.U8(firstElement.empty() ? 0xFF : SectionGroupIndex(table, segment.GroupName));
        out.U8(SectionBitCode(table, segment.GroupName, firstElement));
    }
    for (int k = 0; k < segment.AlarmCount(); ++k)
        WriteShortText(out, GbkPrefix(segment.Entries[static_cast<std::size_t>(k)].Text, AlarmEntry::kMaxTextBytes));
}

// A segment read from the file: its rows take their element names once the
// file's addresses are bound.
struct ReadSegment {
    AlarmSegment segment;
    // The segment's alarms lie in its group from its start element on: where
    // it has alarms and a group. A segment without alarms shows the table's
    // first bit group; alarms stored without a group (a panel read whose
    // table lacked their bits) stay without elements: the first bit group's
    // watch other bits.
    bool positioned = false;
    bool firstBitGroup = false;
    AddressBinding start; // where its start element was bound
    KeptAddressCode stored; // its start address as the file stores it
};

// Reads segment `index` of the section; its start element is bound with the
// file's addresses.
ReadSegment ReadOneSegment(ByteReader& in, CVX50TextDoc& doc, std::shared_ptr<std::vector<ReadSegment>> read,
    std::size_t index)
{
    const int startWord = in.U16Le();
    const int rows = in.U8();
    const int station = in.U8();
    const int port = in.U8();
    in.U8(); // group mode: the group itself tells
    const int g = in.U8();
    const int bitCode = in.U8();

    ReadSegment segment;
    const int alarms = rows - 1; // the last row is the typing row
    segment.firstBitGroup = alarms <= 0;
    if (g != NoGroupIndex && alarms > 0) {
        segment.positioned = true;
        segment.stored = StoredCode(g, startWord, bitCode);
        const bool bitsOfWords = bitCode >= 0x80;
        AddressRepairPlan plan = SectionRepairPlan(g, startWord, bitsOfWords ? bitCode - 0x80 : 0, "BIT%d",
            BitElementType, bitsOfWords ? WordBitMode : CoilOrMultiWriteMode, doc.Register32Interval,
            bitsOfWords ? "B%x-%x" : "B%x");
        plan.alarms = alarms;
        BindStoredAddress(doc, plan, RepairWhen::Always,
            [read = std::move(read), index](CVX50TextDoc&, AddressBinding bound) { (*read)[index].start = std::move(bound); });
    }
    for (int m = 1; m < rows; ++m) {
        AlarmEntry entry;
        entry.Text = ReadShortText(in);
        segment.segment.Entries.push_back(std::move(entry));
    }
    segment.segment.Station = std::to_string(station);
    segment.segment.Port = std::to_string(port);
    segment.segment.Number = 1;
    segment.segment.Entries.push_back({});
    return segment;
}

// The segment's group, start index and the element names of its alarm rows.
void NameRows(const AddressTable& table, ReadSegment& r)
{
    AlarmSegment& segment = r.segment;
    int groupIndex = r.positioned ? r.start.group : -1;
    const std::size_t startIndex = r.positioned && groupIndex >= 0 ? r.start.element : 0;
    if (r.firstBitGroup) {
        const auto firstBitGroup = std::find_if(table.begin(), table.end(),
            [](const ElementGroup& e) { return e.elementType == BitElementType; });
        if (firstBitGroup != table.end())
            groupIndex = static_cast<int>(firstBitGroup - table.begin());
    }
    if (groupIndex >= 0) {
        const ElementGroup& group = table[static_cast<std::size_t>(groupIndex)];
        segment.GroupName = group.name;
        for (std::size_t m = 0; m + 1 < segment.Entries.size(); ++m)
            if (startIndex + m < group.elements.size())
                segment.Entries[m].ElementName = group.elements[startIndex + m].name;
    }
    segment.StartIndex = std::to_string(startIndex);
    if (r.positioned && r.start.wantsGroup)
        segment.KeptAddress = r.stored;
}

} // namespace

void WriteAlarmSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    out.U8(static_cast<std::uint8_t>(doc.AlarmSegments.size()));
    out.U8(static_cast<std::uint8_t>(doc.ShownAlarmSegment));
    for (const AlarmSegment& segment : doc.AlarmSegments)
        WriteSegment(out, segment, doc.AddressTable);
}

void ReadAlarmSection(ByteReader& in, CVX50TextDoc& doc)
{
    StoredAddressReading reading(doc);
    const int count = in.U8();
    doc.ShownAlarmSegment = in.U8();
    doc.AlarmSegments.clear();
    doc.AlarmBlocks.clear();

    const auto read = std::make_shared<std::vector<ReadSegment>>();
    for (int s = 0; s < count; ++s)
        read->push_back(ReadOneSegment(in, doc, read, read->size()));
    AfterAddressesBound(doc, [read](CVX50TextDoc& bound) {
        for (ReadSegment& r : *read) {
            NameRows(bound.AddressTable, r);
            bound.AlarmSegments.push_back(std::move(r.segment));
        }
        bound.AlarmBlocks = BuildAlarmBlocks(bound.AlarmSegments, bound.AddressTable);
    });
    ReportUnboundAddresses(doc, reading.Bind());
}
