#pragma once

#include "model/AddressRepair.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVX50TextDoc;

// What the readers of a project file ask while the file is read: the binding
// of each record's stored address and the steps that wait for the bindings.
// Nothing is bound before the whole file has been read, so that the repair
// decides each stored index's group from all of its records (BindAddressRequests)
// and the file is read once.
struct PendingAddressBindings {
    std::vector<AddressRequest> requests;
    std::vector<std::function<void(CVX50TextDoc&)>> afterBinding;
};

// A reading of stored addresses into a document: the outermost one (a file's
// reader) opens it and binds; readers of parts of the file that open one of
// their own (a section read alone) join an open one.
class StoredAddressReading {
public:
    explicit StoredAddressReading(CVX50TextDoc& doc);
    // A reading this one opened and did not bind is dropped: the file was
    // refused.
    ~StoredAddressReading();
    StoredAddressReading(const StoredAddressReading&) = delete;
    StoredAddressReading& operator=(const StoredAddressReading&) = delete;

    // Where this one opened the reading: binds every address asked for, then
    // runs the steps that wait for the bindings; the addresses left unbound
    // for want of a group. Nothing where this one joined another.
    std::vector<UnboundAddress> Bind();

private:
    CVX50TextDoc& m_doc;
    bool m_opened = false;
};

// Asks for the binding of a stored address: `sink` receives it once the
// reading open on `doc` binds, or at once where none is open (a record read
// alone, whose unbound address is reported then).
void BindStoredAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan, RepairWhen when, AddressSink sink);

// A sink that gives the bound names to a screen element's GroupName and
// ElementName and, where no group could take its address, keeps the code
// `stored` that its record read (KeptAddress), so that a save there stores
// what it read.
template <class Element> AddressSink BindingInto(Element& element, KeptAddressCode stored)
{
    return [&element, stored](CVX50TextDoc&, AddressBinding bound) {
        element.GroupName = bound.names.group;
        element.ElementName = bound.names.element;
        element.KeptAddress = bound.wantsGroup ? std::optional(stored) : std::nullopt;
    };
}

// Runs `step` once the reading open on `doc` has bound its addresses; at once
// where none is open.
void AfterAddressesBound(CVX50TextDoc& doc, std::function<void(CVX50TextDoc&)> step);

// Tells the user which stored addresses the device's table had no group for,
// and that the elements using them are unbound; nothing for none. The first
// kListedUnboundAddresses are listed and the rest counted, so that the
// message box fits the screen however many there are.
inline constexpr std::size_t kListedUnboundAddresses = 20;
void ReportUnboundAddresses(const CVX50TextDoc& doc, const std::vector<UnboundAddress>& unbound);
