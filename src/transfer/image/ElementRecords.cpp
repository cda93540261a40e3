/*
 * Turns each screen element into its record by passing it to the writer for its kind, and holds
 * the field helpers those writers share. The helpers pick the two number-format bits and compare a
 * value with a limit the way the element's format reads them. They also write a value at its
 * width, reduce address text to one byte, stop the build naming the screen, and find a bit-bound
 * element's poll place. Only the writers, not this dispatch, read the context.
 */
#include "transfer/image/ElementRecords.h"

#include "base/ByteWriter.h"
#include "base/StringTable.h"
#include "devices/AddressFileText.h"
#include "devices/AddressLookup.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CPictureElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "transfer/PollPositions.h"
#include "transfer/image/ElementRecordWriters.h"

bool ElementRecordContext::UseLibrary() const
{
    return doc.UseProtocolLibrary == 1;
}

void AppendElementRecord(ByteWriter& out, ElementRecordContext& context, int elementIndex,
    const CScreenElement& element)
{
    // A kind with no case here appends nothing, so the element gets no record at all.
    switch (element.Kind()) {
    case KindFuncKey:
        AppendFuncKeyRecord(out, context, elementIndex, static_cast<const CFuncKeyElement&>(element));
        break;
    case KindLamp:
        AppendLampRecord(out, context, elementIndex, static_cast<const CLampElement&>(element));
        break;
    case KindRegister:
        AppendRegisterRecord(out, context, elementIndex, static_cast<const CRegisterElement&>(element));
        break;
    case KindText:
        AppendTextRecord(out, context, elementIndex, static_cast<const CTextElement&>(element));
        break;
    case KindGraph:
        AppendGraphRecord(out, context, elementIndex, static_cast<const CGraphElement&>(element));
        break;
    case KindPicture:
        // The picture writer gets neither the context nor the index, so it cannot look up
        // addresses or stop with the element's place.
        AppendPictureRecord(out, static_cast<const CPictureElement&>(element));
        break;
    }
}

std::uint8_t NumberFormatCode(bool hexBcd, bool isSigned)
{
    // HEX/BCD wins over the sign, giving 00 whatever isSigned is. With the writers' format 0/1/2,
    // format 1 gives 01 and format 2 gives 11, which is 0x60 once shifted into bits 6-5.
    if (hexBcd)
        return 0;
    return isSigned ? 3 : 1;
}

bool IsBelowLimit(int value, int limit, bool isSigned, bool wide)
{
    // Both sides are cut to 16 bits first. For example, value 0xFFFF is -1 when signed and so lies
    // below limit 5, but is 65535 when unsigned and does not.
    if (!wide) {
        if (isSigned)
            return static_cast<std::int16_t>(value) < static_cast<std::int16_t>(limit);
        return static_cast<std::uint16_t>(value) < static_cast<std::uint16_t>(limit);
    }
    if (isSigned)
        return value < limit;
    // The unsigned cast makes a negative value compare above every non-negative limit: -1 becomes
    // 0xFFFFFFFF.
    return static_cast<std::uint32_t>(value) < static_cast<std::uint32_t>(limit);
}

void AppendValue(ByteWriter& out, int value, bool wide)
{
    // A narrow value keeps only its low 16 bits, so 70000 (0x11170) is written as 70 11.
    if (wide)
        out.U32Le(static_cast<std::uint32_t>(value));
    else
        out.U16Le(static_cast<std::uint16_t>(value));
}

std::uint8_t AddressTextByte(std::string_view addressText)
{
    // The cast keeps only the low 8 bits of the parsed number.
    return static_cast<std::uint8_t>(LeadingDecimal(addressText));
}

void StopNamingScreen(const ElementRecordContext& context, const ElementPlace& place, int messageId)
{
    // screenIndex must be a valid index into Screens, and the description and the message text are
    // joined with nothing between them.
    const auto& screen = context.doc.Screens[static_cast<std::size_t>(context.screenIndex)];
    context.failures.StopWithText(screen.Description + StringGbk(messageId), &place);
}

bool FindBitPlace(const ElementRecordContext& context, int elementIndex, std::string_view groupName, int& word,
    int& bitIndex)
{
    // Only CoilOrMultiWriteMode selects the coil positions; every other mode searches the bits
    // inside words.
    const bool coil = GetElementGroupMode(context.doc.AddressTable, groupName) == CoilOrMultiWriteMode;
    return FindBitPollPosition(context.screenIndex, elementIndex, word, bitIndex,
        coil ? context.polls.coils : context.polls.wordBits);
}
