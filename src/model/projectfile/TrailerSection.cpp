#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "base/FormatError.h"

void WriteTrailerSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    // The three bytes go out twice: once alone, then again padded with seven
    // zero bytes. Readers take the first three only.
    for (int copy = 0; copy < 2; ++copy) {
        out.U8(static_cast<std::uint8_t>(doc.Panel.CommTime));
        out.U16Be(static_cast<std::uint16_t>(doc.Panel.Timeout));
    }
    out.Fill(7);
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
}
