/*
 * Writes and reads the global buttons as records of 16 bytes followed by three values of 2 or 4
 * bytes each, so 28 bytes at most. Reading builds each button at once and asks for its stored
 * address to be bound later; ButtonRepair decides which kind of group may hold that address and
 * how a missing one is named. A kept address code lets a button be written back with the very
 * address bytes the file held.
 */
#include "model/CVX50TextDoc.h"
#include "devices/ElementTypeText.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "model/StoredAddressReading.h"

namespace {

void WriteButton(ByteWriter& out, const GlobalButton& button, const CVX50TextDoc& doc)
{
    const AddressTable& table = doc.AddressTable;
    out.U8(button.Function);
    out.U8(button.Flags);
    out.U8(static_cast<std::uint8_t>(button.Station));
    out.U8(static_cast<std::uint8_t>(button.RegisterCount));
    out.U16Le(static_cast<std::uint16_t>(button.JumpScreen));
    out.U8(static_cast<std::uint8_t>(button.Port));
    out.U8(static_cast<std::uint8_t>(button.ElementType));
    out.U8(static_cast<std::uint8_t>(button.UserLevel));
    out.U8(button.DisplayFormat);
    out.U8(static_cast<std::uint8_t>(button.KeyCode));
    // When the button keeps its code, the file's own word, bit code and group index go out
    // unchanged instead of being looked up in the table; bit code comes before group index here,
    // the order ReadButton follows.
    if (const KeptAddressCode* kept = KeptCodeOf(button.GroupName, button.ElementName, button.KeptAddress)) {
        out.U16Le(kept->wordAddress);
        out.U8(kept->bitCode);
        out.U8(kept->groupIndex);
    } else {
        WriteSectionWord(out, table, button.GroupName, button.ElementName);
        out.U8(SectionBitCode(table, button.GroupName, button.ElementName));
        out.U8(SectionGroupIndex(table, button.GroupName));
    }
    // Every record repeats the document's selected button; ReadButton assigns it each time, so the
    // last record read sets it.
    out.U8(static_cast<std::uint8_t>(doc.SelectedGlobalButton));
    if (button.HasSingleWordValues()) {
        out.U16Le(static_cast<std::uint16_t>(button.Value));
        out.U16Le(static_cast<std::uint16_t>(button.Step));
        out.U16Le(static_cast<std::uint16_t>(button.Limit));
    } else {
        out.U32Le(static_cast<std::uint32_t>(button.Value));
        out.U32Le(static_cast<std::uint32_t>(button.Step));
        out.U32Le(static_cast<std::uint32_t>(button.Limit));
    }
}

// What a button's stored address needs of its group, and the group and
// element that stand for it when the table lacks it. A button that acts on
// the device needs the kind of bits, or the mode of the word it writes, that
// its code tells; a jump tells the device nothing.
AddressRepairPlan ButtonRepair(const GlobalButton& button, int word, int bitCode, int g, const CVX50TextDoc& doc)
{
    const int bit = BitFromBitCode(bitCode);
    // Bit codes from 0x80 up mean a bit inside a word; for word and double-word buttons they
    // select SingleWriteMode, and codes below 0x80 select CoilOrMultiWriteMode.
    const int mode = bitCode >= 0x80 ? SingleWriteMode : CoilOrMultiWriteMode;
    AddressRepairPlan plan;
    switch (button.ElementType) {
    case BitElementType:
        plan = bitCode >= 0x80 ? SectionRepairPlan(g, word, bit, "BIT%d", BitElementType, WordBitMode, 1, "B%x-%x")
                               : SectionRepairPlan(g, word, bit, "BIT%d", BitElementType, CoilOrMultiWriteMode, 1, "B%x");
        break;
    case Word16ElementType:
        plan = SectionRepairPlan(g, word, bit, "WORD%d", Word16ElementType, mode, 1, "W%x");
        break;
    default:
        plan = SectionRepairPlan(g, word, bit, "DWORD%d", button.ElementType, mode, doc.Register32Interval, "DW%x");
        break;
    }
    // Buttons that do not act on the device accept a group with any kind of bits.
    if (!button.ActsOnDevice())
        plan.need.bits = GroupNeed::Bits::Any;
    return plan;
}

// Reads button `index` of the section; its names follow once the file's
// addresses are bound.
GlobalButton ReadButton(ByteReader& in, CVX50TextDoc& doc, std::size_t index)
{
    // Version 1 stores the jump screen in one byte and no port; from version 2 on, the jump screen
    // takes two bytes and is followed by the port.
    const bool withPort = doc.ReadingVersion >= 2;
    GlobalButton button;
    button.Function = in.U8();
    button.Flags = in.U8();
    button.Station = in.U8();
    button.RegisterCount = in.U8();
    button.JumpScreen = withPort ? in.U16Le() : in.U8();
    // Version 1 buttons have no port: they talk over RS485.
    button.Port = withPort ? in.U8() : 0;
    button.ElementType = in.U8();
    button.UserLevel = in.U8();
    button.DisplayFormat = in.U8();
    button.KeyCode = in.U8();
    const int word = in.U16Le();
    const int bitCode = in.U8();
    const int g = in.U8();
    doc.SelectedGlobalButton = in.U8();
    button.TypeText = ElementTypeText(button.ElementType);
    // The sink captures the index and the stored code by value: it runs at reading.Bind(), after
    // this button was pushed to GlobalButtons at that index, and keeps the code only when the
    // binding wants the group.
    BindStoredAddress(doc, ButtonRepair(button, word, bitCode, g, doc), RepairWhen::Always,
        [index, stored = StoredCode(g, word, bitCode)](CVX50TextDoc& bound, AddressBinding address) {
            GlobalButton& named = bound.GlobalButtons[index];
            named.GroupName = std::move(address.names.group);
            named.ElementName = std::move(address.names.element);
            named.KeptAddress = address.wantsGroup ? std::optional(stored) : std::nullopt;
        });
    if (button.HasSingleWordValues()) {
        // Signed buttons keep negative values sign-extended, as the dialog does.
        const bool isSigned = button.DisplayFormat == 2;
        // Example: the bytes 0xFF 0xFF read as -1 for a signed button and as 65535 otherwise.
        auto value16 = [&] { return isSigned ? int(std::int16_t(in.U16Le())) : int(in.U16Le()); };
        button.Value = value16();
        button.Step = value16();
        button.Limit = value16();
    } else {
        button.Value = in.I32Le();
        button.Step = in.I32Le();
        button.Limit = in.I32Le();
    }
    return button;
}

} // namespace

void WriteGlobalButtonSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    out.U8(static_cast<std::uint8_t>(doc.GlobalButtons.size()));
    for (const GlobalButton& button : doc.GlobalButtons)
        WriteButton(out, button, doc);
}

void ReadGlobalButtonSection(ByteReader& in, CVX50TextDoc& doc)
{
    StoredAddressReading reading(doc);
    const int count = in.U8();
    doc.GlobalButtons.clear();
    for (int i = 0; i < count; ++i)
        doc.GlobalButtons.push_back(ReadButton(in, doc, doc.GlobalButtons.size()));
    ReportUnboundAddresses(doc, reading.Bind());
}
