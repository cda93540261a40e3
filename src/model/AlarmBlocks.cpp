/*
 * Turns the segments of the alarm list into the alarm blocks of the panel image, checking each
 * segment against a device's address table first. AlarmSegmentResolves finds the segment's group
 * by name and requires its start element, plus one element for each alarm, to lie inside that
 * group. BuildAlarmBlocks repeats the same lookup for each segment that passes and fills a block
 * from it.
 */
#include "model/AlarmBlocks.h"

#include "devices/AddressLookup.h"
#include "model/projectfile/SectionAddress.h"

#include <algorithm>

bool AlarmSegmentResolves(const AlarmSegment& segment, const AddressTable& table)
{
    const int groupIndex = FindElementGroupIndex(table, segment.GroupName);
    if (groupIndex < 0)
        return false;
    const ElementGroup& group = table[static_cast<std::size_t>(groupIndex)];
    const auto elements = static_cast<int>(group.elements.size());
    const int start = SectionNumber(segment.StartIndex);
    // The start element itself must exist, also in a segment without alarms,
    // and bear the name by which the project file stores the segment.
    return start >= 0 && start <= elements - std::max(segment.AlarmCount(), 1)
        && IsNamed(group.elements[static_cast<std::size_t>(start)]);
}

std::vector<AlarmBlock> BuildAlarmBlocks(const std::vector<AlarmSegment>& segments, const AddressTable& table)
{
    std::vector<AlarmBlock> blocks;
    for (const AlarmSegment& segment : segments) {
        // Once a segment passes this check, the group index is non-negative and the start is in
        // range, so the lookups below index within bounds.
        if (segment.AlarmCount() < 1 || !AlarmSegmentResolves(segment, table))
            continue;
        const int groupIndex = FindElementGroupIndex(table, segment.GroupName);
        const ElementGroup& group = table[static_cast<std::size_t>(groupIndex)];
        const int start = SectionNumber(segment.StartIndex);
        const DeviceElement& first = group.elements[static_cast<std::size_t>(start)];

        AlarmBlock block;
        block.Station = SectionNumber(segment.Station);
        block.Port = SectionNumber(segment.Port);
        block.AlarmCount = segment.AlarmCount();
        block.GroupIndex = groupIndex;
        block.GroupMode = group.accessMode;
        block.StartAddress = first.wordAddress;
        // Only groups in word-bit mode carry a bit; every other block starts at bit 0.
        block.StartBit = IsWordBitMode(group.accessMode) ? first.bit : 0;
        // Entries has one more row than AlarmCount, so k stays inside it. Texts past TextCapacity
        // are dropped.
        for (int k = 0; k < block.AlarmCount && k < AlarmBlock::TextCapacity; ++k)
            block.Texts[static_cast<std::size_t>(k)] = segment.Entries[static_cast<std::size_t>(k)].Text;
        blocks.push_back(std::move(block));
    }
    return blocks;
}
