/*
 * Implements the program's user-interface calls with Qt: message boxes, the progress window, the
 * lock-wait notice, file dialogs, and passing model notices on to the frame and the active view.
 * Constructing an instance installs it as the current interface and remembers the previous one;
 * destroying it installs that one again, so instances nest. Progress calls act on the view's
 * ProgressWindow only while the view's AskDeviceOnNew is 1.
 */
#include "shell/ui/GuiUserInterface.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "model/CVX50TextDoc.h"
#include "pages/ui/CPropertyDlg.h"
#include "shell/ui/CCopyScreenDlg.h"
#include "shell/ui/CElementListDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CNewScreenDlg.h"
#include "shell/ui/CPaneCtrl.h"
#include "shell/ui/CProgressDlg.h"
#include "shell/ui/WaitNoticeWindow.h"
#include "shell/ui/CVX50TextView.h"
#include "widgets/FileDialogFolders.h"
#include "widgets/MessageBoxTitle.h"
#include "widgets/UiText.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(unsigned flags)
{
    // The 0xF0 bits select the icon and are compared with the MbIcon constants; any other value
    // gives no icon.
    switch (flags & 0xF0) {
    case MbIconStop: return QMessageBox::Critical;
    case MbIconQuestion: return QMessageBox::Question;
    case MbIconWarning: return QMessageBox::Warning;
    case MbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

GuiUserInterface::GuiUserInterface(CMainFrame& frame)
    : m_frame(frame)
    , m_previous(InstallUi(this))
{
}

GuiUserInterface::~GuiUserInterface()
{
    InstallUi(m_previous);
}

int GuiUserInterface::ShowMessage(int stringId, unsigned flags)
{
    return RunMessageBox(UiText(stringId), flags);
}

int GuiUserInterface::ShowMessageText(const std::string& gbkText, unsigned flags)
{
    return RunMessageBox(QStringFromGbk(gbkText), flags);
}

QWidget* GuiUserInterface::MessageOwner() const
{
    // The window the user works in: a modal dialog, else the active window;
    // the progress window only reports, so its messages belong to the main
    // window below it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (!active || qobject_cast<CProgressDlg*>(active))
        return &m_frame;
    return active;
}

int GuiUserInterface::RunMessageBox(const QString& text, unsigned flags)
{
    // The box is owned by MessageOwner's window, so it is centred over that window and blocks it.
    QMessageBox box(IconOf(flags), UiText(IdsAppTitle), text, QMessageBox::NoButton, MessageOwner());
    // The low four bits select the buttons; an unknown value gives OK alone.
    switch (flags & 0x0F) {
    case MbOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    FitTitle(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return IdYes;
    case QMessageBox::No: return IdNo;
    case QMessageBox::Cancel: return IdCancel;
    // Any other result, OK included, is reported as IdOk.
    default: return IdOk;
    }
}

CVX50TextView* GuiUserInterface::ProgressView() const
{
    // While the view's progress flag is 0 (File Open, opening by path and
    // Read run File New), the save that File New's prompt may start neither
    // shows a window of its own nor takes over the operation's.
    CVX50TextView* view = m_frame.GetActiveView();
    return view && view->AskDeviceOnNew == 1 ? view : nullptr;
}

bool GuiUserInterface::ProgressBegin(int total)
{
    CVX50TextView* view = ProgressView();
    if (!view)
        return true;
    // A window is created only when none exists; a later ProgressBegin reuses it and resets its
    // range and position.
    const bool created = !view->ProgressWindow;
    if (created) {
        view->ProgressWindow = new CProgressDlg(&m_frame);
        view->ProgressWindow->show();
        // If showing fails to make the window visible, the user is told, the window is removed,
        // and false tells the caller not to go on.
        if (!view->ProgressWindow->isVisible()) {
            ShowMessage(IdsProgressCreateFailed);
            ProgressEnd();
            return false;
        }
    }
    view->ProgressWindow->SetRange(total);
    view->ProgressWindow->SetPos(0);
    // A new window is painted once its caption and text are in
    // (ProgressCaption follows).
    if (!created)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void GuiUserInterface::ProgressCaption(int captionId, int textId)
{
    CVX50TextView* view = ProgressView();
    if (!view || !view->ProgressWindow)
        return;
    view->ProgressWindow->SetCaption(UiText(captionId));
    view->ProgressWindow->SetText(UiText(textId));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GuiUserInterface::ProgressStep(int position)
{
    CVX50TextView* view = ProgressView();
    if (!view || !view->ProgressWindow)
        return;
    view->ProgressWindow->SetPos(position);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GuiUserInterface::ProgressEnd()
{
    CVX50TextView* view = ProgressView();
    if (!view || !view->ProgressWindow)
        return;
    delete view->ProgressWindow;
    // Cleared, so the next ProgressBegin creates a fresh window.
    view->ProgressWindow = nullptr;
}

void GuiUserInterface::ShowWaiting(const std::string& gbkText)
{
    // What came meanwhile is delivered while the notice is still there to
    // take what was meant for it.
    m_frame.SetWaitingForALock(!gbkText.empty());
    // A window of its own: the message pane is too narrow for a file's path.
    delete m_waitNotice;
    m_waitNotice = gbkText.empty() ? nullptr : new WaitNoticeWindow(QStringFromGbk(gbkText), &m_frame);
}

bool GuiUserInterface::SessionEnding() const
{
    return m_frame.SessionEnding();
}

void GuiUserInterface::RebuildProjectTree()
{
    m_frame.RebuildProjectTree();
}

void GuiUserInterface::ShowScreenItem(int number, const std::string& gbkText)
{
    m_frame.ShowScreenItem(number, QStringFromGbk(gbkText));
}

void GuiUserInterface::ShowScreenPage()
{
    if (CVX50TextView* view = m_frame.GetActiveView())
        view->ShowScreenPage();
}

void GuiUserInterface::ResetAddressLists(int tool, int width)
{
    // Only the page belonging to the given tool gets its address lists refilled for the new width.
    if (CVX50TextView* view = m_frame.GetActiveView())
        if (CPropertyDlg* page = view->PageOfTool(tool))
            page->ResetAddressCombos(width);
}

void GuiUserInterface::DeviceLoaded()
{
    m_frame.ShowDeviceInPanes();
    // Every page refills its address lists at the width it gives new elements.
    if (CVX50TextView* view = m_frame.GetActiveView())
        for (CPropertyDlg* page : view->Pages())
            if (page)
                page->ResetAddressCombos(page->NewElementWidth());
}

void GuiUserInterface::PasswordLevelsChanged()
{
    if (CVX50TextView* view = m_frame.GetActiveView())
        for (CPropertyDlg* page : view->Pages())
            if (page)
                page->LoadPasswordLevels();
}

void GuiUserInterface::ElementAddressesRebound()
{
    if (CVX50TextView* view = m_frame.GetActiveView())
        view->LoadAddressesOfAllElements();
}

void GuiUserInterface::ShowPageAfterRestore()
{
    if (CVX50TextView* view = m_frame.GetActiveView())
        view->ShowPageAfterRestore();
}

void GuiUserInterface::RedrawCanvas()
{
    if (CVX50TextView* view = m_frame.GetActiveView(); view && view->GetCanvas())
        view->GetCanvas()->update();
}

void GuiUserInterface::GoToElement(int screenIndex, int elementIndex, int page)
{
    if (CVX50TextView* view = m_frame.GetActiveView())
        view->GoToElement(screenIndex, elementIndex, page);
}

void GuiUserInterface::RefreshElementList(bool rebuild)
{
    // true asks for a full rebuild of the list, false for the value 0.
    if (m_frame.ScreenDataWindow)
        m_frame.ScreenDataWindow->RefreshList(rebuild ? 1 : 0);
}

int GuiUserInterface::RunDialog(QDialog& dialog)
{
    // All dialogs of this interface run modally through here.
    return dialog.exec();
}

// The first parameter is unused; target is written only when the dialog is accepted.
bool GuiUserInterface::RunCopyScreenDialog(int, int& target)
{
    CCopyScreenDlg dialog(m_frame.GetDocument(), &m_frame);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    target = dialog.Target();
    return true;
}

void GuiUserInterface::RunNewScreenDialog(bool insertMode)
{
    CNewScreenDlg dialog(m_frame, insertMode);
    RunDialog(dialog);
}

QString GuiUserInterface::ChooseProjectFile(bool forSave)
{
    QFileDialog dialog(&m_frame, QString(), QString(), UiText(IdsProjectFileFilter) + QStringLiteral("(*.opf)"));
    dialog.setDefaultSuffix(QStringLiteral("opf"));
    // When saving, any name may be typed, the dialog itself asks nothing about overwriting, and
    // the suggested name is the untitled text; the suffix opf is added when no suffix is given.
    if (forSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(UiText(IdsUntitled));
    } else {
        // When opening, only existing files can be chosen, with a second filter for the
        // old-project copies.
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The copies of old projects that killed saves kept, which a
        // refusal names, open as those projects.
        dialog.setNameFilters({dialog.nameFilters().value(0), QStringLiteral("中断的保存留下的旧工程副本(*.tmp*.old)")});
    }
    return ChooseFile(dialog, FileKind::Project, QString::fromStdString(m_frame.GetDocument().ProjectPath));
}

QString ChooseProjectFileModally(bool forSave)
{
    // An empty string is returned when the installed interface is not a GuiUserInterface.
    if (auto* gui = dynamic_cast<GuiUserInterface*>(&CurrentUi()))
        return gui->ChooseProjectFile(forSave);
    return {};
}
