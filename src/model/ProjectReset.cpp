/*
 * Returns a document to a new project's state: one screen, no address-bound lists, new panel
 * settings but for two switches, no path and a fresh undo history.
 */
#include "model/ProjectReset.h"

#include "model/CVX50TextDoc.h"

void ClearAddressBoundLists(CVX50TextDoc& doc)
{
    doc.AlarmSegments.clear();
    doc.AlarmBlocks.clear();
    doc.GlobalButtons.clear();
    doc.CopyRegGroups.clear();
    doc.PasswordTable.clear();
}

void ResetProjectForNew(CVX50TextDoc& doc)
{
    // The last screen of the list is the one that stays.
    auto& screens = doc.GetScreens();
    // Example: with three screens, the first two go and the third becomes screen 1.
    if (screens.size() > 1)
        screens.erase(screens.begin(), screens.end() - 1);
    doc.GetWorkingElements().clear();
    if (!screens.empty())
        doc.MakeFirstScreen(screens.front());
    doc.CurrentScreenNumber = 1;
    doc.ProjectModified = 0;

    ClearAddressBoundLists(doc);

    // Only the backlight and clear-after-switch choices survive; the rest take new-project values.
    const PanelSettings kept = doc.Panel;
    doc.Panel = PanelSettings();
    doc.Panel.BacklightOffOnSaver = kept.BacklightOffOnSaver;
    doc.Panel.ClearAfterSwitch = kept.ClearAfterSwitch;

    doc.ProjectPath.clear();
    doc.ReadPanelHighFront.reset();
    doc.HighestPasswordLevel = 0;
    doc.ResetUndoHistory();
}
