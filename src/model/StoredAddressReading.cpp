/*
 * Gathers the address bindings asked for while a project file is read and resolves them together.
 * A set PendingAddresses on the document marks an open reading: the first StoredAddressReading to
 * find it empty creates and owns it, nested ones leave it. BindStoredAddress and
 * AfterAddressesBound add to it; Bind runs every request, then the waiting steps.
 */
#include "model/StoredAddressReading.h"

#include "StringIds.h"
#include "base/StringTable.h"
#include "base/UserInterface.h"
#include "devices/ElementTypeText.h"
#include "model/CVX50TextDoc.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

StoredAddressReading::StoredAddressReading(CVX50TextDoc& doc) : m_doc(doc)
{
    // A reading that finds one open keeps m_opened false: its Bind returns nothing and its
    // destructor leaves the set alone.
    if (!doc.PendingAddresses) {
        doc.PendingAddresses = std::make_shared<PendingAddressBindings>();
        m_opened = true;
    }
}

StoredAddressReading::~StoredAddressReading()
{
    if (m_opened)
        m_doc.PendingAddresses.reset();
}

std::vector<UnboundAddress> StoredAddressReading::Bind()
{
    if (!m_opened)
        return {};
    m_opened = false;
    // Moving the set out empties the document's pointer, so an AfterAddressesBound called by a
    // sink or step runs at once instead of being queued where nothing reads it.
    const std::shared_ptr<PendingAddressBindings> pending = std::move(m_doc.PendingAddresses);
    std::vector<UnboundAddress> unbound = BindAddressRequests(m_doc, pending->requests);
    // Steps run after all requests are bound, in the order they were added.
    for (const auto& step : pending->afterBinding)
        step(m_doc);
    return unbound;
}

void BindStoredAddress(CVX50TextDoc& doc, const AddressRepairPlan& plan, RepairWhen when, AddressSink sink)
{
    // Joining an open reading only queues the request; that Bind returns nothing, so nothing is
    // reported here.
    StoredAddressReading reading(doc);
    doc.PendingAddresses->requests.push_back({plan, when, std::move(sink)});
    ReportUnboundAddresses(doc, reading.Bind());
}

void AfterAddressesBound(CVX50TextDoc& doc, std::function<void(CVX50TextDoc&)> step)
{
    if (doc.PendingAddresses)
        doc.PendingAddresses->afterBinding.push_back(std::move(step));
    else
        step(doc);
}

void ReportUnboundAddresses(const CVX50TextDoc& doc, const std::vector<UnboundAddress>& unbound)
{
    if (unbound.empty())
        return;
    // Duplicates keep their first position, so an address used by many records is listed once.
    std::vector<UnboundAddress> distinct;
    for (const UnboundAddress& address : unbound)
        if (std::find(distinct.begin(), distinct.end(), address) == distinct.end())
            distinct.push_back(address);
    std::string text = StringGbkWith(IdsAddressesWithoutGroup, "%s", doc.DeviceName);
    // Example: 25 distinct addresses list 20, and the closing text counts 5.
    const std::size_t listed = std::min(distinct.size(), kListedUnboundAddresses);
    for (std::size_t i = 0; i < listed; ++i) {
        const UnboundAddress& address = distinct[i];
        text += StringGbkWithEach(IdsAddressWithoutGroup, "%s",
            {ElementTypeText(address.need.elementType.value_or(BitElementType)), std::to_string(address.groupIndex),
                std::to_string(address.wordAddress), std::to_string(address.bit)});
    }
    if (listed < distinct.size())
        text += StringGbkWith(IdsMoreAddressesWithoutGroup, "%s", std::to_string(distinct.size() - listed));
    CurrentUi().ShowMessageText(text);
}
