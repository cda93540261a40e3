#pragma once

// What every project in memory must allow, for the targets whose inputs end
// in one: its saved file opens again as the same project.

#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The screens' numbers and their elements' kinds, the edited screen and the
// sections' record counts.
inline std::vector<std::size_t> ProjectOutline(const CVX50TextDoc& doc)
{
    std::vector<std::size_t> outline{doc.Screens.size(), static_cast<std::size_t>(doc.CurrentScreenNumber),
                                     doc.AlarmSegments.size(), doc.GlobalButtons.size(), doc.PasswordTable.size(),
                                     doc.CopyRegGroups.size()};
    for (const ScreenRecord& screen : doc.Screens) {
        outline.push_back(static_cast<std::size_t>(screen.Number));
        outline.push_back(screen.Elements.size());
        for (const ElementRef& ref : screen.Elements)
            outline.push_back(static_cast<std::size_t>(ref.element->Kind()));
    }
    return outline;
}

// The bytes of a project's save and of the save of what that file opened as.
struct SavedTwice {
    std::string saved;
    std::string savedAgain;
};

// The project file of `doc`; traps unless the save is taken.
inline std::string SavedBytes(CVX50TextDoc& doc, bool displaySetting)
{
    std::optional<std::string> saved = ProjectFileBytes(doc, displaySetting);
    if (!saved)
        __builtin_trap();
    return std::move(*saved);
}

// Opens the project file `saved` into `opened`, with its display setting;
// traps unless it opens.
inline void OpenSaved(const std::string& saved, CVX50TextDoc& opened, bool& displaySetting)
{
    displaySetting = true;
    if (!ReadProject(opened, saved, displaySetting))
        __builtin_trap();
}

// Saves `doc`, opens what was saved and saves that again; traps unless the
// save is taken and the file opens with the same outline.
inline SavedTwice SaveAndOpenAgain(CVX50TextDoc& doc, bool displaySetting)
{
    std::string saved = SavedBytes(doc, displaySetting);
    CVX50TextDoc opened;
    bool openedDisplaySetting = true;
    OpenSaved(saved, opened, openedDisplaySetting);
    if (ProjectOutline(opened) != ProjectOutline(doc))
        __builtin_trap();
    return {std::move(saved), SavedBytes(opened, openedDisplaySetting)};
}

// The save of what the project file `saved` opens as; traps unless it opens.
inline std::string SaveOfOpened(const std::string& saved)
{
    CVX50TextDoc opened;
    bool displaySetting = true;
    OpenSaved(saved, opened, displaySetting);
    return SavedBytes(opened, displaySetting);
}
