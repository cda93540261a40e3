#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "base/FormatError.h"

namespace {

// The word order of the panel a project was read from, in the byte after the
// copy: 0 none, 1 low word first, 2 high word first.
constexpr std::uint8_t kNoReadPanel = 0;
constexpr std::uint8_t kReadPanelLowFirst = 1;
constexpr std::uint8_t kReadPanelHighFirst = 2;

} // namespace

void WriteTrailerSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    // The three bytes go out twice: once alone, then again followed by seven
    // bytes that earlier builds left 0 and no reader of theirs takes: the
    // read panel's word order, the lost report register, five zeros.
    for (int copy = 0; copy < 2; ++copy) {
        out.U8(static_cast<std::uint8_t>(doc.Panel.CommTime));
        out.U16Be(static_cast<std::uint16_t>(doc.Panel.Timeout));
    }
    const std::optional<int>& order = doc.ReadPanelHighFront;
    out.U8(!order ? kNoReadPanel : *order == 1 ? kReadPanelHighFirst : kReadPanelLowFirst);
    out.U8(static_cast<std::uint8_t>(doc.Panel.ReportRegisterLost & 1));
    out.Fill(5);
}

void CheckTrailerSection(std::string_view trailer)
{
    if (trailer.size() != kTrailerBytes)
        throw FormatError("a file shorter than its trailer");
    // The copy is not used, but a zeroed tail that starts inside the three
    // bytes leaves them unlike their copy, and one that starts before them
    // zeroes all three. A time-out of 0 alone is as written: a panel read
    // with no retries gave it to projects that earlier builds saved.
    const std::string_view head = trailer.substr(0, 3);
    if (trailer.substr(3, 3) != head || head == std::string_view("\0\0\0", 3))
        throw FormatError("a damaged trailer");
}

void ReadTrailerSection(ByteReader& in, CVX50TextDoc& doc)
{
    const std::string trailer = in.Bytes(kTrailerBytes);
    CheckTrailerSection(trailer);
    ByteReader fields(trailer);
    doc.Panel.CommTime = fields.U8();
    doc.Panel.Timeout = fields.U16Be();
    fields.Skip(3); // the copy
    const int order = fields.U8();
    doc.ReadPanelHighFront.reset();
    if (order == kReadPanelLowFirst || order == kReadPanelHighFirst)
        doc.ReadPanelHighFront = order == kReadPanelHighFirst ? 1 : 0;
    doc.Panel.ReportRegisterLost = fields.U8() & 1;
}
