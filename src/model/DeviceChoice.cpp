/*
 * Applies a device chosen in the device dialog to the project. It reads the device's address-table
 * file and replaces the document's device name, keys and table with what it read. It then reloads
 * the preset texts and registers for that device. When the device differs from the one named at
 * dialog open during editing, it clears the records bound to addresses and rebinds every element.
 * Port settings, the default port and the default station are taken only within their ranges, and
 * a changed port or station is spread to screens, alarm segments, alarm blocks and global buttons.
 * CaptureDeviceState and RestoreDeviceState copy the name, keys and table out and back in.
 */
#include "model/DeviceChoice.h"

#include "StringIds.h"
#include "base/ProgramPaths.h"
#include "base/UserInterface.h"
#include "devices/AddressTableFile.h"
#include "devices/PresetRegisterFile.h"
#include "devices/PresetTextFile.h"
#include "devices/UnnamedElementMessage.h"
#include "filesafety/FileIo.h"
#include "filesafety/FileTooLargeMessage.h"
#include "model/CVX50TextDoc.h"
#include "model/ElementRebinding.h"
#include "model/PasswordLevels.h"
#include "model/ProjectReset.h"

#include <optional>

namespace {

// The keys and the table of device `name`'s file, starting from the
// project's keys (a key the file lacks keeps the project's value); nothing
// when the file is no usable device file.
struct DeviceFile {
    DeviceKeys keys;
    AddressTable table;
};

std::optional<DeviceFile> ReadDeviceFile(const CVX50TextDoc& doc, const std::string& name)
{
    // The name is checked before it becomes part of a file path.
    if (!IsSafeDeviceName(name))
        return std::nullopt;
    const std::string path = DeviceTablePath(name);
    const FileContents contents = ReadBoundedFileWithMessage(path, kAddressTableFile);
    // The keys start as the project's, so a key the file lacks keeps the project's value.
    DeviceFile file{doc.GetDeviceKeys(), {}};
    if (!contents.IsRead() || !ReadDeviceKeys(contents.bytes, file.keys, KeyNumberEnd::Semicolon))
        return std::nullopt;
    // The reader shows its own message for a bad table.
    if (!ReadAddressTableOfFile(contents.bytes, path, file.table))
        return std::nullopt;
    // Built-in devices always get CANEDIT 0, whatever their file says.
    if (IsSelectionBuiltInDeviceName(name))
        file.keys.canEdit = 0;
    return file;
}

// A preset list that was read replaces the current one. When no list was read, the old presets
// stay for the same device but are emptied after a device change.
template <class Preset>
void TakePresets(std::vector<Preset>& presets, std::optional<std::vector<Preset>> read, bool deviceChanged)
{
    if (read)
        presets = std::move(*read);
    else if (deviceChanged)
        presets.clear();
}

void ForgetAddressBoundRecords(CVX50TextDoc& doc)
{
    doc.Panel.AutoScreenSwitch = 0;
    doc.Panel.ClearAfterSwitch = 0;
    doc.Panel.ReportScreen = 0;
    doc.SelectedGlobalButton = 0;
    // Every record cleared here depends on addresses of the old device's table.
    ClearAddressBoundLists(doc);
    // Without passwords no level can be entered on the panel.
    doc.HighestPasswordLevel = 0;
    ApplyPasswordLevelCount(doc);

    // DeviceChange is 1 only for the duration of the rebinding of every element.
    doc.DeviceChange = 1;
    RebindAllElements(doc);
    doc.DeviceChange = 0;
}

// Any out-of-range value leaves the port's current setting, so a pending baud of 2400 keeps the
// old baud.
void TakeValidPortValues(PortSettings& port, const PortSettings& pending)
{
    if (pending.baud >= 4800 && pending.baud <= 115200)
        port.baud = pending.baud;
    if (pending.parity >= 0 && pending.parity <= 2)
        port.parity = pending.parity;
    if (pending.dataBits == 7 || pending.dataBits == 8)
        port.dataBits = pending.dataBits;
    if (pending.stopBits == 1 || pending.stopBits == 2)
        port.stopBits = pending.stopBits;
}

void SetDefaultPort(CVX50TextDoc& doc, int port)
{
    doc.DefaultPort = port;
    for (ScreenRecord& screen : doc.Screens)
        screen.Port = port;
    // Alarm segments keep the port as decimal text, so 1 becomes "1".
    for (AlarmSegment& segment : doc.AlarmSegments)
        segment.Port = std::to_string(port);
    for (AlarmBlock& block : doc.AlarmBlocks)
        block.Port = port;
    for (GlobalButton& button : doc.GlobalButtons)
        button.Port = port;
}

void SetDefaultStation(CVX50TextDoc& doc, int station)
{
    doc.DefaultStation = station;
    doc.Panel.PanelStation = station;
    // Every screen is prepared for edit first, because the station is changed on the elements of
    // screens other than the edited one.
    doc.PrepareAllScreensForEdit();
    for (ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements)
            ref.element->SetStation(station);
    for (AlarmSegment& segment : doc.AlarmSegments)
        segment.Station = std::to_string(station);
    for (AlarmBlock& block : doc.AlarmBlocks)
        block.Station = station;
    for (GlobalButton& button : doc.GlobalButtons)
        button.Station = station;
}

} // namespace

DeviceState CaptureDeviceState(const CVX50TextDoc& doc)
{
    return {doc.DeviceName, doc.GetDeviceKeys(), doc.AddressTable};
}

void RestoreDeviceState(CVX50TextDoc& doc, const DeviceState& state)
{
    doc.DeviceName = state.name;
    doc.ProtocolLibraryName = state.keys.dllName;
    doc.TableEditable = state.keys.canEdit;
    doc.CommBufferLength = state.keys.commBuffLength;
    doc.HighFront = state.keys.highFront;
    doc.AddressTable = state.table;
}

// Returns false, after a message, when the device file is unusable; the document is then left
// unchanged.
bool ApplyDeviceChoice(CVX50TextDoc& doc, const DeviceChoice& choice, const std::string& nameAtOpen, bool editing)
{
    auto file = ReadDeviceFile(doc, choice.name);
    if (!file) {
        CurrentUi().ShowMessage(IdsNoDeviceOrBadTable);
        return false;
    }
    // The working list is committed so the edited screen holds it before the rebinding and station
    // changes walk the screens.
    doc.CommitWorkingElements();
    RestoreDeviceState(doc, {choice.name, file->keys, std::move(file->table)});
    doc.UseProtocolLibrary = 1;
    CurrentUi().DeviceLoaded();
    if (const std::optional<std::string> unnamed = UnnamedElementMessage(choice.name, doc.AddressTable))
        CurrentUi().ShowMessageText(*unnamed, MbIconWarning);

    // The change is judged against the name when the dialog opened, not against the name this call
    // has just replaced.
    const bool deviceChanged = choice.name != nameAtOpen;
    TakePresets(doc.PresetTexts, ReadPresetTextFile(PresetTextPath(choice.name)), deviceChanged);
    TakePresets(doc.PresetRegisters, ReadPresetRegisterFile(PresetRegisterPath(choice.name)), deviceChanged);
    if (deviceChanged && editing)
        ForgetAddressBoundRecords(doc);

    TakeValidPortValues(doc.Rs485Port, choice.rs485);
    TakeValidPortValues(doc.Com1Port, choice.com1);
    if ((choice.defaultPort == 0 || choice.defaultPort == 1) && choice.defaultPort != doc.DefaultPort)
        SetDefaultPort(doc, choice.defaultPort);
    if (choice.defaultStation >= 1 && choice.defaultStation <= 255) {
        // ChosenStation takes the choice even when it equals the current default station. Only a
        // different station is spread over the project.
        doc.ChosenStation = choice.defaultStation;
        if (choice.defaultStation != doc.DefaultStation)
            SetDefaultStation(doc, choice.defaultStation);
    }
    return true;
}
