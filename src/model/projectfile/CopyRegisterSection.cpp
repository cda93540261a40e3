/*
 * Writes and reads the copy-register groups: each group's source register and its targets, each
 * register stored as a 16-bit word address and a group index. Reading keeps each record's station
 * and port at once, but leaves its names empty until StoredAddressReading binds every stored
 * register against the address table; the sinks then fill the names in place.
 */
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "model/StoredAddressReading.h"

#include <utility>

namespace {

// A stored 16-bit register address (word, then group index), whose names
// `sink` receives; a missing one becomes element "W<word>" of group
// "WORD<index>". The record stores no bit code: any 16-bit group may hold
// the register.
void ReadRegister(ByteReader& in, CVX50TextDoc& doc, AddressSink sink)
{
    const int word = in.U16Le();
    const int g = in.U8();
    AddressRepairPlan plan = SectionRepairPlan(g, word, 0, "WORD%d", Word16ElementType, WordBitMode, 0, "W%x");
    plan.need = {Word16ElementType};
    BindStoredAddress(doc, plan, RepairWhen::Always, std::move(sink));
}

} // namespace

void WriteCopyRegisterSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    const AddressTable& table = doc.AddressTable;
    // The group count leads the section; on reading, the caller reads it (with the settings
    // record) and passes it in as groupCount.
    out.U8(static_cast<std::uint8_t>(doc.CopyRegGroups.size()));
    for (const CopyRegGroup& group : doc.CopyRegGroups) {
        out.U8(static_cast<std::uint8_t>(group.GroupNumber));
        out.U8(static_cast<std::uint8_t>(group.SourceStation));
        out.U8(static_cast<std::uint8_t>(group.ElementCount));
        out.U8(static_cast<std::uint8_t>(group.SourcePort));
        // Each register takes three bytes: the word address, then its group's index; a group
        // record is thus 8 bytes plus 5 per target (station, port, word, index).
        WriteSectionWord(out, table, group.SourceGroupName, group.SourceStartElement);
        out.U8(SectionGroupIndex(table, group.SourceGroupName));
        out.U8(static_cast<std::uint8_t>(group.Targets.size()));
        for (const CopyRegEntry& target : group.Targets) {
            out.U8(static_cast<std::uint8_t>(target.Station));
            out.U8(static_cast<std::uint8_t>(target.Port));
            WriteSectionWord(out, table, target.GroupName, target.StartElement);
            out.U8(SectionGroupIndex(table, target.GroupName));
        }
    }
}

void ReadCopyRegisterSection(ByteReader& in, CVX50TextDoc& doc, int groupCount)
{
    StoredAddressReading reading(doc);
    doc.CopyRegGroups.clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(groupCount); ++i) {
        CopyRegGroup& group = doc.CopyRegGroups.emplace_back();
        group.GroupNumber = in.U8();
        group.SourceStation = in.U8();
        group.ElementCount = in.U8();
        group.SourcePort = in.U8();
        // The sink captures indices, not references: it runs only at reading.Bind(), after later
        // emplace_back calls may have moved the groups and targets.
        ReadRegister(in, doc, [i](CVX50TextDoc& bound, AddressBinding address) {
            CopyRegGroup& named = bound.CopyRegGroups[i];
            named.SourceGroupName = std::move(address.names.group);
            named.SourceStartElement = std::move(address.names.element);
        });
        const int targets = in.U8();
        for (std::size_t t = 0; t < static_cast<std::size_t>(targets); ++t) {
            CopyRegEntry& target = doc.CopyRegGroups[i].Targets.emplace_back();
            target.Station = in.U8();
            target.Port = in.U8();
            ReadRegister(in, doc, [i, t](CVX50TextDoc& bound, AddressBinding address) {
                CopyRegEntry& named = bound.CopyRegGroups[i].Targets[t];
                named.GroupName = std::move(address.names.group);
                named.StartElement = std::move(address.names.element);
            });
        }
    }
    // Binds every register requested above, which runs the sinks, and reports those that no group
    // of the table could take.
    ReportUnboundAddresses(doc, reading.Bind());
}
