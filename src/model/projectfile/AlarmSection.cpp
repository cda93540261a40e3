#include "model/AlarmBlocks.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/AlarmPositions.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "base/ShortText.h"

#include <algorithm>
#include <map>

namespace {

void WriteSegment(ByteWriter& out, const AlarmSegment& segment, const AddressTable& table)
{
    const std::string& firstElement = segment.Entries.empty() ? std::string() : segment.Entries.front().ElementName;
    if (firstElement.empty()) {
        out.U8(0xFF);
        out.U8(0x00);
    } else {
        WriteSectionWord(out, table, segment.GroupName, firstElement);
    }
    out.U8(static_cast<std::uint8_t>(segment.Entries.size()));
    out.U8(static_cast<std::uint8_t>(SectionNumber(segment.Station)));
    out.U8(static_cast<std::uint8_t>(SectionNumber(segment.Port)));
    out.U8(static_cast<std::uint8_t>(GetElementGroupMode(table, segment.GroupName)));
    out.U8(firstElement.empty() ? 0xFF : SectionGroupIndex(table, segment.GroupName));
    out.U8(SectionBitCode(table, segment.GroupName, firstElement));
    for (int k = 0; k < segment.AlarmCount(); ++k)
        WriteShortText(out, GbkPrefix(segment.Entries[static_cast<std::size_t>(k)].Text, AlarmEntry::kMaxTextBytes));
}

// A segment read from the file: its rows take their element names once
// every segment has been read and the table holds their positions.
struct ReadSegment {
    AlarmSegment segment;
    // The group the rows take their elements from: the segment's, where it
    // has alarms (from its start element on), else the table's first bit
    // group (from its first element on); NoGroupIndex for none.
    int groupIndex = NoGroupIndex;
    bool positioned = false; // the rows start at the start element
    AlarmRun run;
};

ReadSegment ReadOneSegment(ByteReader& in, CVX50TextDoc& doc)
{
    const int startWord = in.U16Le();
    const int rows = in.U8();
    const int station = in.U8();
    const int port = in.U8();
    in.U8(); // group mode: the group itself tells
    const int g = in.U8();
    const int bitCode = in.U8();

    ReadSegment read;
    read.run.bitsOfWords = bitCode >= 0x80;
    read.run.start = {startWord, read.run.bitsOfWords ? bitCode - 0x80 : 0};
    read.run.alarms = rows - 1; // the last row is the typing row
    if (g != NoGroupIndex && read.run.alarms > 0) {
        read.groupIndex = EnterAlarmGroup(doc, g, read.run);
        read.positioned = true;
    } else if (read.run.alarms <= 0) {
        // A segment without alarms, whose one row is the typing row, shows
        // the table's first bit group. Alarms stored without a group (a panel
        // read whose table lacked their bits) stay without elements: the
        // first bit group's watch other bits.
        const auto firstBitGroup = std::find_if(doc.AddressTable.begin(), doc.AddressTable.end(),
                                                [](const ElementGroup& e) { return e.elementType == BitElementType; });
        if (firstBitGroup != doc.AddressTable.end())
            read.groupIndex = static_cast<int>(firstBitGroup - doc.AddressTable.begin());
    }

    AlarmSegment& segment = read.segment;
    for (int m = 1; m < rows; ++m) {
        AlarmEntry entry;
        entry.Text = ReadShortText(in);
        segment.Entries.push_back(std::move(entry));
    }
    segment.Station = std::to_string(station);
    segment.Port = std::to_string(port);
    segment.Number = 1;
    segment.Entries.push_back({});
    return read;
}

// Enters the segments' positions group by group, in the order the groups
// first occur, so that segments that overlap lie in order together. Where
// the elements of each group that holds alarms then lie.
std::map<int, ElementPositions> EnterPositions(CVX50TextDoc& doc, const std::vector<ReadSegment>& read)
{
    std::vector<int> groups;
    for (const ReadSegment& r : read)
        if (r.positioned && std::find(groups.begin(), groups.end(), r.groupIndex) == groups.end())
            groups.push_back(r.groupIndex);
    std::map<int, ElementPositions> entered;
    for (const int g : groups) {
        std::vector<AlarmRun> runs;
        for (const ReadSegment& r : read)
            if (r.positioned && r.groupIndex == g)
                runs.push_back(r.run);
        entered.emplace(g, EnterAlarmPositions(doc, g, runs));
    }
    return entered;
}

// The segment's group, start index and the element names of its alarm rows;
// `entered` tells where the elements of the groups that hold alarms lie.
void NameRows(const AddressTable& table, const std::map<int, ElementPositions>& entered, ReadSegment& r)
{
    AlarmSegment& segment = r.segment;
    std::size_t startIndex = 0;
    if (r.groupIndex != NoGroupIndex) {
        const ElementGroup& group = table[static_cast<std::size_t>(r.groupIndex)];
        if (r.positioned)
            startIndex = entered.at(r.groupIndex).IndexOf(r.run.At(0)).value_or(0);
        segment.GroupName = group.name;
        for (std::size_t m = 0; m + 1 < segment.Entries.size(); ++m)
            if (startIndex + m < group.elements.size())
                segment.Entries[m].ElementName = group.elements[startIndex + m].name;
    }
    segment.StartIndex = std::to_string(startIndex);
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
    const int count = in.U8();
    doc.ShownAlarmSegment = in.U8();
    doc.AlarmSegments.clear();
    doc.AlarmBlocks.clear();

    std::vector<ReadSegment> read;
    for (int s = 0; s < count; ++s)
        read.push_back(ReadOneSegment(in, doc));
    const std::map<int, ElementPositions> entered = EnterPositions(doc, read);
    for (ReadSegment& r : read) {
        NameRows(doc.AddressTable, entered, r);
        doc.AlarmSegments.push_back(std::move(r.segment));
    }
    doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
}
