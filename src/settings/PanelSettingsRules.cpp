/*
 * Judges and stores the panel-settings dialog's edited copy, and picks control and report
 * registers from the device address table. RefusedPanelSetting runs the OK checks in a fixed order
 * and stops at the first failure. PanelSettingsRefusal maps that field to a message id through
 * PanelSettingRefusalMessage. The two store functions copy disjoint sets of fields into the stored
 * settings. The register helpers look groups up only through FindWordGroup, so a group of another
 * element type with the same name is never matched.
 */
#include "settings/PanelSettingsRules.h"

#include "StringIds.h"
#include "devices/AddressLookup.h"
#include "transfer/image/ImageLayout.h"

#include <algorithm>

namespace {

// Inclusive at both ends: Within(10, 10, 50) and Within(50, 10, 50) are both true, and Within(51,
// 10, 50) is false.
bool Within(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Searches in table order and returns the first match, so when two 16-bit word groups share a name
// the later one is never reached.
const ElementGroup* FindWordGroup(const AddressTable& table, const std::string& name)
{
    const auto found = std::find_if(table.begin(), table.end(), [&name](const ElementGroup& group) {
        return group.elementType == Word16ElementType && group.name == name;
    });
    // The result points into the table's own storage and is null when no group matches.
    return found == table.end() ? nullptr : &*found;
}

} // namespace

PanelSettingsField RefusedPanelSetting(const PanelSettings& edited, const PanelSettings& stored)
{
    // The communication time is checked first, because the rule for a kept time-out multiplies by
    // it.
    if (!Within(edited.CommTime, kShortestCommTime, kLongestCommTime))
        return PanelSettingsField::CommTime;
    // A time-out typed anew is held to the range offered; the stored one
    // passes as long as the panel's tries of the communication time reach
    // it, so that the panel gets it.
    const bool timeoutFits = edited.Timeout != stored.Timeout
        ? Within(edited.Timeout, kShortestTimeout, kLongestTimeout)
        : edited.Timeout <= kMostRetries * edited.CommTime;
    // Taking the header's 255 tries, an unchanged stored time-out of 2000 passes with a
    // communication time of 10 (255 × 10 = 2550), while a time-out newly typed as 2000 fails the
    // 100 to 1000 range.
    if (!timeoutFits)
        return PanelSettingsField::Timeout;
    // A screen number of 0 is refused, and so is anything above 65535.
    if (!Within(edited.SaverScreen, 1, 65535))
        return PanelSettingsField::SaverScreen;
    if (!Within(edited.MainScreen, 1, 65535))
        return PanelSettingsField::MainScreen;
    return PanelSettingsField::None;
}

int PanelSettingsRefusal(const PanelSettings& edited, const PanelSettings& stored)
{
    // The two steps are composed, so the id is 0 exactly when RefusedPanelSetting finds nothing to
    // refuse.
    return PanelSettingRefusalMessage(RefusedPanelSetting(edited, stored));
}

int PanelSettingRefusalMessage(PanelSettingsField field)
{
    // Both screen fields share one message, and None falls out of the switch to the 0 below.
    switch (field) {
    case PanelSettingsField::CommTime: return IdsCommunicationTimeBad;
    case PanelSettingsField::Timeout: return IdsTimeoutBad;
    case PanelSettingsField::SaverScreen:
    case PanelSettingsField::MainScreen: return IdsEnterInteger1To65535;
    case PanelSettingsField::None: break;
    }
    // Also reached for any value outside the listed enumerators.
    return 0;
}

void StoreDialogPanelSettings(const PanelSettings& edited, PanelSettings& stored)
{
    // A control register chosen again ends the loss a read left.
    if (edited.ControlGroupName != stored.ControlGroupName || edited.ControlElementName != stored.ControlElementName)
        stored.ReportRegisterLost = 0;
    // These eight assignments are the dialog's half. StoreViewPanelSettings writes none of them,
    // and none of its own fields are written here, so the two halves may run in either order.
    stored.ControlGroupName = edited.ControlGroupName;
    stored.ClearAfterSwitch = edited.ClearAfterSwitch;
    stored.EncryptProject = edited.EncryptProject;
    stored.ControlElementName = edited.ControlElementName;
    stored.Timeout = edited.Timeout;
    stored.CommTime = edited.CommTime;
    stored.ShowSaverScreen = edited.ShowSaverScreen;
    stored.BacklightOffOnSaver = edited.BacklightOffOnSaver;
}

void StoreViewPanelSettings(const PanelSettings& edited, PanelSettings& stored)
{
    // Seven fields, disjoint from the dialog half's. ReportRegisterLost is left alone here.
    stored.SaverScreen = edited.SaverScreen;
    stored.MainScreen = edited.MainScreen;
    stored.ScreenSaverIndex = edited.ScreenSaverIndex;
    stored.PanelStation = edited.PanelStation;
    stored.AutoScreenSwitch = edited.AutoScreenSwitch;
    stored.ControlPort = edited.ControlPort;
    stored.ReportScreen = edited.ReportScreen;
}

std::vector<std::string> ControlElementNames(const AddressTable& table, const std::string& group)
{
    std::vector<std::string> names;
    // The result is empty when the name is absent or names a group of another element type.
    if (const ElementGroup* found = FindWordGroup(table, group))
        for (const DeviceElement& element : found->elements)
            names.push_back(element.name);
    return names;
}

ControlRegisterNames ShownControlRegister(const AddressTable& table, const PanelSettings& values)
{
    ControlRegisterNames names;
    const std::vector<std::string> groups = GroupNamesOfType(table, Word16ElementType);
    // An empty stored name counts as no stored group, so the first word group is shown instead.
    const bool storedGroup = !values.ControlGroupName.empty() && FindWordGroup(table, values.ControlGroupName);
    if (storedGroup)
        names.group = values.ControlGroupName;
    else if (!groups.empty())
        names.group = groups.front();
    // Another group shown holds no stored element, even one of that name.
    const std::vector<std::string> elements = ControlElementNames(table, names.group);
    // The element is kept only when the stored group itself is shown, so a fallback group never
    // inherits a stored element name.
    if (storedGroup && std::find(elements.begin(), elements.end(), values.ControlElementName) != elements.end())
        names.element = values.ControlElementName;
    return names;
}

std::string ReportRegisterName(const AddressTable& table, const std::string& group, const std::string& element)
{
    const std::vector<std::string> elements = ControlElementNames(table, group);
    const auto found = std::find(elements.begin(), elements.end(), element);
    // For a group holding D0, D1 and D2: D1 gives D2, D2 gives empty because nothing follows it,
    // and a name not in the group also gives empty. With duplicate names, the first occurrence
    // decides.
    if (found == elements.end() || found + 1 == elements.end())
        return {};
    return *(found + 1);
}
