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
    return index < 0 || static_cast<std::size_t>(index) >= table.size()
        ? -1
        : table[static_cast<std::size_t>(index)].elementType;
}

int GroupType(const AddressTable& table, std::string_view group)
{
    return GroupTypeAt(table, FindElementGroupIndex(table, group));
}

// The address of an element bound by its group and element names: word and
// bit code as the element's record stores them, or (`withBit` false) the
// word of a record that stores no bit code.
template <class Element>
StoredAddress Bound(const AddressTable& table, std::string record, const Element& element, bool withBit)
{
    const AddressCode code = EncodeAddress(table, element.GroupName, element.ElementName);
    return {std::move(record), code.wordAddress, withBit ? code.bitCode : 0, GroupType(table, element.GroupName)};
}

template <class Element> const Element& As(const ElementRef& ref)
{
    return static_cast<const Element&>(*ref.element);
}

void AddElement(const AddressTable& table, const std::string& at, const ElementRef& ref,
    std::vector<StoredAddress>& out)
{
    switch (ref.kind) {
    case KindLamp:
        out.push_back(Bound(table, at + " lamp", As<CLampElement>(ref), true));
        break;
    case KindFuncKey:
        out.push_back(Bound(table, at + " key", As<CFuncKeyElement>(ref), true));
        break;
    case KindText:
        if (As<CTextElement>(ref).IsDynamic())
            out.push_back(Bound(table, at + " text", As<CTextElement>(ref), true));
        break;
    case KindRegister:
        out.push_back(Bound(table, at + " register", As<CRegisterElement>(ref), false));
        break;
    case KindGraph:
        out.push_back(Bound(table, at + " graph", As<CGraphElement>(ref), false));
        break;
    default:
        break;
    }
}

// The names of a project-wide record, bound as an element is.
struct Names {
    std::string_view GroupName;
    std::string_view ElementName;
};

void AddAlarms(const CVX50TextDoc& doc, std::vector<StoredAddress>& out)
{
    int b = 0;
    for (const AlarmBlock& block : BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable)) {
        const bool bitsOfWords = IsWordBitMode(block.GroupMode);
        for (int k = 0; k < block.AlarmCount; ++k) {
            const int offset = block.StartBit + k;
            out.push_back({"alarm block " + std::to_string(b) + " alarm " + std::to_string(k),
                bitsOfWords ? block.StartAddress + offset / 16 : block.StartAddress + k,
                bitsOfWords ? 0x80 + offset % 16 : 0, GroupTypeAt(doc.AddressTable, block.GroupIndex)});
        }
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
    for (std::size_t s = 0; s < doc.Screens.size(); ++s) {
        const auto& elements = doc.Screens[s].Elements;
        for (std::size_t e = 0; e < elements.size(); ++e)
            AddElement(table, "screen " + std::to_string(s) + " element " + std::to_string(e), elements[e], out);
    }
    for (std::size_t b = 0; b < doc.GlobalButtons.size(); ++b) {
        const GlobalButton& button = doc.GlobalButtons[b];
        // A button stores the bit of a coil too.
        out.push_back({"button " + std::to_string(b), FindElementAddress(table, button.GroupName, button.ElementName),
            SectionBitCode(table, button.GroupName, button.ElementName), GroupType(table, button.GroupName)});
    }
    AddAlarms(doc, out);
    for (std::size_t c = 0; c < doc.CopyRegGroups.size(); ++c) {
        const CopyRegGroup& group = doc.CopyRegGroups[c];
        const std::string at = "copy group " + std::to_string(c);
        out.push_back(Bound(table, at + " source", Names{group.SourceGroupName, group.SourceStartElement}, false));
        for (std::size_t t = 0; t < group.Targets.size(); ++t)
            out.push_back(Bound(table, at + " target " + std::to_string(t),
                Names{group.Targets[t].GroupName, group.Targets[t].StartElement}, false));
    }
    out.push_back(Bound(table, "control register", Names{doc.Panel.ControlGroupName, doc.Panel.ControlElementName},
        false));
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
