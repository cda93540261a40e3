/*
 * Moves a function key between its project record and its fields, and fills a key from a record
 * read back from the panel. The action and the hand, invisible, password and inverse flags share
 * one byte, m_flags, so the setters mask their own bits in place. Reading takes the address header
 * first but binds it only after the whole record is read, because the word size and the action
 * come later in the record. With the library, ResolveReadAddress repairs the address at once.
 * Without it, BindPlainAddress waits until the file's addresses are bound.
 */
#include "model/elements/CFuncKeyElement.h"

#include "model/elements/AddressHeader.h"
#include "model/StoredAddressReading.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "devices/AddressFileText.h"
#include "devices/AddressLookup.h"
#include "devices/ElementTypeText.h"
#include "model/elements/PanelKeys.h"
#include "base/UserInterface.h"

void CFuncKeyElement::SetAction(int action)
{
    // An action outside 0 to 4 leaves the flags unchanged.
    if (action < 0 || action > Decrement)
        return;
    // ~0x38 clears bits 3 to 5 first, so the other flags keep their bits: Decrement (4) sets 0x20.
    m_flags = static_cast<std::uint8_t>((m_flags & ~0x38) | (action << 3));
}

void CFuncKeyElement::SetInverse(int on)
{
    SetFlag(0x80, on);
    SetInverseColours(on);
}

void CFuncKeyElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    const DotPoint position = GetPosition();
    const DotSize size = GetSize();
    out.U8(static_cast<std::uint8_t>(position.x));
    out.U8(static_cast<std::uint8_t>(position.y));
    // Without the library the key's panel record still names its group.
    WriteAddressHeader(out, doc, GroupName, ElementName, KeptAddress, AddressText, RawLowAddress, PlainGroup::Kept);
    // Bit 0 is double size and bit 1 is inverse; the reader splits the byte the same way.
    out.U8(static_cast<std::uint8_t>((m_doubleSize & 1) | (IsInverse() << 1)));
    out.U8(static_cast<std::uint8_t>(GetStation()));
    out.U8(static_cast<std::uint8_t>(m_coilOperation));
    out.U8(static_cast<std::uint8_t>(GetAction()));
    // Only the hand, invisible and password bits go here; the action has its own byte above.
    out.U8(static_cast<std::uint8_t>(m_flags & 0x07));
    const PanelKeyInfo* key = PanelKey(m_key);
    // A key with no PanelKey entry is stored as file code 0.
    out.U8(static_cast<std::uint8_t>(key ? key->fileCode : 0));
    out.U8(static_cast<std::uint8_t>(PasswordLevel));
    out.U16Le(static_cast<std::uint16_t>(TargetScreen));
    out.U8(static_cast<std::uint8_t>(m_dataFormat));
    out.U32Le(static_cast<std::uint32_t>(SetValue));
    out.U8(static_cast<std::uint8_t>(size.width));
    out.U8(static_cast<std::uint8_t>(size.height));
    out.U8(static_cast<std::uint8_t>(WordSize));
    out.U8(static_cast<std::uint8_t>(RegisterCount));
    out.U32Le(static_cast<std::uint32_t>(StepValue));
    out.U32Le(static_cast<std::uint32_t>(Limit));
    out.U16Le(Number);
}

void CFuncKeyElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    const int x = in.U8();
    const int y = in.U8();
    SetPosition(x, y);
    const StoredAddress stored = ReadAddressHeader(in);
    // This stays 0 without the library, where the raw bytes go to AddressText and RawLowAddress
    // instead.
    int wordAddress = 0;
    if (doc.UseProtocolLibrary) {
        wordAddress = stored.wordAddress;
    } else {
        // Only the high raw byte becomes the address text; the low byte is kept for a coil key's
        // bit.
        AddressText = std::to_string(stored.rawHigh);
        RawLowAddress = stored.rawLow;
    }

    const int look = in.U8();
    SetDoubleSize(look & 1);
    SetInverse((look >> 1) & 1);
    SetStation(in.U8());
    SetCoilOperation(in.U8());
    SetAction(in.U8());
    const int flags = in.U8();
    SetHandIcon(flags & 1);
    SetInvisible((flags >> 1) & 1);
    SetPasswordProtected((flags >> 2) & 1);
    // A file code that KeyFromFileCode does not know (negative result) leaves the key as it was.
    const int key = KeyFromFileCode(in.U8());
    if (key >= 0)
        SetKey(key);
    PasswordLevel = in.U8();
    TargetScreen = in.U16Le();
    SetDataFormat(in.U8());
    SetValue = in.I32Le();
    const int width = in.U8();
    const int height = in.U8();
    SetSize(width, height);
    WordSize = in.U8();
    RegisterCount = in.U8();
    StepValue = in.I32Le();
    Limit = in.I32Le();
    ReadRecordNumber(in, doc);

    // Binding happens here, after the rest of the record, because it depends on WordSize and the
    // action.
    if (doc.UseProtocolLibrary) {
        ResolveReadAddress(doc, wordAddress, stored.bitCode, stored.groupIndex);
    } else {
        // The stored index names a group of the table the whole file's
        // addresses repaired, as a later open reads it from the device file.
        const int groupIndex = stored.groupIndex;
        // The lambda copies the group index, so it still holds after this record's reader returns.
        AfterAddressesBound(
            doc, [this, groupIndex](CVX50TextDoc& bound) { BindPlainAddress(bound.AddressTable, groupIndex); });
    }
}

void CFuncKeyElement::BindPlainAddress(const AddressTable& table, int groupIndex)
{
    // Only a set-register key asks for a group of its word size, e.g. 32 bits for WordSize 32;
    // other actions ask for none.
    const GroupNeed need = GetAction() == SetRegister ? GroupNeed{WordSize} : GroupNeed{};
    // A coil key's record holds its bit beside its word.
    const std::optional<int> bit = GetAction() == SetCoil ? std::optional(RawLowAddress) : std::nullopt;
    AddressNames names = FindPlainAddressNames(table, groupIndex, LeadingDecimal(AddressText), need, bit);
    GroupName = std::move(names.group);
    ElementName = std::move(names.element);
}

void CFuncKeyElement::ResolveReadAddress(CVX50TextDoc& doc, int wordAddress, int bitCode, int groupIndex)
{
    CurrentUi().ResetAddressLists(ToolFuncKey, WordSize);
    TypeText = SharedElementTypeText(WordSize);
    const bool word = WordSize != 0;
    // A bit key (WordSize 0) starts from an empty plan; a word key starts from the plan
    // WordRepairPlan builds for its group and size.
    AddressRepairPlan plan = word ? WordRepairPlan(doc, groupIndex, wordAddress, WordSize) : AddressRepairPlan{};
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.bit = BitFromBitCode(bitCode);
    plan.newGroupType = WordSize;
    // A coil key writes a coil, or a bit of a word; a register key writes a
    // word, which the protocol library is given its group's mode for: the
    // code tells both alike. A screen jump tells the device nothing.
    plan.need = GetAction() == ScreenJump ? GroupNeed{WordSize} : NeedOfBitCode(WordSize, bitCode);
    if (!word) {
        // A bit code of 0x80 or more marks a bit of a word, formatted "B%x-%x"; a lower code marks
        // a coil, formatted "B%x".
        plan.newGroupMode = bitCode >= 0x80 ? WordBitMode : CoilOrMultiWriteMode;
        plan.newElementFormat = plan.existingElementFormat = bitCode >= 0x80 ? "B%x-%x" : "B%x";
    } else {
        // A group made for the key has the mode its code tells; a 16-bit
        // element entered into a group of the table is named "D<word>".
        plan.newGroupMode = bitCode >= 0x80 ? SingleWriteMode : CoilOrMultiWriteMode;
        if (WordSize == 16)
            plan.existingElementFormat = "D%x";
    }
    // A screen jump needs no device address: its unknown address stays
    // unnamed unless the whole table is being rebuilt.
    BindStoredAddress(doc, plan, GetAction() == ScreenJump ? RepairWhen::TableMissing : RepairWhen::Always,
        BindingInto(*this, StoredCode(groupIndex, wordAddress, bitCode)));
}

void CFuncKeyElement::LoadFromPanelRecord(CVX50TextDoc& doc, int x, int y, int panelKeyCode, int flags,
    int wordAddress, int station, int action, int coilOperation, int targetScreen, int registerCount, int wordSize,
    int groupIndex, int bit, int passwordValue, int limit, int stepValue)
{
    SetPosition(x, y);
    SetStation(station);
    RegisterCount = registerCount;
    WordSize = wordSize;
    SetPasswordProtected(passwordValue > 0);
    // The panel stores the level plus one, with 0 for none: value 3 turns protection on with level
    // 2.
    PasswordLevel = passwordValue > 0 ? passwordValue - 1 : 0;
    Limit = limit;
    StepValue = stepValue;
    const int key = KeyFromPanelCode(panelKeyCode);
    if (key >= 0)
        SetKey(key);

    SetDoubleSize(flags & 0x01);
    // Bit 0 selects 32 by 32 over 16 by 16; the hand icon then doubles the width, so a double-size
    // key with a hand ends 64 by 32.
    if (flags & 0x01)
        SetSize(32, 32);
    else
        SetSize(16, 16);
    SetInverse((flags >> 1) & 1);
    SetHandIcon((flags >> 2) & 1);
    SetInvisible((flags >> 3) & 1);
    // Bit 5 selects unsigned and bit 6 signed, which wins when both are set; neither leaves HEX
    // (0).
    SetDataFormat((flags & 0x20) ? 1 : 0);
    if (flags & 0x40)
        SetDataFormat(2);
    // When bit 7 is set, the key keeps its current target screen instead of the panel's.
    if (!(flags & 0x80))
        TargetScreen = targetScreen;
    if (HasHandIcon())
        SetSize(GetSize().width * 2, GetSize().height);
    SetAction(action);
    SetCoilOperation(coilOperation);

    CurrentUi().ResetAddressLists(ToolFuncKey, WordSize);
    // A plain lookup in the current table: nothing is added to it for an address it lacks.
    AddressNames names = FindAddressNames(doc.AddressTable, groupIndex, wordAddress, bit);
    GroupName = std::move(names.group);
    ElementName = std::move(names.element);
    TypeText = SharedElementTypeText(WordSize);
}
