/*
 * Writes the copy-register sections of the panel header. The constructor lists one source entry
 * per group and one target entry for each port and group with targets on that port. AppendEntries
 * writes a fixed record for every entry, each with a placeholder address, and remembers where each
 * placeholder sits. AppendCommands must run after it on the same writer: it first requires every
 * group to be bound, then writes each entry's commands and patches that entry's placeholder with
 * the address where its commands begin.
 */
#include "transfer/image/CopyRegisterSections.h"

#include "base/StringTable.h"
#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"
#include "transfer/image/HeaderAddresses.h"
#include "transfer/image/HeaderFailures.h"
#include "StringIds.h"

#include <algorithm>
#include <array>

namespace {

// The copy buffer starts at 0x80, and each group takes consecutive words there.
constexpr int kCopyBufferStart = 0x80;
// The constructor walks ports 0 and 1.
constexpr int kPorts = 2; // RS485, COM1

int TargetsOnPort(const CopyRegGroup& group, int port)
{
    // This count becomes the command count of the group's target entry on that port.
    return static_cast<int>(std::count_if(group.Targets.begin(), group.Targets.end(),
        [port](const CopyRegEntry& target) { return target.Port == port; }));
}

} // namespace

CopyRegisterSections::CopyRegisterSections(const CVX50TextDoc& doc) : m_doc(doc)
{
    const auto& groups = doc.CopyRegGroups;
    for (std::size_t g = 0; g < groups.size(); ++g)
        m_sources.push_back({static_cast<int>(g), groups[g].SourcePort, 1, 0});
    // The loop runs port by port, so all port-0 target entries come before port-1 ones. A group
    // with targets on both ports gets two entries.
    for (int port = 0; port < kPorts; ++port)
        for (std::size_t g = 0; g < groups.size(); ++g)
            if (const int targets = TargetsOnPort(groups[g], port); targets > 0)
                m_targets.push_back({static_cast<int>(g), port, targets, 0});
}

void CopyRegisterSections::AppendEntries(ByteWriter& out)
{
    const auto& groups = m_doc.CopyRegGroups;
    std::vector<int> bufferPlace;
    int words = 0;
    for (const CopyRegGroup& group : groups) {
        // Places are byte offsets, 2 bytes per word: groups of 3 and 5 elements get 0x80 and 0x86.
        bufferPlace.push_back(kCopyBufferStart + 2 * words);
        words += group.ElementCount;
    }
    // Sources come before targets here, the same order AppendCommands uses.
    for (std::vector<Entry>* table : {&m_sources, &m_targets})
        for (Entry& entry : *table) {
            out.U8(static_cast<std::uint8_t>(entry.port));
            out.U8(static_cast<std::uint8_t>(entry.commandCount));
            // This is the offset of the 16-bit address that AppendCommands patches.
            entry.addressSlot = out.Size();
            out.U16Le(static_cast<std::uint16_t>(kNoAddress));
            out.U8(static_cast<std::uint8_t>(bufferPlace[static_cast<std::size_t>(entry.group)]));
            // The record ends with the group's length in bytes.
            out.U8(static_cast<std::uint8_t>(2 * groups[static_cast<std::size_t>(entry.group)].ElementCount));
        }
}

// Every copy register names its elements in the table, or the header
// stops, naming the group to bind in the copy-register dialog: its commands
// would read or write register 255, which the user never chose. Such groups
// come from a panel read on a PC whose table lacks their elements or holds a
// group of another kind at their index.
void CopyRegisterSections::RequireBoundElements() const
{
    const AddressTable& table = m_doc.AddressTable;
    for (const CopyRegGroup& group : m_doc.CopyRegGroups) {
        // A negative address means the element was not found in the table.
        bool bound = FindElementAddress(table, group.SourceGroupName, group.SourceStartElement) >= 0;
        for (const CopyRegEntry& target : group.Targets)
            bound = bound && FindElementAddress(table, target.GroupName, target.StartElement) >= 0;
        if (!bound)
            FailHeaderWithText(StringGbkWith(IdsCopyRegisterUnbound, "%s", std::to_string(group.GroupNumber + 1)));
    }
}

void CopyRegisterSections::AppendCommands(ByteWriter& out, const DeviceCommands& commands) const
{
    // The check runs before anything is written, so an unbound group stops the header before any
    // slot is patched.
    RequireBoundElements();
    const AddressTable& table = m_doc.AddressTable;
    const auto& groups = m_doc.CopyRegGroups;
    for (const Entry& entry : m_sources) {
        const CopyRegGroup& group = groups[static_cast<std::size_t>(entry.group)];
        // The entry's slot gets the address at which its command begins.
        SetAddressSlot(out, entry.addressSlot, NextHeaderAddress(out));
        const LibraryCommand read = commands.ReadRegister(group.SourceStation,
            FindElementAddress(table, group.SourceGroupName, group.SourceStartElement), group.ElementCount);
        if (read.result < 0)
            FailHeader(IdsReadRegisterFailed);
        read.AppendTo(out, read.out2);
        out.U8(static_cast<std::uint8_t>(read.out4));
        out.U8(static_cast<std::uint8_t>(FindElementGroupIndex(table, group.SourceGroupName)));
        out.U8(0);
    }
    // The values are the panel's to fill in from its copy buffer.
    const std::array<std::uint8_t, 2 * 255> zeros{};
    for (const Entry& entry : m_targets) {
        const CopyRegGroup& group = groups[static_cast<std::size_t>(entry.group)];
        SetAddressSlot(out, entry.addressSlot, NextHeaderAddress(out));
        for (const CopyRegEntry& target : group.Targets) {
            // Targets on the other port belong to that port's entry.
            if (target.Port != entry.port)
                continue;
            const LibraryCommand write = commands.WriteRegister(target.Station,
                FindElementAddress(table, target.GroupName, target.StartElement), zeros.data(),
                std::clamp(group.ElementCount, 0, 255), GetElementGroupMode(table, target.GroupName));
            if (write.result < 0)
                FailHeader(IdsWriteRegisterFailed);
            write.AppendTo(out, write.out4);
            out.U8(static_cast<std::uint8_t>(FindElementGroupIndex(table, target.GroupName)));
            out.U8(0);
        }
    }
}
