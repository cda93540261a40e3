/*
 * Writes and reads the fixed-size address parts of element records: four bytes for keys and lamps,
 * three for registers and graphs. Each writer picks its layout by whether the document uses the
 * protocol library. With the library, both writers go through RecordAddressCode, which prefers a
 * kept code over encoding the names against the address table. The readers only unpack bytes and
 * leave naming to the element's own reading code.
 */
#include "model/elements/AddressHeader.h"

#include "devices/AddressLookup.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "model/CVX50TextDoc.h"
#include "devices/AddressFileText.h"

AddressCode RecordAddressCode(const CVX50TextDoc& doc, const std::string& groupName, const std::string& elementName,
    const std::optional<KeptAddressCode>& kept)
{
    // A kept code wins when KeptCodeOf returns one for these names.
    if (const KeptAddressCode* code = KeptCodeOf(groupName, elementName, kept))
        return {code->groupIndex, code->wordAddress, code->bitCode};
    return EncodeAddress(doc.AddressTable, groupName, elementName);
}

void WriteAddressHeader(ByteWriter& out, const CVX50TextDoc& doc, const std::string& groupName,
    const std::string& elementName, const std::optional<KeptAddressCode>& kept, const std::string& addressText,
    int rawLowAddress, PlainGroup plainGroup)
{
    if (doc.UseProtocolLibrary) {
        const AddressCode code = RecordAddressCode(doc, groupName, elementName, kept);
        out.U8(code.WordHigh());
        out.U8(code.WordLow());
        out.U8(code.bitCode);
        out.U8(code.groupIndex);
    } else {
        // The cast keeps only the low byte of the leading number: text "300" writes 44.
        out.U8(static_cast<std::uint8_t>(LeadingDecimal(addressText)));
        out.U8(static_cast<std::uint8_t>(rawLowAddress));
        out.U8(0);
        out.U8(plainGroup == PlainGroup::Kept ? EncodeAddress(doc.AddressTable, groupName, elementName).groupIndex
                                              : 0);
    }
}

StoredAddress ReadAddressHeader(ByteReader& in)
{
    StoredAddress a;
    a.rawHigh = in.U8();
    a.rawLow = in.U8();
    a.bitCode = in.U8();
    a.groupIndex = in.U8();
    // The first byte is the high one: raw bytes 0x01 and 0x2C give word address 300.
    a.wordAddress = a.rawHigh * 256 + a.rawLow;
    return a;
}

void WriteWordAddress(ByteWriter& out, const CVX50TextDoc& doc, const std::string& groupName,
    const std::string& elementName, const std::optional<KeptAddressCode>& kept, const std::string& addressText,
    PlainGroup plainGroup)
{
    AddressCode code;
    if (doc.UseProtocolLibrary) {
        code = RecordAddressCode(doc, groupName, elementName, kept);
    } else {
        code.wordAddress = LeadingDecimal(addressText);
        // The group is stored one higher so that 0 can mean none: Dropped or index -1 writes 0,
        // index 0 writes 1.
        const int group = plainGroup == PlainGroup::Kept ? FindElementGroupIndex(doc.AddressTable, groupName) : -1;
        code.groupIndex = static_cast<std::uint8_t>(group + 1);
    }
    out.U8(code.WordHigh());
    out.U8(code.WordLow());
    out.U8(code.groupIndex);
}

StoredWordAddress ReadWordAddress(ByteReader& in)
{
    StoredWordAddress a;
    // These are the same two bytes WordHigh and WordLow wrote above, read as one big-endian word.
    a.wordAddress = in.U16Be();
    a.groupIndex = in.U8();
    return a;
}
