/*
 * Writes the record of a global button into the header area, in the same layout tail that screen
 * keys use. It unpacks the button's Function byte into a key action and a coil operation, then
 * picks the action code. It writes the fixed head, then the protection, key code, flag, group and
 * code bytes. With the protocol library it adds the action bytes through AppendKeyActionBytes. A
 * button has no element to show, so every failure goes to FailHeader with only a message.
 */
#include "transfer/image/GlobalButtonRecord.h"

#include "base/ByteWriter.h"
#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"
#include "transfer/image/ElementRecordWriters.h"
#include "transfer/image/ImageLayout.h"
#include "transfer/image/HeaderFailures.h"
#include "transfer/image/KeyActionRecord.h"
#include "StringIds.h"

#include <array>
#include <optional>

namespace {

// Function codes of GlobalButton::Function (bits 2-4).
enum ButtonFunction : int { JumpFunction = 0, SetCoilFunction = 1, SetRegisterFunction = 2, IncrementFunction = 3,
    DecrementFunction = 4 };

int CoilAction(const GlobalButton& button)
{
    // The coil operation sits in bits 7-5, so Function 0x24 gives (0x24 >> 5) & 7 = 1.
    return (button.Function >> 5) & 0x07;
}

// The function as a key action; nothing for a code no function has.
std::optional<int> ActionOf(int function)
{
    switch (function) {
    case JumpFunction:
        return JumpAction;
    case SetCoilFunction:
        return SetCoilAction;
    case SetRegisterFunction:
        return SetRegisterAction;
    case IncrementFunction:
        return IncrementAction;
    case DecrementFunction:
        return DecrementAction;
    default:
        // Any other code maps to no action, and the caller then writes the record with
        // NoLibraryCode.
        return std::nullopt;
    }
}

class ButtonFailures : public KeyActionFailures {
public:
    // Both overrides end the header build with only a message id, with no place to show.
    [[noreturn]] void LibraryCallFailed(int messageId) const override { FailHeader(messageId); }
    [[noreturn]] void JumpTargetMissing() const override { FailHeader(IdsJumpScreenMissing); }
};

// Bit 7 decrement (bit 4 of the function byte); bits 6-5 number format; bit 4
// 32-bit value; bit 3 always; bits 1-0 the port.
std::uint8_t FlagsByte(const GlobalButton& button)
{
    // Function code 4 sits in bits 2-4 as 0x10, so decrement sets bit 7. Bit 4 is 32-bit whenever
    // the values are not single words. Only the low two bits of the port are kept, so port 5 is
    // written as 1.
    return static_cast<std::uint8_t>(((button.Function & 0x10) ? 0x80 : 0)
        | NumberFormatCode(button.DisplayFormat == 0, button.DisplayFormat == 2) << 5
        | (button.HasSingleWordValues() ? 0 : 0x10) | 0x08 | (button.Port & 0x03));
}

} // namespace

void AppendGlobalButtonRecord(ByteWriter& out, const GlobalButton& button, const CVX50TextDoc& doc,
    const DeviceCommands& commands)
{
    const AddressTable& table = doc.AddressTable;
    const std::optional<int> action = ActionOf(button.FunctionCode());
    const int groupMode = GetElementGroupMode(table, button.GroupName);
    // A button whose function code names no function does nothing.
    const KeyActionCode code = doc.UseProtocolLibrary == 1 && action
        ? ActionCodeOf(*action, CoilAction(button), groupMode)
        : NoLibraryCode;
    // As with keys, only an increment under StepRegisterCode has its step checked against the
    // limit.
    if (code == StepRegisterCode && action == IncrementAction
        && StepAboveLimit(button.Step, button.Limit, button.DisplayFormat))
        FailHeader(IdsGlobalButtonStepAboveUpper);

    for (const std::uint8_t b : kGlobalButtonHead)
        out.U8(b);
    const bool isProtected = (button.Flags & GlobalButton::ProtectedFlag) != 0;
    // Level plus one, with 0 meaning unprotected, the same as the screen-key password byte.
    out.U8(static_cast<std::uint8_t>(isProtected ? button.UserLevel + 1 : 0));
    out.U8(static_cast<std::uint8_t>(button.KeyCode));
    out.U8(FlagsByte(button));
    out.U8(static_cast<std::uint8_t>(FindElementGroupIndex(table, button.GroupName)));
    out.U8(code);
    if (code == NoLibraryCode)
        return;

    KeyActionSource source;
    // This dereference is reached only when action holds a value, because an empty action already
    // gave NoLibraryCode and returned above.
    source.action = *action;
    source.coilOperation = CoilAction(button);
    source.station = button.Station;
    source.address = FindElementAddress(table, button.GroupName, button.ElementName);
    source.groupMode = groupMode;
    source.bit = FindElementBit(table, button.GroupName, button.ElementName);
    source.wordSize = button.ElementType;
    source.registerCount = button.RegisterCount;
    // The width uses the same test as bit 4 of the flag byte, so the value bytes agree with the
    // flag.
    source.wide = !button.HasSingleWordValues();
    source.setValue = button.Value;
    source.step = button.Step;
    source.limit = button.Limit;
    source.targetScreen = button.JumpScreen;
    const ButtonFailures failures;
    AppendKeyActionBytes(out, code, source, {doc, commands, failures, false});
}
