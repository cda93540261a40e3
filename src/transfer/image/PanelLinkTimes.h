#pragma once

#include "model/PanelSettings.h"

// The link times a write gives the panel (header bytes 49 and 50): the
// communication time, and the tries of it before a time-out.

// The communication time within 10 to 50 ms: a project read back from a
// panel may hold 0, which would leave the tries undefined.
int PanelCommTime(const PanelSettings& panel);
// ceil(time-out / communication time), held to 10 to 255 tries (one byte).
int PanelRetries(const PanelSettings& panel);
// The time-out the panel counts: its tries of its communication time. Never
// shorter than the project's time-out but where 255 tries cannot reach it.
int PanelTimeout(const PanelSettings& panel);
