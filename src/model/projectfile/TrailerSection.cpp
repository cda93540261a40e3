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

void ReadTrailerSection(ByteReader& in, CVX50TextDoc& doc)
{
    const std::string trailer = in.Bytes(13);
    ByteReader fields(trailer);
    const int commTime = fields.U8();
    const int timeout = fields.U16Be();
    // The copy is not used, but a trailer whose copy differs, or whose
    // time-out (100 to 1000 ms) is 0, is not as written: a zeroed tail.
    if (trailer.compare(3, 3, trailer, 0, 3) != 0 || timeout == 0)
        throw FormatError("a damaged trailer");
    doc.Panel.CommTime = commTime;
    doc.Panel.Timeout = timeout;
}
