#pragma once

#include "devices/ElementGroup.h"
#include "model/PanelSettings.h"

#include <string>
#include <vector>

// The rules of the panel-settings dialog that do not depend on its widgets.
// The dialog edits a copy of the document's PanelSettings; these functions
// judge and store that copy and choose the device registers through which
// the device and the panel exchange the displayed screen.

// Index 0 of the screen-saver list is "无" (no screen saver); the list offers
// indexes 0 to 8.
constexpr int kNoScreenSaver = 0;
constexpr int kScreenSaverChoices = 9;

// The fields that OK checks, in the order it checks them: communication time
// 10 to 50, time-out 100 to 1000, saver screen 1 to 65535, main screen 1 to
// 65535. A time-out left as the project (`stored`) holds it passes also
// outside that range while 255 tries of the communication time, the most the
// panel counts, reach it: a project read from a panel keeps the panel's,
// which may be longer than the dialog offers, and the panel gets it back.
// With a shorter communication time that cannot give it, OK refuses it.
enum class PanelSettingsField { None, CommTime, Timeout, SaverScreen, MainScreen };

// The first field that `edited` fails on OK; None when every check passes.
PanelSettingsField RefusedPanelSetting(const PanelSettings& edited, const PanelSettings& stored);

// The string id of the message of the first check that `edited` fails on OK;
// 0 when every check passes.
int PanelSettingsRefusal(const PanelSettings& edited, const PanelSettings& stored);
// The string id of the message that refuses `field`; 0 for None.
int PanelSettingRefusalMessage(PanelSettingsField field);

// The store on OK comes in two halves that together write all fifteen
// values: the dialog writes the group and element of the control register,
// the clear-after-switch, project-lock and screen-saver flags and the link
// times; the view then copies the screens, the saver delay, the station, the
// port and both interaction switches. A control register chosen anew ends
// the loss of the report register that a read left.
void StoreDialogPanelSettings(const PanelSettings& edited, PanelSettings& stored);
void StoreViewPanelSettings(const PanelSettings& edited, PanelSettings& stored);

// The control register is an element of a 16-bit word group
// (GroupNamesOfType); the report register is the element after it in the
// same group.

// The element names of the first 16-bit word group named `group`, in table
// order; empty when there is none.
std::vector<std::string> ControlElementNames(const AddressTable& table, const std::string& group);

struct ControlRegisterNames {
    std::string group;
    std::string element;
};
// What the dialog shows of the control register that `values` names: the
// stored group when the table has it as a 16-bit word group, else the first
// such group (none when there is none); the stored element when the group
// shown is the stored one and holds it, else none. A register shown without
// an element is unbound: the dialog keeps its names as stored until the user
// picks an element or another group, so that OK binds no register the user
// never chose and the write goes on refusing it.
ControlRegisterNames ShownControlRegister(const AddressTable& table, const PanelSettings& values);

// The name of the element after `element` in `group`; empty when `element`
// is the group's last element or not in the group.
std::string ReportRegisterName(const AddressTable& table, const std::string& group, const std::string& element);
