#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectSections.h"
#include "model/projectfile/SectionAddress.h"
#include "model/StoredAddressReading.h"

#include <utility>

namespace {

void WritePort(ByteWriter& out, const PortSettings& port, int defaultPort)
{
    out.U32Le(static_cast<std::uint32_t>(port.baud));
    out.U8(static_cast<std::uint8_t>(port.dataBits));
    out.U8(static_cast<std::uint8_t>(port.stopBits));
    out.U8(static_cast<std::uint8_t>(port.parity + 16 * defaultPort));
}

// Baud, data bits and stop bits; the byte after them carries the parity in
// its low nibble and is left to the caller.
void ReadPortHead(ByteReader& in, PortSettings& port)
{
    port.baud = in.I32Le();
    port.dataBits = in.U8();
    port.stopBits = in.U8();
}

// The main-control register as the settings record stores it: a 16-bit
// word of group "WORD<index>" when the table lacks it, entered only when the
// panel uses the register (automatic screen switch or screen report), and
// followed by the screen report's register where the panel reports. The
// record stores no bit code: any 16-bit group may hold the register.
void RestoreControlRegister(CVX50TextDoc& doc, int word, int g)
{
    AddressRepairPlan plan = SectionRepairPlan(g, word, 0, "WORD%d", Word16ElementType, WordBitMode, 0, "W%x");
    plan.need = {Word16ElementType};
    plan.reportFollows = doc.Panel.ReportScreen != 0;
    const bool used = doc.Panel.AutoScreenSwitch || doc.Panel.ReportScreen;
    BindStoredAddress(doc, plan, used ? RepairWhen::Always : RepairWhen::Never,
        [](CVX50TextDoc& bound, AddressBinding address) {
            bound.Panel.ControlGroupName = std::move(address.names.group);
            bound.Panel.ControlElementName = std::move(address.names.element);
        });
}

} // namespace

void WriteSettingsSection(ByteWriter& out, const CVX50TextDoc& doc)
{
    WritePort(out, doc.Rs485Port, doc.DefaultPort);
    out.U8(static_cast<std::uint8_t>((doc.Panel.ShowSaverScreen & 1) | (doc.Panel.BacklightOffOnSaver & 1) << 1));
    out.U8(static_cast<std::uint8_t>(doc.Panel.ScreenSaverIndex));
    out.U8(static_cast<std::uint8_t>(doc.Panel.PanelStation));
    out.U8(static_cast<std::uint8_t>((doc.Panel.AutoScreenSwitch & 1) | (doc.Panel.ClearAfterSwitch & 1) << 1));
    out.U8(static_cast<std::uint8_t>(doc.Panel.ControlPort));
    out.U8(static_cast<std::uint8_t>(doc.Panel.ReportScreen));
    out.U16Le(static_cast<std::uint16_t>(doc.Panel.SaverScreen));
    out.U16Le(static_cast<std::uint16_t>(doc.Panel.MainScreen));
    out.U16Le(static_cast<std::uint16_t>(doc.CurrentScreenNumber));
    WriteSectionWord(out, doc.AddressTable, doc.Panel.ControlGroupName, doc.Panel.ControlElementName);
    out.U8(SectionGroupIndex(doc.AddressTable, doc.Panel.ControlGroupName));
    out.U8(static_cast<std::uint8_t>(doc.Panel.EncryptProject));
    WritePort(out, doc.Com1Port, doc.DefaultPort);
}

int ReadSettingsSection(ByteReader& in, CVX50TextDoc& doc)
{
    StoredAddressReading reading(doc);
    const int version = doc.ReadingVersion;
    ReadPortHead(in, doc.Rs485Port);
    const int parityAndPort = in.U8();
    doc.Rs485Port.parity = parityAndPort & 0x0F;
    doc.DefaultPort = parityAndPort >> 4;
    const int saver = in.U8();
    if (version >= 7) {
        doc.Panel.ShowSaverScreen = saver & 1;
        doc.Panel.BacklightOffOnSaver = (saver >> 1) & 1;
    } else {
        doc.Panel.ShowSaverScreen = (saver & 1) ? 0 : 1;
    }
    doc.Panel.ScreenSaverIndex = in.U8();
    doc.Panel.PanelStation = in.U8();
    const int switching = in.U8();
    doc.Panel.AutoScreenSwitch = switching & 1;
    doc.Panel.ClearAfterSwitch = (switching >> 1) & 1;
    doc.Panel.ControlPort = in.U8();
    doc.Panel.ReportScreen = in.U8();
    doc.Panel.SaverScreen = in.U16Le();
    doc.Panel.MainScreen = in.U16Le();
    doc.CurrentScreenNumber = in.U16Le();
    const int controlWord = in.U16Le();
    const int controlGroup = in.U8();
    if (version >= 3)
        doc.Panel.EncryptProject = in.U8();
    RestoreControlRegister(doc, controlWord, controlGroup);

    int copyGroups = 0;
    if (version >= 4) {
        ReadPortHead(in, doc.Com1Port);
        doc.Com1Port.parity = in.U8() & 0x0F;
        copyGroups = in.U8();
    }
    ReportUnboundAddresses(doc, reading.Bind());
    return copyGroups;
}
