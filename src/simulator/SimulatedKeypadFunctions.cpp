// The key executor: the function bound to a key, carried out on the device,
// and the release of a momentary key.

#include "simulator/SimulatedKeypad.h"

#include "model/CVX50TextDoc.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/PanelKeys.h"
#include "simulator/CoilAction.h"
#include "simulator/KeyFunction.h"
#include "simulator/PasswordCheck.h"
#include "simulator/SimulationShared.h"
#include "simulator/StepLimit.h"
#include "simulator/ValueBytes.h"

#include <optional>

namespace {

// Group mode 1 addresses one coil; modes 0 and 2, the others that PerformCoil accepts, address a
// bit inside a 16-bit register word.
constexpr int kCoilGroupMode = 1;
// The shared MomentaryCoilState holds one of these two values while a momentary press waits for
// its release; 0 means none is held.
constexpr int kMomentaryOnHeld = 3;
constexpr int kMomentaryOffHeld = 4;

bool IsMomentary(int action)
{
    return action == CoilMomentaryOn || action == CoilMomentaryOff;
}

// The byte order is fixed high byte first here, whatever the document's HighFront says, unlike the
// register writes that use function.width.
std::vector<std::uint8_t> WordBytes(std::uint16_t word)
{
    return ValueBytes(word, 16, true);
}

} // namespace

// Returns true when the key is taken: when no screen is shown, or when a screen element or global
// button binds a function to it. Returns false when nothing binds it, when the alarm display
// blocks it, or when a password prompt starts.
bool SimulatedKeypad::ExecuteKey(int key)
{
    const ScreenRecord* screen = CurrentScreen();
    if (!screen)
        return true;
    std::optional<KeyFunction> function;
    for (const ElementRef& ref : screen->Elements) {
        if (ref.kind != KindFuncKey || !ref.element)
            continue;
        const auto& bound = static_cast<const CFuncKeyElement&>(*ref.element);
        if (bound.GetKey() != key)
            continue;
        // Function keys rest while the alarm display is shown.
        if (m_shared.AlarmDisplayOn)
            return false;
        // A protected key whose level is not granted starts the prompt with its element instead of
        // acting.
        if (bound.IsPasswordProtected() && !LevelGranted(GrantedLevel, bound.PasswordLevel)) {
            StartPrompt(ref.element);
            return false;
        }
        function = FunctionOfKey(bound, m_doc.UseProtocolLibrary == 0);
        if (key == KeyEsc)
            EscFunctionFound = 1;
        break;
    }
    // Global buttons are searched only when no element on the screen binds the key. The loop does
    // not break, so with several matching buttons the last one's function is kept, and each match
    // clears the alarm display.
    if (!function) {
        const int panelCode = GlobalKeyCode(key);
        for (const GlobalButton& button : m_doc.GlobalButtons) {
            if (button.KeyCode != panelCode)
                continue;
            if ((button.Flags & GlobalButton::ProtectedFlag) && !LevelGranted(GrantedLevel, button.UserLevel)) {
                StartPrompt(nullptr);
                // The button is kept while the prompt runs.
                PendingGlobalButton = button;
                return false;
            }
            m_shared.AlarmDisplayOn = false;
            function = FunctionOfButton(button);
            if (key == KeyEsc)
                EscFunctionFound = 1;
        }
    }
    if (!function)
        return false;
    // A bound key is taken even when the device cannot be reached: it never
    // falls back to the key's own rule.
    if (!m_linkErrorAtPress)
        Perform(*function);
    return true;
}

void SimulatedKeypad::Perform(const KeyFunction& function)
{
    switch (function.kind) {
    case KeyFunction::Coil:
        PerformCoil(function);
        return;
    case KeyFunction::SetRegister:
        PerformSetRegister(function);
        return;
    case KeyFunction::Jump:
        // Redraws only when SwitchScreen reports that the screen changed.
        if (SwitchScreen(function.targetScreen))
            Redraw();
        return;
    case KeyFunction::Increment:
    case KeyFunction::Decrement:
        PerformStep(function);
        return;
    default: // a function the panel does not know
        return;
    }
}

void SimulatedKeypad::PerformCoil(const KeyFunction& function)
{
    const std::optional<KeyTarget> target = TargetOf(function, m_doc.AddressTable);
    // Group modes outside 0..2 and coil actions outside CoilOn..CoilMomentaryOff send nothing.
    if (!target || target->groupMode < 0 || target->groupMode > 2 || function.coilAction < CoilOn
        || function.coilAction > CoilMomentaryOff)
        return;
    const int address = target->address;
    const bool momentary = IsMomentary(function.coilAction);
    // Stored before any exchange, because the release command is built from these fields, both for
    // WriteHeld below and for ReleaseKey.
    if (momentary)
        StoreMomentaryKey(function, address, target->groupMode);

    // A press that surely left the output as it was, not sent or refused by
    // the device, has nothing to release; one whose outcome is unknown may
    // have acted, and is released as one carried out.
    KeyDevice::Then<KeyDevice::Result> written = [this, momentary](KeyDevice::Result result) {
        // Clearing the held state makes ReleaseKey send nothing for this press.
        if (momentary && (result == KeyDevice::Result::NotSent || result == KeyDevice::Result::Refused))
            m_shared.MomentaryCoilState = 0;
    };
    const int station = function.station;
    // A bit inside a word needs the word read first, so that only that bit changes.
    if (target->groupMode != kCoilGroupMode) {
        PerformCoilInWord(function, *target, std::move(written));
    } else if (const std::optional<bool> state = CoilState(function.coilAction)) {
        // WriteHeld is given the release built now from the fields StoreMomentaryKey just set.
        if (momentary)
            m_device.WriteHeld(BuildWriteSingleBit(m_protocol, station, address, *state), MomentaryRelease(),
                std::move(written));
        else
            m_device.WriteCoil(station, address, *state, std::move(written));
    } else {
        m_device.ReadCoil(station, address,
            [this, station, address, written = std::move(written)](std::optional<bool> current) {
                // A failed read reports Failed, which leaves any held momentary state in place.
                if (current)
                    m_device.WriteCoil(station, address, !*current, written);
                else
                    written(KeyDevice::Result::Failed);
            });
    }
}

void SimulatedKeypad::PerformCoilInWord(const KeyFunction& function, const KeyTarget& target,
    KeyDevice::Then<KeyDevice::Result> written)
{
    const int address = target.address;
    const int groupMode = target.groupMode;
    const int bit = target.bit;
    const int station = function.station;
    const int action = function.coilAction;
    m_device.ReadValue(station, address, 16, true,
        [this, station, address, groupMode, bit, action, written = std::move(written)](
            std::optional<std::uint32_t> word) {
            // For a momentary action, ChangeWordBit also yields the word to restore on release.
            const std::optional<WordBitChange> change = word
                ? ChangeWordBit(static_cast<std::uint16_t>(*word), bit, action)
                : std::nullopt;
            // The word was not read: no write went out.
            if (!change)
                return written(KeyDevice::Result::NotSent);
            // A non-momentary change is a plain write with the caller's callback.
            if (!IsMomentary(action))
                return m_device.WriteRegisters(station, address, WordBytes(change->written), groupMode, written);
            // Set before MomentaryRelease() on the next line builds the release command from it.
            MomentaryReleaseWord = change->release;
            m_device.WriteHeld(BuildWriteRegisters(m_protocol, station, address, WordBytes(change->written), groupMode),
                MomentaryRelease(), written);
        });
}

void SimulatedKeypad::StoreMomentaryKey(const KeyFunction& function, int address, int groupMode)
{
    MomentaryStation = function.station;
    MomentaryAddress = address;
    MomentaryGroupMode = groupMode;
    // CoilMomentaryOn stores kMomentaryOnHeld; every other action stored here stores
    // kMomentaryOffHeld.
    m_shared.MomentaryCoilState = function.coilAction == CoilMomentaryOn ? kMomentaryOnHeld : kMomentaryOffHeld;
}

void SimulatedKeypad::PerformSetRegister(const KeyFunction& function)
{
    const std::optional<KeyTarget> target = TargetOf(function, m_doc.AddressTable);
    if (!target)
        return;
    // No callback is given, so the write's outcome is not looked at; the bytes follow the
    // document's HighFront order.
    m_device.WriteRegisters(function.station, target->address,
        ValueBytes(function.value, function.width, m_doc.HighFront == 1), target->groupMode);
}

void SimulatedKeypad::PerformStep(const KeyFunction& function)
{
    const std::optional<KeyTarget> target = TargetOf(function, m_doc.AddressTable);
    if (!target)
        return;
    const int address = target->address;
    const int groupMode = target->groupMode;
    const bool highFront = m_doc.HighFront == 1;
    // Read with the function's width and byte order; a failed read writes nothing.
    m_device.ReadValue(function.station, address, function.width, highFront,
        [this, function, address, highFront, groupMode](std::optional<std::uint32_t> value) {
            if (!value)
                return;
            const StepDirection direction = function.kind == KeyFunction::Increment ? StepDirection::Increment
                                                                                     : StepDirection::Decrement;
            // dataFormat 2 steps as signed; any other value steps as unsigned.
            const NumberFormat format = function.dataFormat == 2 ? NumberFormat::Signed : NumberFormat::Unsigned;
            const std::optional<std::uint32_t> stepped = SteppedValue(direction, format, function.width, *value,
                function.step, function.limit);
            // SteppedValue gives no value when the step is not made, and then nothing is written.
            if (stepped)
                m_device.WriteRegisters(function.station, address, ValueBytes(*stepped, function.width, highFront),
                    groupMode);
        });
}

void SimulatedKeypad::ReleaseKey()
{
    // Returns when the keypad takes no keys, or when WaitForExchanges is still busy; in that case
    // it is handed this same method to call again.
    if (!TakesKeys() || WaitForExchanges([this] { ReleaseKey(); }))
        return;
    const int held = m_shared.MomentaryCoilState;
    // Only a momentary press that is still held has a release to send.
    if (held != kMomentaryOnHeld && held != kMomentaryOffHeld)
        return;
    const int address = MomentaryAddress;
    const KeyDevice::Then<KeyDevice::Result> released = [this, held, address](KeyDevice::Result result) {
        // Released: alarms may rise again.
        m_shared.MomentaryCoilState = 0;
        // Only a release that went through, of a momentary-off key, can show alarms. For example,
        // a block starting at 100 with 8 alarms covers addresses 100 to 108 inclusive.
        if (result != KeyDevice::Result::Done || held != kMomentaryOffHeld)
            return;
        for (const AlarmBlock& block : m_doc.AlarmBlocks)
            if (address >= block.StartAddress && address <= block.StartAddress + block.AlarmCount) {
                m_shared.AlarmDisplayOn = true;
                return;
            }
    };
    // The release is built from the stored station, address and group mode at the moment of
    // release.
    m_device.WriteRelease(MomentaryRelease(), released);
}

DeviceCommand SimulatedKeypad::MomentaryRelease() const
{
    // The release writes the opposite of the press: true after a momentary-off press, false after
    // a momentary-on press.
    if (MomentaryGroupMode == kCoilGroupMode)
        return BuildWriteSingleBit(m_protocol, MomentaryStation, MomentaryAddress,
            m_shared.MomentaryCoilState == kMomentaryOffHeld);
    // For a bit in a word, the release writes the word that ChangeWordBit gave for the release.
    return BuildWriteRegisters(m_protocol, MomentaryStation, MomentaryAddress, WordBytes(MomentaryReleaseWord),
        MomentaryGroupMode);
}
