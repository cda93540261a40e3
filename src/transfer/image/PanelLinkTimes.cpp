/*
 * Derives the header's link times from the panel settings, clamped to their byte ranges.
 */
#include "transfer/image/PanelLinkTimes.h"

#include "transfer/image/ImageLayout.h"

#include <algorithm>

int PanelCommTime(const PanelSettings& panel)
{
    return std::clamp(panel.CommTime, kShortestCommTime, kLongestCommTime);
}

int PanelRetries(const PanelSettings& panel)
{
    const int commTime = PanelCommTime(panel);
    // Time-out 450, time 20: (450+19)/20 = 23 tries; a negative time-out counts as 0.
    const int tries = (std::max(panel.Timeout, 0) + commTime - 1) / commTime;
    return std::clamp(tries, kFewestRetries, kMostRetries);
}

int PanelTimeout(const PanelSettings& panel)
{
    return PanelCommTime(panel) * PanelRetries(panel);
}
