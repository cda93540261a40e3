/*
 * Builds and runs the editor's main window: actions from the menu table and the toolbar list,
 * menus, toolbar, four status panes, a docking project tree and fixed accelerators, with the
 * document view at the centre. Every command goes through ExecuteCommand, which runs a registered
 * handler only while ComputeCommandStates enables it. The handler runs inside
 * RunAtCommandBoundary, where a thrown model error becomes a message. A timer, each menu opening
 * and each command refresh the enabled and checked states and the title. Closing waits while a
 * lock is awaited, a command runs or a simulation runs, and a modified project asks before it
 * closes.
 */
#include "shell/ui/CMainFrame.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "base/UserInterface.h"
#include "devices/ui/CAddressTableDlg.h"
#include "devices/ui/CDeviceInfoDlg.h"
#include "filesafety/FilesBeside.h"
#include "model/CVX50TextDoc.h"
#include "settings/ui/CPasswordLevelDlg.h"
#include "shell/CommandIds.h"
#include "shell/DocumentEditorState.h"
#include "shell/ui/CCJTreeCtrl.h"
#include "shell/ui/CCoolBar.h"
#include "shell/ui/CCoolTabCtrl.h"
#include "shell/ui/CElementListDlg.h"
#include "shell/ui/CPaneCtrl.h"
#include "shell/ui/CVX50TextView.h"
#include "shell/ui/EventsOfAWait.h"
#include "shell/ui/GuiUserInterface.h"
#include "shell/ui/MenuTable.h"
#include "shell/ui/ResourceFile.h"
#include "shell/ui/SimulationWindows.h"
#include "shell/ui/ToolbarIcons.h"
#include "shell/ui/TransferInputBlock.h"
#include "simulator/SimulationControl.h"
#include "transfer/ComPortFile.h"
#include "transfer/ComPortNames.h"
#include "transfer/ComPortNumber.h"
#include "transfer/FirmwareVersionCommand.h"
#include "transfer/PageDownload.h"
#include "transfer/PanelExchanges.h"
#include "transfer/PanelFrames.h"
#include "transfer/ui/CPageSetDlg.h"
#include "transfer/ui/PingSetDlg.h"
#include "widgets/FileDialogFolders.h"
#include "widgets/MessageBoxTitle.h"
#include "widgets/UiText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// Each pane's starting text, by pane index 0 to 3. Pane 0 is also the message pane that returns to
// its text after a fly-by tip.
constexpr std::array<int, 4> PaneIds = {IdsStatusReady, IdsStatusNoModel, IdsStatusNoProtocol,
                                        IdsStatusNoFirmwareVersion};

// The docking bar's fixed width and the interval of the command refresh.
constexpr int DockingBarWidth = 120;
// States are recomputed this often, so a change that nothing reports still shows within half a
// second.
constexpr int StateRefreshMs = 500;

// The roots' colour before a project is listed; RebuildProjectTree paints them black.
const QColor GreyRoot(125, 125, 125);

// The accelerator table: only these keys act.
struct Accelerator {
    QKeySequence keys;
    int commandId;
};

const std::vector<Accelerator>& Accelerators()
{
    // Built once, on the first call.
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), Cmd::FileNew},
        {QKeySequence(Qt::CTRL | Qt::Key_O), Cmd::FileOpen},
        {QKeySequence(Qt::CTRL | Qt::Key_S), Cmd::FileSave},
        {QKeySequence(Qt::Key_F4), Cmd::PageDownload},
        {QKeySequence(Qt::CTRL | Qt::Key_M), Cmd::Simulate},
    };
    return table;
}

QString PaneStartText(int pane)
{
    // at() throws for a pane outside 0 to 3.
    return UiText(PaneIds.at(pane));
}

// The fly-by text of a command: its string-table entry, or for a command
// without one its menu text without the key hint and the "&" marks.
QString FlyByText(int commandId, const QString& menuText)
{
    const QString text = CommandStatusText(commandId);
    if (!text.isEmpty())
        return text;
    // For example, "&Save\tCtrl+S" becomes "Save".
    QString shown = menuText.section(u'\t', 0, 0);
    shown.remove(u'&');
    return shown;
}

} // namespace

CMainFrame::CMainFrame(CVX50TextDoc& document)
    : m_document(document)
{
    setObjectName(QStringLiteral("MainFrame"));
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateDockingTree();
    BindAccelerators();

    // The simulation control takes the view's protocol functions, so the view must exist first.
    m_view = new CVX50TextView(m_document, *this);
    setCentralWidget(m_view);
    m_simulationWindows = std::make_unique<SimulationWindows>(*this);
    m_simulation = std::make_unique<SimulationControl>(m_document, m_view->ProtocolFunctions, *m_simulationWindows,
        Simulating);

    // Handlers are kept by command id; an action whose id has none does nothing when triggered.
    SetCommandHandler(Cmd::AppExit, [this] { close(); });
    SetCommandHandler(Cmd::HelpContents, [this] { OnHelpContents(); });
    SetCommandHandler(Cmd::About, [this] { OnAbout(); });
    SetCommandHandler(Cmd::FirmwareVersion, [this] { OnFirmwareVersion(); });
    SetCommandHandler(Cmd::PingSet, [this] { OnPingSet(); });
    SetCommandHandler(Cmd::PageDownload, [this] { OnPageDownload(); });
    SetCommandHandler(Cmd::WriteDescriptions, [this] { OnToggleWriteDescriptions(); });
    SetCommandHandler(Cmd::ScreenDataWindow, [this] { OnToggleScreenDataWindow(); });
    // These flip visibility; the check marks follow at the next refresh, which ExecuteCommand runs
    // at once.
    SetCommandHandler(Cmd::ViewToolbar, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    SetCommandHandler(Cmd::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetCommandHandler(Cmd::Undo, [this] { m_document.OnEditUndo(); });
    SetCommandHandler(Cmd::Redo, [this] { m_document.OnEditRedo(); });
    SetCommandHandler(Cmd::NewScreen, [this] { m_document.OnNewScreen(); });
    SetCommandHandler(Cmd::CopyScreen, [this] { m_document.OnCopyScreen(); });
    SetCommandHandler(Cmd::DeleteScreen, [this] { m_tree->OnDeleteScreen(); });
    SetCommandHandler(Cmd::ScreenProperties, [this] { m_tree->OnScreenProperties(); });
    // The password dialog is made on the stack for each run and shown modally.
    SetCommandHandler(Cmd::PasswordLevels, [this] {
        CPasswordLevelDlg dialog(m_document, this);
        RunModalDialog(dialog);
    });
    SetCommandHandler(Cmd::Simulate, [this] { OnSimulate(); });
    connect(this, &CMainFrame::AddressTableRequested, this, &CMainFrame::OnAddressTable);

    m_stateTimer = new QTimer(this);
    connect(m_stateTimer, &QTimer::timeout, this, &CMainFrame::RefreshCommandStates);
    // Refreshed every StateRefreshMs and once now, so the first paint shows current states.
    m_stateTimer->start(StateRefreshMs);
    RefreshCommandStates();
}

CMainFrame::~CMainFrame()
{
    // The program-wide COM-port number survives the run in "PZ.DAT"; a file
    // that cannot be written is silently left alone.
    WriteComPortFile(ComPortFilePath(), ComPortNumber());
}

void CMainFrame::CreateActions()
{
    // An action's status tip is its fly-by text. Its tool tip is the command's tip, or else the
    // menu text without the key hint. Triggering it goes through ExecuteCommand, so its rule still
    // applies.
    auto add = [this](int id, const QString& text) {
        auto* action = new QAction(text, this);
        action->setStatusTip(FlyByText(id, text));
        action->setToolTip(CommandToolTip(id).isEmpty() ? text.section(u'\t', 0, 0) : CommandToolTip(id));
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_actions[id] = action;
    };
    for (const MenuDefinition& menu : MainMenus()) {
        for (const MenuEntry& entry : menu.entries) {
            // Separators (id 0) make no action; a menu text may be replaced from the resource
            // file, keyed by the command id.
            if (entry.id != 0)
                add(entry.id, ResourceFile::MenuText(QString::number(entry.id), QString::fromUtf8(entry.text)));
        }
    }
    for (int id : ToolbarButtons()) {
        // A toolbar-only command gets an action named by its tool tip; a command already in a menu
        // shares that menu's action.
        if (id != 0 && !m_actions.count(id))
            add(id, CommandToolTip(id));
    }
    for (auto& [id, action] : m_actions)
        action->setIcon(ToolbarIcon(id));
    // These show a check mark, which RefreshCommandStates sets from the state table.
    for (int id : {Cmd::WriteDescriptions, Cmd::ViewToolbar, Cmd::ViewStatusBar, Cmd::ShowGrid,
                   Cmd::ScreenDataWindow, Cmd::Simulate})
        m_actions[id]->setCheckable(true);
}

void CMainFrame::CreateMenus()
{
    int index = 0;
    for (const MenuDefinition& definition : MainMenus()) {
        // Titles are looked up in the resource file as menu0, menu1 and so on, in table order.
        const QString title =
            ResourceFile::MenuText(QStringLiteral("menu%1").arg(index++), QString::fromUtf8(definition.title));
        // Actions must already exist: at() throws for an entry without one.
        QMenu* menu = menuBar()->addMenu(title);
        for (const MenuEntry& entry : definition.entries) {
            if (entry.id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions.at(entry.id));
        }
        // States are current whenever a menu opens; the message pane is idle
        // again once it closes.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommandStates);
        connect(menu, &QMenu::aboutToHide, this, [this] { SetPaneText(0, PaneStartText(0)); });
    }
}

void CMainFrame::CreateToolBar()
{
    // The toolbar's title is the first line of the View Toolbar string.
    m_toolBar = addToolBar(UiText(Cmd::ViewToolbar).section(u'\n', 0, 0));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(20, 20));
    for (int id : ToolbarButtons()) {
        if (id == 0)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(m_actions.at(id));
    }
}

void CMainFrame::CreateStatusBar()
{
    // Four panes, one for each entry of PaneIds.
    for (int pane = 0; pane < 4; ++pane) {
        auto* label = new QLabel(PaneStartText(pane), this);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_panes[pane] = label;
        // Every pane stays where it is: the commands' fly-by texts are
        // written into pane 0 (see event()), never shown over it.
        statusBar()->addPermanentWidget(label);
    }
    // The panes sit side by side from the left; what their widths leave of
    // the bar stays empty at its right end.
    statusBar()->addPermanentWidget(new QWidget(statusBar()), 1);
}

void CMainFrame::CreateDockingTree()
{
    m_bar = new CCoolBar(UiText(IdsDockingWindowTitle), this, DockingBarWidth);
    m_tabs = new CCoolTabCtrl(m_bar);
    m_tree = new CCJTreeCtrl(m_tabs);
    m_tabs->AddTab(m_tree, UiText(IdsProjectTab));
    m_tabs->UpdateTabs();
    m_bar->setWidget(m_tabs);
    addDockWidget(Qt::LeftDockWidgetArea, m_bar);

    m_tree->ResetRoots(UiText(IdsScreensRoot), UiText(IdsAddressTableRoot), GreyRoot);
    // Tree clicks are taken only with a canvas and no simulation running.
    m_tree->SetClickGuard([this] { return m_view && m_view->GetCanvas() && !Simulating; });
    connect(m_tree, &CCJTreeCtrl::TreeSelect, this, &CMainFrame::OnTreeSelect);
}

void CMainFrame::BindAccelerators()
{
    for (const Accelerator& accelerator : Accelerators()) {
        auto* shortcut = new QShortcut(accelerator.keys, this);
        const int id = accelerator.commandId;
        connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
    }
    // The system's key that closes a window, where no window manager takes
    // it first.
    connect(new QShortcut(CloseWindowKeys(), this), &QShortcut::activated, this, &QWidget::close);
}

// at() throws for a pane outside 0 to 3.
void CMainFrame::SetPaneText(int pane, const QString& text)
{
    m_panes.at(pane)->setText(text);
}

QString CMainFrame::PaneText(int pane) const
{
    return m_panes.at(pane)->text();
}

void CMainFrame::ShowDeviceInPanes()
{
    SetPaneText(1, QStringFromGbk(m_document.DeviceName));
    const QString library = QStringFromGbk(m_document.ProtocolLibraryName);
    // The library name without its last extension: "abc.dll" shows "abc", and a name without a dot
    // shows whole.
    SetPaneText(2, library.left(library.lastIndexOf(u'.')));
}

int CMainFrame::GetColorDepth() const
{
    const QScreen* screen = this->screen();
    // With no screen, 32 bits is assumed.
    return screen ? screen->depth() : 32;
}

QAction* CMainFrame::Action(int commandId) const
{
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::SetCommandHandler(int commandId, std::function<void()> handler)
{
    m_handlers[commandId] = std::move(handler);
}

bool CMainFrame::IsCommandEnabled(int commandId) const
{
    // Commands outside the table (hidden ones) are always available.
    const CommandStateTable states = ComputeCommandStates(GatherEditorState());
    const auto state = states.find(commandId);
    return state == states.end() || state->second.enabled;
}

void CMainFrame::RunAtCommandBoundary(const std::function<void()>& work)
{
    // A counter, not a flag: a command started while another runs (in a nested event loop) keeps a
    // pending close waiting until the outermost one ends.
    ++m_commandsRunning;
    // Model errors end the command, never the event loop.
    try {
        work();
    } catch (const std::exception& error) {
        // The error text is converted from UTF-8 to GBK for the message.
        CurrentUi().ShowMessageText(GbkFromUtf8(error.what()), MbOk | MbIconWarning);
    }
    // A close asked for during the command happens only here, once no command is left running.
    if (--m_commandsRunning == 0)
        CloseIfAsked();
}

void CMainFrame::ExecuteCommand(int commandId)
{
    // A command runs only while its rule enables it (accelerators included).
    const auto handler = m_handlers.find(commandId);
    if (handler != m_handlers.end() && IsCommandEnabled(commandId))
        RunAtCommandBoundary(handler->second);
    // States are refreshed even when the command was refused or has no handler.
    RefreshCommandStates();
}

EditorState CMainFrame::GatherEditorState() const
{
    // The document's state first, then what only the window knows.
    EditorState s = DocumentEditorState(m_document);
    s.canvasExists = m_view && m_view->GetCanvas();
    s.simulating = Simulating != 0;
    s.writeDescriptions = WriteDescriptions == 1;
    s.dataWindowExists = ScreenDataWindow != nullptr;
    s.dataWindowShown = ScreenDataShown == 1;
    s.toolbarVisible = m_toolBar && !m_toolBar->isHidden();
    s.statusBarVisible = !statusBar()->isHidden();
    // With no view the alarm list counts as closed.
    s.alarmListClosed = !m_view || m_view->AlarmListClosed == 1;
    s.gridShown = CPaneCtrl::GridFlag == 1;
    return s;
}

void CMainFrame::RefreshCommandStates()
{
    for (const auto& [id, state] : ComputeCommandStates(GatherEditorState())) {
        if (QAction* action = Action(id)) {
            action->setEnabled(state.enabled);
            if (action->isCheckable())
                action->setChecked(state.checked);
        }
    }
    UpdateTitle();
}

QString CMainFrame::ExpectedTitle() const
{
    const QString title = UiText(IdsEditorTitle) + QStringLiteral("-");
    // A project with a path shows that path; with no path and no old-bytes copy the title ends at
    // the dash.
    if (!m_document.ProjectPath.empty() || m_oldBytesCopy.isEmpty())
        return title + QString::fromStdString(m_document.ProjectPath);
    // The old project of the file whose name the copy's name starts with.
    const QString name = QFileInfo(m_oldBytesCopy).fileName();
    return title + m_oldBytesCopy + QStringLiteral(" - ")
        + QString::fromStdString(NameOfFileBesideIsFor(name.toStdString())) + QStringLiteral(" 的旧工程");
}

void CMainFrame::UpdateTitle()
{
    const QString title = ExpectedTitle();
    // Set only on a change, since this runs at every refresh.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::RebuildProjectTree()
{
    m_tree->ResetRoots(UiText(IdsScreensRoot), UiText(IdsAddressTableRoot), Qt::black);
    m_tree->ListScreens(m_document);
}

void CMainFrame::ShowScreenItem(int number, const QString& text)
{
    // Tree items carry the screen number plus ScreenDataOffset as their data.
    const int data = number + CCJTreeCtrl::ScreenDataOffset;
    QTreeWidgetItem* item = m_tree->FindItemByData(data);
    if (!item) {
        QTreeWidgetItem* root = m_tree->ScreensRoot();
        int at = 0;
        // A missing item goes before the first child with larger data, keeping the screens sorted.
        // For example, with screens 1 and 3 listed, screen 2 is inserted at index 1.
        while (at < root->childCount() && CCJTreeCtrl::ItemData(root->child(at)) < data)
            ++at;
        item = new QTreeWidgetItem({text});
        CCJTreeCtrl::SetItemData(item, data);
        root->insertChild(at, item);
    }
    item->setText(0, text);
    m_tree->setCurrentItem(item);
    // The current and right-clicked marks both follow the screen shown.
    m_tree->CurrentScreenItemData = data;
    m_tree->RightClickedItemData = data;
}

void CMainFrame::OnTreeSelect(bool byClick)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    int data = CCJTreeCtrl::ItemData(selected);
    const bool screenDeleted = CCJTreeCtrl::ScreenDeletedMark == 1;
    if (data == CCJTreeCtrl::ScreensRootData) {
        // Right after a deletion the root stands for the last screen.
        if (!screenDeleted)
            return;
        // The last item under the root becomes current, and its data is used as if it had been
        // chosen.
        QTreeWidgetItem* last = m_tree->GetLastTreeItem(m_tree->ScreensRoot());
        m_tree->setCurrentItem(last);
        data = CCJTreeCtrl::ItemData(last);
    }
    if (CCJTreeCtrl::IsScreenData(data))
        SwitchToScreen(data - CCJTreeCtrl::ScreenDataOffset, screenDeleted);
    else if (data >= CCJTreeCtrl::AddressRootData && byClick && m_view->GetCanvas())
        emit AddressTableRequested();
}

void CMainFrame::OnAddressTable()
{
    // A project without a device gets one from the device information
    // dialog first; the editor then opens on its empty table.
    RunAtCommandBoundary([this] {
        if (m_document.DeviceName.empty()) {
            CDeviceInfoDlg info(m_document, this);
            // Cancelling the device dialog leaves the table unopened.
            if (RunModalDialog(info) != QDialog::Accepted)
                return;
            ShowDeviceInPanes();
        }
        // The open project's elements name the table's addresses, and its
        // file carries the table: a changed table is a change of the project,
        // to be saved with it before another project replaces it.
        if (RunAddressTableEditor(m_document, this))
            m_document.ProjectModified = 1;
    });
}

void CMainFrame::SwitchToScreen(int number, bool screenDeleted)
{
    // Screen numbers start at 1; smaller ones are ignored.
    if (number < 1)
        return;
    // The working elements go back to their screen before another is loaded.
    m_document.CommitWorkingElements();
    const bool changed = number != m_document.CurrentScreenNumber;
    // A screen that cannot be edited leaves an empty working set.
    if (!m_document.EditScreen(number))
        m_document.SetWorkingElements({});
    // Nothing starts selected on the screen now shown.
    for (const ElementRef& ref : m_document.GetWorkingElements())
        ref.element->Selected = 0;
    if (m_view) {
        m_view->ShowScreenPage();
        if (m_view->GetCanvas())
            m_view->GetCanvas()->update();
    }
    // A snapshot is pushed only when the screen changed or a deletion led here, so choosing the
    // same screen again adds no undo step.
    if (screenDeleted || changed)
        m_document.PushUndoSnapshot();
    if (ScreenDataWindow)
        ScreenDataWindow->RefreshList(1);
}

void CMainFrame::OnHelpContents()
{
    const QString path = QString::fromStdString(ProgramFolder()) + QStringLiteral("VX50Help.chm");
    // A missing help file, or one that cannot be opened, shows IdsHelpFileMissing.
    if (!QFile::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        CurrentUi().ShowMessage(IdsHelpFileMissing);
}

void CMainFrame::OnAbout()
{
    QMessageBox box(QMessageBox::Information, UiText(IdsAppTitle), UiText(IdsEditorTitle), QMessageBox::Ok, this);
    FitTitle(box);
    RunModalDialog(box);
}

void CMainFrame::OnFirmwareVersion()
{
    const std::string version = RunFirmwareVersionCommand();
    // An empty answer leaves pane 3 as it was.
    if (!version.empty())
        SetPaneText(3, QStringFromGbk(version));
}

void CMainFrame::OnPingSet()
{
    CPingSetDlg dialog(this);
    if (RunModalDialog(dialog) == QDialog::Accepted)
        StationAddress = dialog.StationAddress();
}

void CMainFrame::OnPageDownload()
{
    // The input block lives for the whole download.
    TransferInputBlock inputBlock;
    PageDownloadChoices choices;
    // The download asks through these callbacks; a cancelled choice returns none.
    choices.chooseFile = [this]() -> std::optional<QString> {
        QFileDialog dialog(this, QString(), QString(), QStringLiteral("二进制文件(*.bin)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("bin"));
        const QString path = ChooseFile(dialog, FileKind::PageData, QString::fromStdString(m_document.ProjectPath));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    choices.choosePages = [this]() -> std::optional<PageRange> {
        CPageSetDlg dialog(PageStart, PageEnd, this);
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        // The chosen range is kept and offered again next time.
        PageStart = dialog.StartPage();
        PageEnd = dialog.EndPage();
        return PageRange{PageStart, PageEnd};
    };
    RunPageDownload(CurrentUi(), PanelPortName(1), choices);
}

std::string CMainFrame::QueryFirmwareVersion(CPanelSerial& port)
{
    // Forwards to the free function of the same name.
    return ::QueryFirmwareVersion(port);
}

std::uint16_t CMainFrame::BuildPageFrame(const std::uint8_t* source, std::uint8_t* destination, std::uint8_t block)
{
    return ::BuildPageFrame(source, destination, block);
}

void CMainFrame::OnToggleWriteDescriptions()
{
    // Toggles between 0 and 1; any value other than 1 becomes 1.
    WriteDescriptions = WriteDescriptions == 1 ? 0 : 1;
}

void CMainFrame::OnToggleScreenDataWindow()
{
    // Same toggle, then the window's visibility follows it when the window exists.
    ScreenDataShown = ScreenDataShown == 1 ? 0 : 1;
    if (ScreenDataWindow)
        ScreenDataWindow->setVisible(ScreenDataShown == 1);
    if (m_view)
        m_view->update();
}

void CMainFrame::OnSimulate()
{
    m_simulation->OnSimulate();
}

void CMainFrame::OnTimer()
{
    // Each tick advances the simulation first; the exits below act only once it is no longer
    // running.
    m_simulation->OnTimer();
    if (Simulating == 1)
        return;
    // A pending session end outranks a pending close.
    if (m_sessionEndCode) {
        QCoreApplication::exit(*m_sessionEndCode);
    } else if (m_closeAfterStop) {
        m_closeAfterStop = false;
        close();
    }
}

void CMainFrame::EndSession(int exitCode)
{
    m_sessionEndCode = exitCode;
    // While simulating, the exit waits for the simulation to stop; OnTimer then performs it.
    if (Simulating == 1) {
        m_simulation->RequestStop();
        return;
    }
    // Every event loop ends, a modal dialog's too, without asking the
    // windows whether they may close.
    QCoreApplication::exit(exitCode);
}

void CMainFrame::SetWaitingForALock(bool waiting)
{
    // The flag is cleared only after delivery, so a close among the held events is deferred
    // through CloseWhenTheCommandEnds rather than run while they are delivered.
    if (!waiting)
        DeliverEventsOfAWait([this] { CloseWhenTheCommandEnds(); });
    m_waitingForALock = waiting;
}

void CMainFrame::CloseWhenTheCommandEnds()
{
    // A second request adds no second timer.
    if (m_closeAfterCommand)
        return;
    m_closeAfterCommand = true;
    // With no command running, the close is posted to the event loop instead of running inside the
    // caller.
    if (m_commandsRunning == 0)
        QTimer::singleShot(0, this, [this] { CloseIfAsked(); });
}

void CMainFrame::CloseIfAsked()
{
    if (!m_closeAfterCommand)
        return;
    m_closeAfterCommand = false;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_waitingForALock) {
        // While a lock is awaited, the close waits for the end of the command.
        event->ignore();
        CloseWhenTheCommandEnds();
        return;
    }
    // A running simulation stops first, once its pass has ended; the window
    // closes at that tick.
    if (Simulating == 1) {
        m_simulation->RequestStop();
        m_closeAfterStop = true;
        event->ignore();
        return;
    }
    // Only a modified project asks: Yes saves first, No closes without saving, Cancel keeps the
    // window.
    if (m_document.ProjectModified == 1) {
        const int answer = CurrentUi().ShowMessage(IdsFileModifiedSave, MbYesNoCancel | MbIconInformation);
        if (answer == IdCancel) {
            event->ignore();
            return;
        }
        if (answer == IdYes) {
            m_view->SaveAs = 0;
            // A save the user cancelled, or one that failed, keeps the window
            // and the project: closing now would lose the changes.
            if (m_view->SaveProject() != CVX50TextView::SaveResult::Written) {
                event->ignore();
                return;
            }
        }
    }
    // The refresh timer stops only once the close is accepted.
    m_stateTimer->stop();
    event->accept();
}

bool CMainFrame::event(QEvent* event)
{
    // A command under the pointer (toolbar button or menu item) shows its
    // fly-by text in the message pane; an empty tip, when the pointer leaves
    // it, brings "Ready" back.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        SetPaneText(0, tip.isEmpty() ? PaneStartText(0) : tip);
        // Returning true keeps QMainWindow from showing the tip over the panes.
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Pane widths follow the new window width on every resize.
    SizeStatusPanes();
}

void CMainFrame::SizeStatusPanes()
{
    const int width = this->width();
    // Pane 0 takes an eighth of the window width and the others a quarter each. For example, 800
    // pixels gives 100, 200, 200 and 200, and the stretch widget takes the last eighth.
    m_panes[0]->setFixedWidth(width / 8);
    for (int pane = 1; pane < 4; ++pane)
        m_panes[pane]->setFixedWidth(width / 4);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag that carries URLs is accepted here; the drop decides what to do with them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // A dropped file opens as File Open would, under the same rule.
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only when it names a local file. The emit runs inside a
    // command boundary, so an error becomes a message and a close waits for it.
    if (!urls.isEmpty() && urls.first().isLocalFile() && IsCommandEnabled(Cmd::FileOpen))
        RunAtCommandBoundary([&] { emit FileDropped(urls.first().toLocalFile()); });
}
