/*
 * Moves a lamp between its project record and its fields, and fills a lamp from a record read back
 * from the panel. The look byte packs double size, shape and logic. The panel's style code holds
 * the same three values in another order, with logic inverted. Lamps show a bit: the project
 * reader always sets the bit type text, while the panel reader sets it only with the library and
 * resets WordSize to 0.
 */
#include "model/elements/CLampElement.h"

#include "model/elements/AddressHeader.h"
#include "model/StoredAddressReading.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "devices/ElementTypeText.h"

namespace {

// Codes 0 to 7 cover the three one-bit fields; any other code leaves the look and size as they
// were.
constexpr int kStyleCodeCount = 8;

} // namespace

void CLampElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    WriteRecordBox(out);
    // With the default PlainGroup::Dropped, the fourth byte is 0 without the library.
    WriteAddressHeader(out, doc, GroupName, ElementName, KeptAddress, AddressText, RawLowAddress);
    // Logic 1, shape 0 and double size 1 write 5.
    out.U8(static_cast<std::uint8_t>((m_logic & 1) << 2 | (m_shape & 1) << 1 | (m_doubleSize & 1)));
    out.U8(static_cast<std::uint8_t>(GetStation()));
    out.U8(static_cast<std::uint8_t>(WordSize));
    out.U16Le(Number);
}

void CLampElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    ReadRecordBox(in);
    const StoredAddress stored = ReadAddressHeader(in);
    if (!doc.UseProtocolLibrary) {
        AddressText = std::to_string(stored.rawHigh);
        RawLowAddress = stored.rawLow;
    }
    const int look = in.U8();
    m_doubleSize = look & 1;
    m_shape = (look >> 1) & 1;
    m_logic = (look >> 2) & 1;
    SetStation(in.U8());
    // The stored width feeds the repair plan, while the type text below is the bit type whatever
    // the width.
    WordSize = in.U8();
    ReadRecordNumber(in, doc);

    // Plain-number addresses name nothing in the table: looking them up
    // would fill the table with groups no record uses.
    if (doc.UseProtocolLibrary)
        ResolveReadAddress(doc, stored.wordAddress, stored.bitCode, stored.groupIndex);
    TypeText = SharedElementTypeText(0);
}

void CLampElement::ResolveReadAddress(CVX50TextDoc& doc, int wordAddress, int bitCode, int groupIndex)
{
    AddressRepairPlan plan;
    plan.groupIndex = groupIndex;
    plan.wordAddress = wordAddress;
    plan.bit = BitFromBitCode(bitCode);
    // The panel reads a lamp's coil, or its bit of a word, whatever its width.
    plan.need = NeedOfBitCode(WordSize, bitCode);
    plan.newGroupType = WordSize;
    // A bit code of 0x80 or more names a bit of a word, formatted "B%x-%x"; a lower code keeps the
    // plan's default mode and formats.
    if (bitCode >= 0x80) {
        plan.newGroupMode = WordBitMode;
        plan.newElementFormat = plan.existingElementFormat = "B%x-%x";
    }
    BindStoredAddress(doc, plan, RepairWhen::Always, BindingInto(*this, StoredCode(groupIndex, wordAddress, bitCode)));
}

void CLampElement::LoadFromPanelRecord(CVX50TextDoc& doc, int x, int y, int styleCode, int wordAddress,
    int groupIndex, int station, int rawAddress, int rawLowAddress, int bit)
{
    SetPosition(x, y);
    SetStation(station);
    WordSize = 0;
    if (styleCode >= 0 && styleCode < kStyleCodeCount) {
        m_doubleSize = styleCode & 1;
        // The code's bit 1 is the inverse of the logic: code 5 gives double size 1, logic 1, shape
        // 1.
        m_logic = 1 - ((styleCode >> 1) & 1);
        m_shape = (styleCode >> 2) & 1;
        if (m_doubleSize)
            SetSize(32, 32);
        else
            SetSize(16, 16);
    }
    if (doc.UseProtocolLibrary) {
        TypeText = SharedElementTypeText(0);
        AddressNames names = FindAddressNames(doc.AddressTable, groupIndex, wordAddress, bit);
        GroupName = std::move(names.group);
        ElementName = std::move(names.element);
    } else {
        AddressText = std::to_string(rawAddress);
        RawLowAddress = rawLowAddress;
    }
}
