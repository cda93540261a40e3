/*
 * Implements a display text that either shows a fixed string or is bound to a device bit or word
 * and shows one of its value-to-text entries. Text elements are written to and read from project
 * records, and filled in from records read back from the panel. A dynamic record without the
 * protocol library stores the raw address bytes, which reading turns back into AddressText and
 * RawLowAddress. With the library, the stored group, word and bit code go through
 * ResolveStoredAddress, which may repair the document's address table. The format byte of a record
 * uses different bits from the in-memory m_flags, so reading and writing translate between them.
 */
#include "model/elements/CTextElement.h"

#include "devices/AddressFileText.h"
#include "devices/AddressLookup.h"
#include "model/StoredAddressReading.h"
#include "model/elements/AddressHeader.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "base/CheckedIndex.h"
#include "model/elements/DisplaySize.h"
#include "devices/ElementTypeText.h"
#include "base/FormatError.h"
#include "base/ShortText.h"

#include <algorithm>

namespace {

// Format byte of the dynamic record (the static record uses the first two).
constexpr std::uint8_t kRecordDoubleSize = 0x01;
// Inverse is 0x02 here but kInverseFlag (0x08) in m_flags, so every record read or write
// translates bit by bit.
constexpr std::uint8_t kRecordInverse = 0x02;
constexpr std::uint8_t kRecordHexBcd = 0x04;
constexpr std::uint8_t kRecordSigned = 0x08;

// Largest static text whose record, up to the element number, fits the
// 65535 bytes the record has always been limited to.
constexpr std::size_t kMaxStaticTextBytes = 65535 - 9;
// The entry count is one byte.
constexpr std::size_t kMaxSavedEntries = 255;

// Gives the mask or 0, so a format byte can be built by OR-ing one call per flag.
std::uint8_t Bit(bool on, std::uint8_t bit)
{
    return on ? bit : 0;
}

// Dynamic texts name every word "16位字元件".
const PackedText& TextTypeText(int wordSize)
{
    // A WordSize of 32 also passes 16, so only the bit type and the 16-bit type text are ever
    // chosen.
    return SharedElementTypeText(wordSize == 0 ? 0 : 16);
}

}  // namespace

CTextElement::CTextElement(int dynamic)
{
    // Only the dynamic flag is set, so with the decimal and signed flags clear a new element
    // reports IsHexBcd() == 1 until SetHexBcd(0).
    SetDynamic(dynamic);
}

void CTextElement::SetFlag(std::uint8_t flag, int on)
{
    // The cast is needed because ~flag promotes to int.
    m_flags = static_cast<std::uint8_t>(on ? (m_flags | flag) : (m_flags & ~flag));
}

void CTextElement::SetHexBcd(int on)
{
    // HEX/BCD is stored as neither decimal nor signed: on clears decimal, off sets it. For
    // example, SetHexBcd(0) then SetSigned(1) leaves decimal|signed, so IsHexBcd() is 0.
    SetFlag(kDecimalFlag, !on);
    SetFlag(kSignedFlag, 0);
}

void CTextElement::SetInverse(int on)
{
    SetFlag(kInverseFlag, on);
    SetInverseColours(on);
}

void CTextElement::AddState(const std::string& text, const std::string& value)
{
    m_entries.push_back({text, value});
}

void CTextElement::SetState(int index, const std::string& text, const std::string& value)
{
    CheckedAt(m_entries, index) = {text, value};
}

DynTextEntry CTextElement::GetState(int index) const
{
    // Out of range gives a default entry, whereas GetStateText and GetStateValue go through
    // CheckedAt and throw as SetState does.
    if (index < 0 || index >= GetEntryCount())
        return {"", "0"};
    return m_entries[static_cast<std::size_t>(index)];
}

std::string CTextElement::GetStateText(int index) const
{
    return CheckedAt(m_entries, index).text;
}

std::string CTextElement::GetStateValue(int index) const
{
    return CheckedAt(m_entries, index).value;
}

void CTextElement::SelectStateByValue(int value)
{
    // Stores into the atomic that painting reads, so the worker may call this during simulation.
    m_live.shownEntry = FindEntryForValue(m_entries, value);
}

void CTextElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    // The reader never reads this byte: the document reads it first to construct the element with
    // the right dynamic flag.
    out.U8(IsDynamic() ? 1 : 0);
    WriteRecordBox(out);
    if (IsDynamic())
        WriteDynamicRecord(out, doc);
    else
        WriteStaticRecord(out);
    // Little-endian, unlike the big-endian lengths and values inside the record.
    out.U16Le(Number);
}

void CTextElement::WriteStaticRecord(ByteWriter& out) const
{
    out.U8(Bit(m_doubleSize, kRecordDoubleSize) | Bit(IsInverse(), kRecordInverse));
    // The cap keeps the length within the U16Be field: 65535 - 9 = 65526 bytes at most.
    const std::string_view text = GbkPrefix(m_staticText, kMaxStaticTextBytes);
    out.U16Be(static_cast<std::uint16_t>(text.size()));
    out.Bytes(text);
    // Terminator byte that ReadStaticRecord skips.
    out.U8(0);
}

void CTextElement::WriteDynamicRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    // Bits of word.bit groups (mode 0 or 2) store their bit as bit + 128, so
    // that reading binds the text to the same element again.
    const AddressCode code = RecordAddressCode(doc, GroupName, ElementName, KeptAddress);
    out.U8(static_cast<std::uint8_t>(GetStation()));
    out.U8(static_cast<std::uint8_t>(WordSize));
    // With the library, the word address (high, low) and group index are written. Without it, the
    // bytes hold the address number, the bit and 0. ReadDynamicRecord turns them back into
    // AddressText and RawLowAddress; for example, an address of 12 and bit 3 write 12, 3, 0.
    if (doc.UseProtocolLibrary) {
        out.U8(code.WordHigh());
        out.U8(code.WordLow());
        out.U8(code.groupIndex);
    } else {
        // Where the address's low byte would be, the bit a text bound to a
        // bit names: older files hold 0 there.
        out.U8(static_cast<std::uint8_t>(LeadingDecimal(AddressText)));
        out.U8(static_cast<std::uint8_t>(PlainBit(doc.AddressTable)));
        out.U8(0);
    }
    out.U8(Bit(IsSigned(), kRecordSigned) | Bit(IsHexBcd(), kRecordHexBcd) | Bit(IsInverse(), kRecordInverse)
           | Bit(m_doubleSize, kRecordDoubleSize));
    // Entries with empty values are dropped. At most 255 valued entries fit the one-byte count,
    // and later ones are lost.
    std::vector<const DynTextEntry*> saved;
    for (const DynTextEntry& entry : m_entries) {
        if (!entry.value.empty() && saved.size() < kMaxSavedEntries)
            saved.push_back(&entry);
    }
    out.U8(static_cast<std::uint8_t>(saved.size()));
    // The bit code follows the count, matching the reader, which reads it only for version 6 and
    // later.
    out.U8(code.bitCode);
    for (const DynTextEntry* entry : saved) {
        // Only the low 16 bits are kept. The reader restores a negative number only when the
        // signed flag is set.
        out.U16Be(static_cast<std::uint16_t>(LeadingDecimal(entry->value)));
        // The reader rejects texts longer than kMaxTextBytes, so each text is cut to that length
        // before writing.
        WriteShortText(out, GbkPrefix(entry->text, DynTextEntry::kMaxTextBytes));
        out.U8(0);
    }
}

void CTextElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    ReadRecordBox(in);
    if (IsDynamic())
        ReadDynamicRecord(in, doc);
    else
        ReadStaticRecord(in);
    // The element number written last by WriteProjectRecord is read here, after the body.
    ReadRecordNumber(in, doc);
}

void CTextElement::ReadStaticRecord(ByteReader& in)
{
    const std::uint8_t format = in.U8();
    m_doubleSize = (format & kRecordDoubleSize) ? 1 : 0;
    SetInverse(format & kRecordInverse);
    const std::size_t length = in.U16Be();
    // Reads exactly the stored length and then skips the terminator. No limit is checked beyond
    // the U16 range.
    m_staticText = in.Bytes(length);
    in.Skip(1);
}

void CTextElement::ReadDynamicRecord(ByteReader& in, CVX50TextDoc& doc)
{
    SetStation(in.U8());
    WordSize = in.U8();
    const int addressHigh = in.U8();
    const int addressLow = in.U8();
    // For example, high byte 0x01 and low byte 0x2C give word address 300.
    const int wordAddress = addressHigh * 256 + addressLow;
    const int groupIndex = in.U8();
    const std::uint8_t format = in.U8();
    const int count = in.U8();
    // Records before version 6 have no bit code.
    const int bitCode = doc.ReadingVersion >= 6 ? in.U8() : 0;

    if (doc.UseProtocolLibrary) {
        TypeText = TextTypeText(WordSize);
        ResolveStoredAddress(doc, groupIndex, wordAddress, bitCode);
    } else {
        // Only the high byte becomes the address number; the low byte is kept raw as the bit, and
        // the group index is ignored.
        AddressText = std::to_string(addressHigh);
        RawLowAddress = addressLow;
    }

    m_doubleSize = (format & kRecordDoubleSize) ? 1 : 0;
    SetInverse(format & kRecordInverse);
    // SetHexBcd must precede SetSigned because it clears the signed flag. For format 0x08 the
    // order yields decimal|signed; reversed, the signed bit would be lost.
    SetHexBcd(format & kRecordHexBcd);
    SetSigned(format & kRecordSigned);

    m_entries.clear();
    m_entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::uint16_t value = in.U16Be();
        const std::size_t length = in.U8();
        // Rejecting the entry here keeps the invariant that no entry text exceeds kMaxTextBytes.
        if (length > DynTextEntry::kMaxTextBytes)
            throw FormatError("dynamic text entry of " + std::to_string(length) + " bytes");
        const std::string text = in.Bytes(length);
        in.Skip(1);
        // A stored 0xFFFF becomes "-1" when signed and "65535" otherwise.
        const int number = IsSigned() ? static_cast<std::int16_t>(value) : value;
        m_entries.emplace_back(text, std::to_string(number));
    }
    // The editor preview returns to the first entry, since the old index may no longer exist.
    m_previewEntry = 0;
}

int CTextElement::PlainBit(const AddressTable& table) const
{
    // A return of -1 means the table holds no such element, so the raw bit read from the file or
    // panel is used instead.
    if (FindElementAddress(table, GroupName, ElementName) == -1)
        return RawLowAddress;
    return FindElementBit(table, GroupName, ElementName);
}

void CTextElement::ResolveStoredAddress(CVX50TextDoc& doc, int groupIndex, int wordAddress, int bitCode)
{
    const bool word = WordSize == Word16ElementType;
    // Only a 16-bit word gets a plan from WordRepairPlan; bits start from an empty plan, and the
    // fields below are set for both.
    AddressRepairPlan plan = word ? WordRepairPlan(doc, groupIndex, wordAddress, WordSize) : AddressRepairPlan{};
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.bit = BitFromBitCode(bitCode);
    plan.newGroupType = WordSize;
    if (word) {
        // The panel reads the word whatever its group's mode, which the code
        // only mirrors: a group made for the text keeps that code.
        plan.newGroupMode = bitCode >= 0x80 ? SingleWriteMode : CoilOrMultiWriteMode;
    } else if (bitCode >= 0x80) {
        // A code of 0x80 or more marks a bit of a word, so the group is made in word-bit mode and
        // its elements are named "B%x-%x".
        plan.need = NeedOfBitCode(WordSize, bitCode);
        plan.newGroupMode = WordBitMode;
        plan.newElementFormat = plan.existingElementFormat = "B%x-%x";
    } else {
        // Records before version 6 store no bit code: any kind of bits may
        // be theirs. A code below 0x80 names a coil, or a bit of a mode-2
        // group, which files before this editor's stored with code 0 in this
        // record. The index's other records tell which, where they tell.
        plan.need = {WordSize, doc.ReadingVersion < 6 ? GroupNeed::Bits::Any : GroupNeed::Bits::CoilsOrModeTwo};
        plan.kindFromIndex = true;
    }
    BindStoredAddress(doc, plan, RepairWhen::Always, BindingInto(*this, StoredCode(groupIndex, wordAddress, bitCode)));
}

void CTextElement::LoadFromPanelRecord(CVX50TextDoc& doc, const PanelRecord& record)
{
    SetPosition(record.x, record.y);
    SetStation(record.station);
    std::size_t longest = 0;
    for (const std::string& text : record.texts)
        longest = std::max(longest, text.size());
    const int flags = record.flags;

    if (IsDynamic()) {
        m_doubleSize = (flags & 0x01) ? 1 : 0;
        const DotSize size = TextRunSize(record.x, record.y, static_cast<int>(longest), m_doubleSize);
        SetSize(size.width, size.height);
        SetInverse(flags & 0x02);
        // Panel bit 0x40 means decimal. Bit 0x80 means signed and forces decimal, so flags 0x80
        // alone give signed decimal.
        SetHexBcd(!(flags & 0x40));
        if (flags & 0x80)
            SetHexBcd(0);
        SetSigned(flags & 0x80);
        WordSize = record.wordSize;
        // Without the library, GroupName and ElementName are left as they were.
        if (doc.UseProtocolLibrary) {
            AddressNames names =
                FindAddressNames(doc.AddressTable, record.groupIndex, record.wordAddress, record.bit);
            GroupName = std::move(names.group);
            ElementName = std::move(names.element);
            TypeText = TextTypeText(WordSize);
        }
        m_entries.clear();
        m_entries.reserve(record.texts.size());
        for (std::size_t i = 0; i < record.texts.size(); ++i) {
            // Texts without a matching value get 0.
            const int value = i < record.values.size() ? record.values[i] : 0;
            const int shown = IsSigned() ? static_cast<std::int16_t>(value) : value;
            m_entries.emplace_back(GbkPrefix(record.texts[i], DynTextEntry::kMaxTextBytes), std::to_string(shown));
        }
        m_previewEntry = 0;
    } else {
        const std::string text = record.texts.empty() ? std::string() : record.texts.front();
        // Any other flags value leaves double size, inverse and the box unchanged; only the text
        // is replaced.
        if (flags >= 0 && flags <= 3) {
            m_doubleSize = (flags & 0x01) ? 1 : 0;
            SetInverse(flags & 0x02);
            const DotSize size = TextRunSize(record.x, record.y, static_cast<int>(text.size()), m_doubleSize);
            SetSize(size.width, size.height);
        }
        m_staticText = text;
    }
}
