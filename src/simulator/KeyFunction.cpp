/*
 * Turns a function-key element or a global button into one KeyFunction, so that the keypad handles
 * both alike, and finds the device word and bit such a function acts on. FunctionOfKey copies the
 * element's settings and, when the project does without the protocol library, its own word and
 * bit; FunctionOfButton unpacks the button's packed Function field; TargetOf then looks the
 * function's group and element up in an address table.
 */
#include "simulator/KeyFunction.h"

#include "base/ValueText.h"
#include "devices/AddressFileText.h"
#include "devices/AddressLookup.h"
#include "model/GlobalButton.h"
#include "model/elements/CFuncKeyElement.h"

namespace {

// A button's function code by the kinds above.
int ButtonKind(int code)
{
    // Only the first three codes differ between the button's order and KeyFunction's and are
    // swapped; 3 and 4 mean increment and decrement in both orders, so they pass through
    // unchanged.
    switch (code) {
    case 0:
        return KeyFunction::Jump;
    case 1:
        return KeyFunction::Coil;
    case 2:
        return KeyFunction::SetRegister;
    default: // increment, decrement and the unknown codes 5 to 7
        return code;
    }
}

} // namespace

KeyFunction FunctionOfKey(const CFuncKeyElement& key, bool plainAddresses)
{
    KeyFunction f;
    f.kind = key.GetAction();
    f.coilAction = key.GetCoilOperation();
    f.dataFormat = key.GetDataFormat();
    f.width = ValueBits(key.WordSize, key.RegisterCount);
    f.station = key.GetStation();
    f.groupName = key.GroupName;
    f.elementName = key.ElementName;
    f.value = static_cast<std::uint32_t>(key.SetValue);
    f.step = static_cast<std::uint32_t>(key.StepValue);
    f.limit = static_cast<std::uint32_t>(key.Limit);
    f.targetScreen = key.TargetScreen;
    // The bytes the key's panel record stores.
    if (plainAddresses)
        f.plainAddress = KeyFunction::WordAndBit{static_cast<std::uint8_t>(LeadingDecimal(key.AddressText)),
            static_cast<std::uint8_t>(key.RawLowAddress)};
    return f;
}

KeyFunction FunctionOfButton(const GlobalButton& button)
{
    KeyFunction f;
    // For example, Function 0x24 gives (0x24 >> 2) & 0x07 = 1, which ButtonKind maps to Coil, and
    // (0x24 >> 5) & 0x07 = 1 as the coil action.
    f.kind = ButtonKind((button.Function >> 2) & 0x07);
    f.coilAction = (button.Function >> 5) & 0x07;
    f.dataFormat = button.DisplayFormat;
    f.width = ValueBits(button.ElementType, button.RegisterCount);
    f.station = button.Station;
    f.groupName = button.GroupName;
    f.elementName = button.ElementName;
    f.value = static_cast<std::uint32_t>(button.Value);
    f.step = static_cast<std::uint32_t>(button.Step);
    f.limit = static_cast<std::uint32_t>(button.Limit);
    f.targetScreen = button.JumpScreen;
    return f;
}

std::optional<KeyTarget> TargetOf(const KeyFunction& function, const AddressTable& table)
{
    const int address = FindElementAddress(table, function.groupName, function.elementName);
    // A negative address means the table lacks the element. Because the element is looked up
    // first, this refuses a function even when it carries a plain address.
    if (address < 0)
        return std::nullopt;
    const int groupMode = GetElementGroupMode(table, function.groupName);
    // A plain word and bit take the place of the table's, but the group's access mode still comes
    // from the table.
    if (function.plainAddress)
        return KeyTarget{function.plainAddress->word, function.plainAddress->bit, groupMode};
    return KeyTarget{address, FindElementBit(table, function.groupName, function.elementName), groupMode};
}
