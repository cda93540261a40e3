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
    // The copy is not used, but a trailer whose copy differs, or whose
    // time-out (100 to 1000 ms) is 0, is not as written: a zeroed tail.
    if (trailer.substr(3, 3) != trailer.substr(0, 3) || trailer.substr(1, 2) == std::string_view("\0\0", 2))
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
