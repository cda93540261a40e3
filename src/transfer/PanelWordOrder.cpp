/*
 * Builds the warning text only when the panel's reported word order and the device file's
 * disagree.
 */
#include "transfer/PanelWordOrder.h"

#include "StringIds.h"
#include "base/StringTable.h"
#include "model/CVX50TextDoc.h"

std::optional<std::string> PanelWordOrderText(const CVX50TextDoc& doc, int stringId)
{
    if (!doc.ReadPanelHighFront)
        return std::nullopt;
    // Only the value 1 counts as high word first; any other value counts as low word first, so 0
    // and 2 agree.
    const bool panelHighFirst = *doc.ReadPanelHighFront == 1;
    const bool fileHighFirst = doc.HighFront == 1;
    if (panelHighFirst == fileHighFirst)
        return std::nullopt;
    const auto order = [](bool highFirst) { return StringGbk(highFirst ? IdsHighWordFirst : IdsLowWordFirst); };
    return StringGbkWithEach(stringId, "%s", {order(panelHighFirst), doc.DeviceName, order(fileHighFirst)});
}
