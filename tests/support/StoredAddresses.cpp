/*
 * Lists each record of a document that names a device address by group and element.
 * StoredAddressesOf gives the word address, bit code and group type stored for it, and
 * RecordBindingsOf gives the group index and the names it binds. Both go through WalkRecords,
 * which visits records in a fixed order: screen elements screen by screen, then global buttons,
 * then an alarms slot each caller fills, then copy-register groups, and last the control register.
 * The two lists share labels and order outside the alarm part. GroupsRepeatingANameIn reports
 * groups whose element names repeat.
 */
#include "support/StoredAddresses.h"

#include "devices/AddressLookup.h"
#include "model/AlarmBlocks.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/projectfile/SectionAddress.h"

#include <set>

namespace {

int GroupTypeAt(const AddressTable& table, int index)
{
    // Any index outside the table, negative ones included, gives -1 instead of reading past the
    // vector.
    return index < 0 || static_cast<std::size_t>(index) >= table.size()
        ? -1
        : table[static_cast<std::size_t>(index)].elementType;
}

int GroupType(const AddressTable& table, std::string_view group)
{
    return GroupTypeAt(table, FindElementGroupIndex(table, group));
}

// How a record that names its address stores the address's bit.
enum class StoredBit {
    None,   // no bit code: a word
    Code,   // the element's bit code (0x80 + bit in groups of mode 0 or 2)
    Button, // as a global button stores it, with the bit of a coil too
};

// The cast is unchecked; the caller's switch on ref.kind is what picks the element type.
template <class Element> const Element& As(const ElementRef& ref)
{
    return static_cast<const Element&>(*ref.element);
}

// Calls `named(record, group, element, bit)` for every record of `doc` that
// names its address by group and element, in document order, and
// `alarms()` where the alarms come in that order.
template <class Named, class Alarms> void WalkRecords(const CVX50TextDoc& doc, Named named, Alarms alarms)
{
    for (std::size_t s = 0; s < doc.Screens.size(); ++s) {
        const auto& elements = doc.Screens[s].Elements;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            // The label names the screen and element by position, such as "screen 0 element 2
            // lamp" once the kind is appended.
            const std::string at = "screen " + std::to_string(s) + " element " + std::to_string(e);
            const ElementRef& ref = elements[e];
            const auto element = [&](const auto& bound, const char* kind, StoredBit bit) {
                named(at + kind, bound.GroupName, bound.ElementName, bit);
            };
            switch (ref.kind) {
            case KindLamp:
                element(As<CLampElement>(ref), " lamp", StoredBit::Code);
                break;
            case KindFuncKey:
                element(As<CFuncKeyElement>(ref), " key", StoredBit::Code);
                break;
            case KindText:
                // Only dynamic text names an address; static text adds no record.
                if (As<CTextElement>(ref).IsDynamic())
                    element(As<CTextElement>(ref), " text", StoredBit::Code);
                break;
            case KindRegister:
                element(As<CRegisterElement>(ref), " register", StoredBit::None);
                break;
            case KindGraph:
                element(As<CGraphElement>(ref), " graph", StoredBit::None);
                break;
            default:
                break;
            }
        }
    }
    // Buttons take StoredBit::Button, so their bit comes from SectionBitCode rather than
    // EncodeAddress.
    for (std::size_t b = 0; b < doc.GlobalButtons.size(); ++b)
        named("button " + std::to_string(b), doc.GlobalButtons[b].GroupName, doc.GlobalButtons[b].ElementName,
            StoredBit::Button);
    // Alarms come after the buttons and before the copy groups, so both callers keep the same
    // order around them.
    alarms();
    for (std::size_t c = 0; c < doc.CopyRegGroups.size(); ++c) {
        const CopyRegGroup& group = doc.CopyRegGroups[c];
        const std::string at = "copy group " + std::to_string(c);
        named(at + " source", group.SourceGroupName, group.SourceStartElement, StoredBit::None);
        for (std::size_t t = 0; t < group.Targets.size(); ++t)
            named(at + " target " + std::to_string(t), group.Targets[t].GroupName, group.Targets[t].StartElement,
                StoredBit::None);
    }
    // The control register always adds one record, even when its group and element names are
    // empty.
    named("control register", doc.Panel.ControlGroupName, doc.Panel.ControlElementName, StoredBit::None);
}

void AddAlarms(const CVX50TextDoc& doc, std::vector<StoredAddress>& out)
{
    int b = 0;
    for (const AlarmBlock& block : BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable)) {
        // With bits of words, StartBit 14 and k = 3 give offset 17, so the word is StartAddress +
        // 1 and the bit code is 0x80 + 1. Otherwise each alarm takes its own word, StartAddress +
        // k, with bit code 0.
        const bool bitsOfWords = IsWordBitMode(block.GroupMode);
        for (int k = 0; k < block.AlarmCount; ++k) {
            const int offset = block.StartBit + k;
            out.push_back({"alarm block " + std::to_string(b) + " alarm " + std::to_string(k),
                bitsOfWords ? block.StartAddress + offset / 16 : block.StartAddress + k,
                bitsOfWords ? 0x80 + offset % 16 : 0, GroupTypeAt(doc.AddressTable, block.GroupIndex)});
        }
        // Counts blocks only to number the labels.
        ++b;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const StoredAddress& address)
{
    return out << address.record << ": word " << address.word << " bit code " << address.bitCode << " group type "
               << address.groupType;
}

std::vector<StoredAddress> StoredAddressesOf(const CVX50TextDoc& doc)
{
    const AddressTable& table = doc.AddressTable;
    std::vector<StoredAddress> out;
    WalkRecords(
        doc,
        [&](std::string record, std::string_view group, std::string_view element, StoredBit bit) {
            const int type = GroupType(table, group);
            // A button stores the address from FindElementAddress and the bit from SectionBitCode,
            // whatever its group's type.
            if (bit == StoredBit::Button) {
                out.push_back({std::move(record), FindElementAddress(table, group, element),
                    SectionBitCode(table, group, element), type});
                return;
            }
            const AddressCode code = EncodeAddress(table, group, element);
            // Words (StoredBit::None) store bit code 0 even where EncodeAddress returns one.
            out.push_back({std::move(record), code.wordAddress, bit == StoredBit::Code ? code.bitCode : 0, type});
        },
        [&] { AddAlarms(doc, out); });
    return out;
}

std::vector<RecordBinding> RecordBindingsOf(const CVX50TextDoc& doc)
{
    std::vector<RecordBinding> out;
    const auto add = [&](std::string record, std::string_view group, std::string_view element) {
        out.push_back({std::move(record), FindElementGroupIndex(doc.AddressTable, group), std::string(group),
            std::string(element)});
    };
    WalkRecords(
        doc, [&](std::string record, std::string_view group, std::string_view element, StoredBit) {
            add(std::move(record), group, element);
        },
        [&] {
            for (std::size_t s = 0; s < doc.AlarmSegments.size(); ++s) {
                const AlarmSegment& segment = doc.AlarmSegments[s];
                // One binding per segment, from its first entry; a segment with no entries binds
                // an empty element name.
                add("alarm segment " + std::to_string(s), segment.GroupName,
                    segment.Entries.empty() ? std::string_view() : segment.Entries.front().ElementName);
            }
        });
    return out;
}

std::vector<std::string> GroupsRepeatingANameIn(const AddressTable& table)
{
    std::vector<std::string> repeating;
    for (const ElementGroup& group : table) {
        std::set<std::string> names;
        for (const DeviceElement& e : group.elements)
            if (!names.insert(e.name).second) {
                repeating.push_back(group.name + " repeats " + e.name);
                break;
            }
    }
    return repeating;
}
