/*
 * Reads and writes a register's project record, fills it from a panel record, and runs its live
 * value and keypad entry. The project reader takes the fixed fields in the writer's order. It then
 * resolves the stored address: with the protocol library it repairs the table at once; without it,
 * it puts off the plain group lookup until the file's addresses are bound. The range values are 2
 * bytes each when the register is narrow (one 16-bit register) and 4 otherwise, so RegisterCount
 * and WordSize must be known before they are written or read. Live values and keypad edits meet on
 * the entry text, which each method here that reads or changes it does under the entry mutex.
 */
#include "model/elements/CRegisterElement.h"

#include "model/elements/AddressHeader.h"
#include "devices/AddressFileText.h"
#include "devices/AddressLookup.h"
#include "model/StoredAddressReading.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/DisplaySize.h"
#include "devices/ElementTypeText.h"
#include "model/elements/RegisterEntry.h"
#include "model/elements/RegisterLiveValue.h"
#include "model/elements/RegisterPreviewText.h"
#include "base/ShortText.h"
#include "base/UserInterface.h"

namespace {

// Format byte of the project record.
constexpr std::uint8_t kRecordDoubleSize = 0x01;
constexpr std::uint8_t kRecordInverse = 0x02;
constexpr std::uint8_t kRecordHexBcd = 0x04;
constexpr std::uint8_t kRecordSigned = 0x08;
constexpr std::uint8_t kRecordEngineering = 0x10;
constexpr std::uint8_t kRecordLeftIndent = 0x20;
// Entry byte of the project record.
constexpr std::uint8_t kRecordSettable = 0x01;
constexpr std::uint8_t kRecordPassword = 0x04;

// Maps a flag to its record bit or to 0. Record bits differ from m_flags (signed is 0x08 in the
// record but 0x02 in m_flags), so each flag is translated one at a time.
std::uint8_t Bit(bool on, std::uint8_t bit)
{
    return on ? bit : 0;
}

}  // namespace

void CRegisterElement::SetFlag(std::uint8_t flag, int on)
{
    // Sets or clears one bit and keeps the others. Any non-zero `on` sets it, so format &
    // kRecordInverse, which gives 2, counts as on.
    m_flags = static_cast<std::uint8_t>(on ? (m_flags | flag) : (m_flags & ~flag));
}

void CRegisterElement::SetInverse(int on)
{
    SetFlag(kInverseFlag, on);
    // The colours follow the flag, so the inverse flag and the dark and light colours change
    // together.
    SetInverseColours(on);
}

RegisterFormat CRegisterElement::Format() const
{
    RegisterFormat format;
    format.digits = Digits;
    format.decimals = Decimals;
    format.hexBcd = IsHexBcd();
    format.isSigned = IsSigned();
    format.engineeringScale = IsEngineeringScale();
    format.settable = IsSettable();
    format.alignment = m_alignment;
    format.rawUpper = RawUpper;
    format.rawLower = RawLower;
    format.engUpper = EngUpper;
    format.engLower = EngLower;
    return format;
}

void CRegisterElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    // The register count comes before the box; the reader takes them in this same order.
    out.U8(static_cast<std::uint8_t>(RegisterCount));
    WriteRecordBox(out);
    out.U8(static_cast<std::uint8_t>(PasswordLevel));
    // Without the library the register's panel record still names its group.
    WriteWordAddress(out, doc, GroupName, ElementName, KeptAddress, AddressText, PlainGroup::Kept);
    out.U8(static_cast<std::uint8_t>(Digits));
    out.U8(static_cast<std::uint8_t>(Decimals));
    // Left indent is saved only for alignment 1; any other alignment value is saved as right
    // indent.
    out.U8(Bit(m_doubleSize, kRecordDoubleSize) | Bit(IsInverse(), kRecordInverse) | Bit(IsHexBcd(), kRecordHexBcd)
           | Bit(IsSigned(), kRecordSigned) | Bit(IsEngineeringScale(), kRecordEngineering)
           | Bit(m_alignment == 1, kRecordLeftIndent));
    out.U8(static_cast<std::uint8_t>(GetStation()));
    // Bit 1 of the entry byte stays 0; the reader looks only at bits 0 (settable) and 2
    // (password).
    out.U8(Bit(IsSettable(), kRecordSettable) | Bit(IsPasswordProtected(), kRecordPassword));
    out.U8(static_cast<std::uint8_t>(WordSize));
    // Narrow ranges take 2 bytes per value, 8 in all; wide ones take 4 per value, 16 in all, both
    // big-endian.
    if (IsNarrow()) {
        out.U16Be(static_cast<std::uint16_t>(RawUpper));
        out.U16Be(static_cast<std::uint16_t>(RawLower));
        out.U16Be(static_cast<std::uint16_t>(EngUpper));
        out.U16Be(static_cast<std::uint16_t>(EngLower));
    } else {
        out.U32Be(static_cast<std::uint32_t>(RawUpper));
        out.U32Be(static_cast<std::uint32_t>(RawLower));
        out.U32Be(static_cast<std::uint32_t>(EngUpper));
        out.U32Be(static_cast<std::uint32_t>(EngLower));
    }
    WriteShortText(out, GbkPrefix(m_previewText, kMaxPreviewBytes));
    // A zero byte between the preview and the number, which the reader skips.
    out.U8(0);
    out.U16Le(Number);
}

void CRegisterElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    RegisterCount = in.U8();
    ReadRecordBox(in);
    PasswordLevel = in.U8();
    const StoredWordAddress stored = ReadWordAddress(in);
    int digits = in.U8();
    int decimals = in.U8();
    const std::uint8_t format = in.U8();
    SetStation(in.U8());
    const std::uint8_t entry = in.U8();
    // WordSize is read before the address is resolved and before the ranges, because it picks the
    // element type text, the repair plan and the range width.
    WordSize = in.U8();

    // With the library, the stored group and address are repaired into the table now. Without it,
    // the address is kept as decimal text and the names are looked up only once the whole file's
    // addresses are bound, because later records may still repair the table.
    if (doc.UseProtocolLibrary) {
        ResolveStoredAddress(doc, stored.groupIndex, stored.wordAddress, (entry & kRecordSettable) != 0);
    } else {
        AddressText = std::to_string(stored.wordAddress);
        // Once the whole file's addresses repaired the table, as for a key.
        const int groupIndex = stored.PlainGroupIndex();
        AfterAddressesBound(
            doc, [this, groupIndex](CVX50TextDoc& bound) { BindPlainAddress(bound.AddressTable, groupIndex); });
    }

    // Digits and decimals are clamped to what RegisterCount and WordSize allow before they are
    // stored.
    ClampRegisterDigits(RegisterCount, WordSize, digits, decimals);
    Digits = digits;
    Decimals = decimals;
    m_doubleSize = (format & kRecordDoubleSize) ? 1 : 0;
    SetInverse(format & kRecordInverse);
    SetHexBcd(format & kRecordHexBcd);
    SetSigned(format & kRecordSigned);
    SetEngineeringScale(format & kRecordEngineering);
    // A set left-indent bit becomes alignment 1; a clear one becomes 0.
    m_alignment = (format & kRecordLeftIndent) ? 1 : 0;
    SetSettable(entry & kRecordSettable);
    SetPasswordProtected(entry & kRecordPassword);

    // Uses the same narrow-or-wide choice as the writer, now that RegisterCount and WordSize are
    // read.
    if (IsNarrow()) {
        RawUpper = in.U16Be();
        RawLower = in.U16Be();
        EngUpper = in.U16Be();
        EngLower = in.U16Be();
    } else {
        RawUpper = in.I32Be();
        RawLower = in.I32Be();
        EngUpper = in.I32Be();
        EngLower = in.I32Be();
    }
    m_previewText = ReadShortText(in);
    // Skips the writer's zero byte. The number after it is read only from files of version 9 or
    // later.
    in.Skip(1);
    ReadRecordNumber(in, doc);
}

void CRegisterElement::ResolveStoredAddress(CVX50TextDoc& doc, int groupIndex, int wordAddress, bool settable)
{
    // While the document's table is missing, TypeText is left as it was.
    if (!doc.TableMissing)
        TypeText = SharedElementTypeText(WordSize == 16 ? 16 : 32);
    AddressRepairPlan plan = WordRepairPlan(doc, groupIndex, wordAddress, WordSize);
    // Registers name a 32-bit group by its index in hexadecimal and give a
    // new 16-bit group interval 0.
    if (WordSize == 16)
        plan.newGroupInterval = 0;
    else
        plan.newGroupFormat = "DWORD%x";
    // A settable register's write is given its group's mode, as a key's:
    // the mode its index's keys tell, its record telling none.
    plan.kindFromIndex = settable;
    BindStoredAddress(doc, plan, RepairWhen::Always, BindingInto(*this, StoredCode(groupIndex, wordAddress, 0)));
}

void CRegisterElement::LoadFromPanelRecord(CVX50TextDoc& doc, const PanelRecord& record)
{
    SetPosition(record.x, record.y);
    RawUpper = record.rawUpper;
    RawLower = record.rawLower;
    RegisterCount = record.registerCount;
    SetStation(record.station);
    SetSettable(record.settable);
    WordSize = record.wordSize;
    CurrentUi().ResetAddressLists(ToolRegister, WordSize);
    int digits = record.digits;
    int decimals = record.decimals;
    // Clamped before the preview text is built, so the preview follows the stored digits and
    // decimals.
    ClampRegisterDigits(RegisterCount, WordSize, digits, decimals);
    Digits = digits;
    Decimals = decimals;
    // With the library, the names come straight from the table, with no repair. Without it, they
    // come by the plain rule, as for a project record.
    if (doc.UseProtocolLibrary) {
        TypeText = SharedElementTypeText(WordSize == 16 ? 16 : 32);
        AddressNames names = FindAddressNames(doc.AddressTable, record.groupIndex, record.wordAddress, 0);
        GroupName = std::move(names.group);
        ElementName = std::move(names.element);
    } else {
        BindPlainAddress(doc.AddressTable, record.groupIndex);
    }

    const int flags = record.flags;
    m_doubleSize = (flags & 0x01) ? 1 : 0;
    SetInverse(flags & 0x02);
    // Bit 2 marks a decimal value, bit 3 a signed one; HEX/BCD is never signed.
    SetHexBcd(!(flags & 0x04) && !(flags & 0x08));
    SetSigned(flags & 0x08);
    SetPasswordProtected(flags & 0x20);
    SetEngineeringScale(flags & 0x40);
    m_alignment = (flags & 0x80) ? 1 : 0;
    // The panel stores level + 1 for a protected register, so 3 gives level 2; an unprotected
    // register gets 0.
    PasswordLevel = IsPasswordProtected() ? record.passwordValue - 1 : 0;

    // The preview is built only after every format flag is set. Its length then sizes the box.
    m_previewText =
        RegisterPreviewText(Digits, Decimals, IsSigned(), IsHexBcd(), m_alignment, RegisterCount, WordSize);

    // Without scaling, the engineering range is the value type's full range: narrow signed is
    // -32768 to 32767, narrow unsigned 0 to 65535, and wide signed the int32 limits. Wide unsigned
    // stores 0xFFFFFFFF, which as an int is -1.
    if (IsEngineeringScale()) {
        EngUpper = record.engUpper;
        EngLower = record.engLower;
    } else if (IsNarrow()) {
        EngLower = IsSigned() ? -32768 : 0;
        EngUpper = IsSigned() ? 32767 : 65535;
    } else {
        EngLower = IsSigned() ? INT32_MIN : 0;
        EngUpper = IsSigned() ? INT32_MAX : static_cast<int>(0xFFFFFFFFu);
    }

    // The box fits the preview's character count at the chosen size, not any live value.
    const DotSize size = TextRunSize(record.x, record.y, static_cast<int>(m_previewText.size()), m_doubleSize);
    SetSize(size.width, size.height);
}

void CRegisterElement::ShowLiveValue(int value, int width)
{
    // The first check skips formatting while typing. The check under the lock decides, because the
    // keypad may start editing between the two.
    if (Typing)
        return;
    // The value goes in as 32 unsigned bits; the format decides sign and width.
    const std::string text = FormatLiveValue(Format(), static_cast<std::uint32_t>(value), width);
    std::lock_guard lock(m_entry->mutex);
    if (!Typing)
        m_entry->text = text;
}

std::string CRegisterElement::GetEntryText() const
{
    std::lock_guard lock(m_entry->mutex);
    return m_entry->text;
}

void CRegisterElement::SetEntryText(const std::string& text)
{
    std::lock_guard lock(m_entry->mutex);
    m_entry->text = text;
}

template <typename Operation>
void CRegisterElement::EditEntry(Operation operation)
{
    std::lock_guard lock(m_entry->mutex);
    // The text is read and rewritten under one lock, so a live value cannot land in the middle of
    // an edit.
    operation(m_entry->text, Format());
}

void CRegisterElement::TypeDigit(char digit)
{
    EditEntry([&](std::string& text, const RegisterFormat& f) { RegisterEntry::TypeDigit(text, EntryCursor, digit, f); });
}

void CRegisterElement::ClearEntry()
{
    EditEntry([](std::string& text, const RegisterFormat& f) { RegisterEntry::ClearEntry(text, f); });
}

void CRegisterElement::IncrementDigit()
{
    EditEntry([&](std::string& text, const RegisterFormat& f) { RegisterEntry::IncrementDigit(text, EntryCursor, f); });
}

void CRegisterElement::DecrementDigit()
{
    EditEntry([&](std::string& text, const RegisterFormat& f) { RegisterEntry::DecrementDigit(text, EntryCursor, f); });
}

void CRegisterElement::ToggleSign()
{
    EditEntry([](std::string& text, const RegisterFormat& f) { RegisterEntry::ToggleSign(text, f); });
}

void CRegisterElement::MoveCursorLeft()
{
    // Cursor moves change only EntryCursor, not the entry text, so they take no lock.
    RegisterEntry::MoveCursorLeft(EntryCursor, Format());
}

void CRegisterElement::MoveCursorRight()
{
    RegisterEntry::MoveCursorRight(EntryCursor, Format());
}

void CRegisterElement::BindPlainAddress(const AddressTable& table, int groupIndex)
{
    // Uses the leading decimal number of AddressText as the address and WordSize as its width for
    // the plain lookup.
    AddressNames names = FindPlainAddressNames(table, groupIndex, LeadingDecimal(AddressText), {WordSize});
    GroupName = std::move(names.group);
    ElementName = std::move(names.element);
}
