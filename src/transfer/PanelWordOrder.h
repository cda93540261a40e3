#pragma once

#include <optional>
#include <string>

class CVX50TextDoc;

// A project read from a panel keeps the word order of 32-bit values that
// panel was given (ReadPanelHighFront) beside its device's (HighFront, from
// this PC's device file), which a write gives the panel. Where the two
// differ: the text of `stringId` as GBK bytes, its placeholders filled with
// the panel's order, the device's name and the device file's order. None
// where they agree or the project was not read from a panel.
std::optional<std::string> PanelWordOrderText(const CVX50TextDoc& doc, int stringId);
