/*
 * Swaps itself in as the installed user interface for its lifetime and turns each refresh into a
 * queued closure. The constructor reads the current interface before installing itself, so
 * m_replaced is the one that was active; refresh overrides go through Hold with a kind and a
 * target, while messages, progress, waiting notices and dialogs forward to m_replaced at once.
 * Release reinstalls and runs the queue; the destructor only reinstalls.
 */
#include "model/HeldRefreshes.h"

#include <algorithm>
#include <utility>

// Members initialise in declaration order, so CurrentUi() is read before InstallUi(this) replaces
// it; the pointer InstallUi returns is what gets put back.
HeldRefreshes::HeldRefreshes()
    : m_replaced(CurrentUi())
    , m_previouslyInstalled(InstallUi(this))
{
}

HeldRefreshes::~HeldRefreshes()
{
    // Release clears m_installed, so after it the destructor installs nothing and leaves in place
    // whatever is installed then.
    if (m_installed)
        InstallUi(m_previouslyInstalled);
}

void HeldRefreshes::Release()
{
    // The previous interface goes back before the closures run, so any interface call they make
    // reaches it instead of being held again; exchange makes a second Release reinstall nothing.
    if (std::exchange(m_installed, false))
        InstallUi(m_previouslyInstalled);
    // The list is taken out before running, so a second Release runs nothing twice.
    for (const Held& held : std::exchange(m_held, {}))
        held.run(m_replaced);
}

void HeldRefreshes::Hold(Refresh refresh, int target, std::function<void(UserInterface&)> run)
{
    // Example: RefreshElementList(false), RefreshElementList(true), RefreshElementList(false)
    // holds two entries, targets 0 and 1; the third call replaces the first entry's closure in its
    // first place.
    const auto same = std::find_if(m_held.begin(), m_held.end(),
        [&](const Held& held) { return held.refresh == refresh && held.target == target; });
    if (same == m_held.end())
        m_held.push_back({refresh, target, std::move(run)});
    else
        same->run = std::move(run);
}

int HeldRefreshes::ShowMessage(int stringId, unsigned flags)
{
    return m_replaced.ShowMessage(stringId, flags);
}

int HeldRefreshes::ShowMessageText(const std::string& gbkText, unsigned flags)
{
    return m_replaced.ShowMessageText(gbkText, flags);
}

bool HeldRefreshes::ProgressBegin(int total)
{
    return m_replaced.ProgressBegin(total);
}

void HeldRefreshes::ProgressCaption(int captionId, int textId)
{
    m_replaced.ProgressCaption(captionId, textId);
}

void HeldRefreshes::ProgressStep(int position)
{
    m_replaced.ProgressStep(position);
}

void HeldRefreshes::ProgressEnd()
{
    m_replaced.ProgressEnd();
}

void HeldRefreshes::ShowWaiting(const std::string& gbkText)
{
    m_replaced.ShowWaiting(gbkText);
}

bool HeldRefreshes::RunCopyScreenDialog(int sourceNumber, int& target)
{
    return m_replaced.RunCopyScreenDialog(sourceNumber, target);
}

void HeldRefreshes::RunNewScreenDialog(bool insertMode)
{
    m_replaced.RunNewScreenDialog(insertMode);
}

bool HeldRefreshes::RunProjectDialog(int commandId)
{
    return m_replaced.RunProjectDialog(commandId);
}

void HeldRefreshes::RebuildProjectTree()
{
    Hold(Refresh::Tree, 0, [](UserInterface& ui) { ui.RebuildProjectTree(); });
}

void HeldRefreshes::ShowPageAfterRestore()
{
    Hold(Refresh::PageAfterRestore, 0, [](UserInterface& ui) { ui.ShowPageAfterRestore(); });
}

void HeldRefreshes::RedrawCanvas()
{
    Hold(Refresh::Canvas, 0, [](UserInterface& ui) { ui.RedrawCanvas(); });
}

void HeldRefreshes::RefreshElementList(bool rebuild)
{
    Hold(Refresh::ElementList, rebuild ? 1 : 0, [rebuild](UserInterface& ui) { ui.RefreshElementList(rebuild); });
}

void HeldRefreshes::GoToElement(int screenIndex, int elementIndex, int page)
{
    // Target 0 for every jump: only the last requested element is gone to.
    Hold(Refresh::GoTo, 0,
        [screenIndex, elementIndex, page](UserInterface& ui) { ui.GoToElement(screenIndex, elementIndex, page); });
}

void HeldRefreshes::ShowScreenItem(int number, const std::string& gbkText)
{
    // Keyed by screen number, so each screen keeps its own item with its latest text.
    Hold(Refresh::ScreenItem, number, [number, gbkText](UserInterface& ui) { ui.ShowScreenItem(number, gbkText); });
}

void HeldRefreshes::ShowScreenPage()
{
    Hold(Refresh::ScreenPage, 0, [](UserInterface& ui) { ui.ShowScreenPage(); });
}

void HeldRefreshes::ResetAddressLists(int tool, int width)
{
    // Keyed by tool; for one tool the last width wins.
    Hold(Refresh::AddressLists, tool, [tool, width](UserInterface& ui) { ui.ResetAddressLists(tool, width); });
}

void HeldRefreshes::DeviceLoaded()
{
    Hold(Refresh::Device, 0, [](UserInterface& ui) { ui.DeviceLoaded(); });
}

void HeldRefreshes::PasswordLevelsChanged()
{
    Hold(Refresh::PasswordLevels, 0, [](UserInterface& ui) { ui.PasswordLevelsChanged(); });
}

void HeldRefreshes::ElementAddressesRebound()
{
    Hold(Refresh::Rebound, 0, [](UserInterface& ui) { ui.ElementAddressesRebound(); });
}
