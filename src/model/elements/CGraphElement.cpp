/*
 * Keeps a bar or curve graph's scale, preview and live value, and moves its settings to and from
 * project records and panel records. Scale gathers the format and range fields that both the
 * preview and the live clamping use, so each reader calls RebuildPreview only after all of those
 * fields are set. Reading a project record binds the address to table names only with the protocol
 * library; otherwise it keeps the word address as text. The live value and samples live in state
 * that the simulation reaches through Live().
 */
#include "model/elements/CGraphElement.h"

#include "model/elements/AddressHeader.h"
#include "devices/AddressLookup.h"
#include "model/StoredAddressReading.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "devices/ElementTypeText.h"

#include <cstdint>

namespace {

// Graphs show words only: anything but 16 bits is a 32-bit word.
const PackedText& WordTypeText(int wordSize)
{
    // A word size of 0 or 32 both give the 32-bit type text.
    return SharedElementTypeText(wordSize == 16 ? 16 : 32);
}

}  // namespace

CGraphElement::CGraphElement(int curve) : m_curve(curve ? 1 : 0)
{
    RebuildPreview();
}

int CGraphElement::SetDirection(int direction)
{
    // A curve's direction is never changed; the result tells the caller whether it was stored.
    if (m_curve)
        return 0;
    m_direction = direction;
    return 1;
}

GraphScale CGraphElement::Scale() const
{
    GraphScale scale;
    scale.hexBcd = m_hexBcd;
    scale.isSigned = m_signed;
    scale.registerCount = RegisterCount();
    scale.wordSize = WordSize;
    scale.zero = Zero;
    scale.fullScale = FullScale;
    return scale;
}

void CGraphElement::RebuildPreview()
{
    if (m_curve)
        PreviewSamples = CurvePreviewSamples(Scale(), DataPoints);
    else
        PreviewValue = BarPreviewValue(Scale());
}

void CGraphElement::ShowLiveValue(int value, int width)
{
    LiveState& live = Live();
    live.CurrentValue = ClampGraphValue(Scale(), value, width, live.CurrentValue);
    // Only a curve collects samples, capped at DataPoints + 1: with 4 data points it keeps at most
    // 5.
    if (m_curve)
        live.PolledSamples.Push(live.CurrentValue, DataPoints + 1);
}

void CGraphElement::WriteProjectRecord(ByteWriter& out, const CVX50TextDoc& doc) const
{
    out.U8(static_cast<std::uint8_t>(m_curve));
    out.U8(static_cast<std::uint8_t>(RegisterCount()));
    WriteRecordBox(out);
    out.U8(static_cast<std::uint8_t>(GetStation()));
    WriteWordAddress(out, doc, GroupName, ElementName, KeptAddress, AddressText);
    // Bit 0 is hex/BCD and bit 1 is signed: a signed decimal graph writes 2.
    out.U8(static_cast<std::uint8_t>(m_hexBcd + 2 * m_signed));
    // The record length depends on the type: a curve writes data points and interval (3 bytes), a
    // bar only its direction (1 byte).
    if (m_curve) {
        out.U8(static_cast<std::uint8_t>(DataPoints));
        out.U16Le(static_cast<std::uint16_t>(SampleInterval));
    } else {
        out.U8(static_cast<std::uint8_t>(m_direction));
    }
    out.U8(static_cast<std::uint8_t>(WordSize));
    // Only one 16-bit register stores its scale in 16 bits; the reader makes the same choice from
    // the same fields.
    if (RegisterCount() == 1 && WordSize == 16) {
        out.U16Be(static_cast<std::uint16_t>(Zero));
        out.U16Be(static_cast<std::uint16_t>(FullScale));
    } else {
        out.U32Be(static_cast<std::uint32_t>(Zero));
        out.U32Be(static_cast<std::uint32_t>(FullScale));
    }
    out.U16Le(Number);
}

void CGraphElement::ReadProjectRecord(ByteReader& in, CVX50TextDoc& doc)
{
    (m_curve ? CurveRegisterCount : BarRegisterCount) = in.U8();
    ReadRecordBox(in);
    SetStation(in.U8());
    const StoredWordAddress stored = ReadWordAddress(in);
    const std::uint8_t format = in.U8();
    m_hexBcd = format & 0x01;
    m_signed = (format & 0x02) ? 1 : 0;
    if (m_curve) {
        DataPoints = in.U8();
        SampleInterval = in.U16Le();
    } else {
        SetDirection(in.U8());
    }
    // WordSize is read before the address is bound, because the type text and the repair plan both
    // use it.
    WordSize = in.U8();

    if (doc.UseProtocolLibrary) {
        TypeText = WordTypeText(WordSize);
        ResolveStoredAddress(doc, stored.groupIndex, stored.wordAddress);
    } else {
        AddressText = std::to_string(stored.wordAddress);
    }

    // This choice relies on WordSize and the register count read above, matching the writer.
    if (RegisterCount() == 1 && WordSize == 16) {
        // The record keeps 16 bits; a signed value comes back as the number
        // it was.
        Zero = in.U16Be();
        FullScale = in.U16Be();
        if (m_signed && !m_hexBcd) {
            // A stored 0xFFFF comes back as -1 here, but as 65535 when the graph is unsigned or
            // hex/BCD.
            Zero = static_cast<std::int16_t>(Zero);
            FullScale = static_cast<std::int16_t>(FullScale);
        }
    } else {
        Zero = in.I32Be();
        FullScale = in.I32Be();
    }
    RebuildPreview();
    ReadRecordNumber(in, doc);
}

void CGraphElement::ResolveStoredAddress(CVX50TextDoc& doc, int groupIndex, int wordAddress)
{
    // A graph reads a whole word, so its stored code carries bit code 0.
    BindStoredAddress(doc, WordRepairPlan(doc, groupIndex, wordAddress, WordSize), RepairWhen::Always,
        BindingInto(*this, StoredCode(groupIndex, wordAddress, 0)));
}

void CGraphElement::LoadFromPanelRecord(CVX50TextDoc& doc, const PanelRecord& record)
{
    SetPosition(record.x, record.y);
    SetSize(record.width, record.height);
    FullScale = record.fullScale;
    Zero = record.zero;
    SetStation(record.station);
    WordSize = record.wordSize;
    if (m_curve) {
        DataPoints = record.dataPoints;
        SampleInterval = record.sampleInterval;
        CurveRegisterCount = record.registerCount;
    } else {
        BarRegisterCount = record.registerCount;
    }
    // Without the library, the panel record's word address and group are not kept.
    if (doc.UseProtocolLibrary) {
        TypeText = WordTypeText(WordSize);
        AddressNames names = FindAddressNames(doc.AddressTable, record.groupIndex, record.wordAddress, 0);
        GroupName = std::move(names.group);
        ElementName = std::move(names.element);
    }

    const int format = record.format;
    if (m_curve) {
        // Bit 2 marks a decimal value, bit 3 a signed one; bit 4 does not count.
        switch (format & ~0x10) {
        case 0:
            m_hexBcd = 1;
            m_signed = 0;
            break;
        case 4:
            m_hexBcd = 0;
            m_signed = 0;
            break;
        case 12:
            m_hexBcd = 0;
            m_signed = 1;
            break;
        default:
            break;
        }
    } else {
        // Bits 0 and 1: none up, bit 0 down, bit 1 left, both right.
        m_direction = (format & 0x03) + 1;
        // Either decimal bit (bit 2 or the signed bit 3) turns hex/BCD off.
        m_hexBcd = (format & 0x04) || (format & 0x08) ? 0 : 1;
        m_signed = (format & 0x08) ? 1 : 0;
    }
    RebuildPreview();
}
