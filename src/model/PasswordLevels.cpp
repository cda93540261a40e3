#include "model/PasswordLevels.h"

#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/CVX50TextDoc.h"
#include "base/UserInterface.h"

namespace {

// Whether `level` indexes one of the table's `levelCount` levels. A panel
// may protect a register with the level byte 0, which reads as index -1.
bool IsDefinedLevel(int level, int levelCount)
{
    return level >= 0 && level < levelCount;
}

// Clears the protection of a level index the table does not define.
template <class Element>
void KeepLevel(Element& element, int levelCount)
{
    if (!IsDefinedLevel(element.PasswordLevel, levelCount)) {
        element.PasswordLevel = 0;
        element.SetPasswordProtected(0);
    }
}

} // namespace

void ApplyPasswordLevelCount(CVX50TextDoc& doc)
{
    doc.TidyAndCommitWorkingElements();
    doc.PrepareAllScreensForEdit();
    KeepDefinedPasswordLevels(doc);
    CurrentUi().PasswordLevelsChanged();
}

void KeepDefinedPasswordLevels(CVX50TextDoc& doc)
{
    const int levels = doc.HighestPasswordLevel;
    for (ScreenRecord& screen : doc.Screens)
        for (const ElementRef& ref : screen.Elements) {
            // The kind code names the class (element lists keep them paired).
            if (ref.kind == KindFuncKey)
                KeepLevel(static_cast<CFuncKeyElement&>(*ref.element), levels);
            else if (ref.kind == KindRegister)
                KeepLevel(static_cast<CRegisterElement&>(*ref.element), levels);
        }
    for (GlobalButton& button : doc.GlobalButtons)
        if (!IsDefinedLevel(button.UserLevel, levels)) {
            button.UserLevel = 0;
            button.Flags &= static_cast<std::uint8_t>(~GlobalButton::ProtectedFlag);
        }
}
