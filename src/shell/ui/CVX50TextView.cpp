/*
 * The main editing view: it binds the frame's file, device, port, transfer and drawing-tool
 * commands to its handlers, and on the first File New it creates the canvas, the property pages,
 * the keypad, the element list and the usage chart. Until then m_canvas is null, and most handlers
 * test it before they act. File New, the device dialog and Read Panel work together through two
 * flags, AskDeviceOnNew on the view and ResetOnNew on the document. The transfer commands report
 * through CurrentUi(). Child windows are placed from ComputeViewLayout whenever the size or the
 * simulation mode changes.
 */
#include "shell/ui/CVX50TextView.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "base/UserInterface.h"
#include "devices/ui/CDeviceSelectDlg.h"
#include "model/CVX50TextDoc.h"
#include "model/ProjectReset.h"
#include "pages/ui/CPropertyDlg.h"
#include "settings/ui/CAlarmListDlg.h"
#include "shell/CommandIds.h"
#include "shell/PictureFile.h"
#include "shell/ui/CCJTreeCtrl.h"
#include "shell/ui/CElementListDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CPaneCtrl.h"
#include "shell/ui/CProgressDlg.h"
#include "shell/ui/CanvasPages.h"
#include "shell/ui/GuiUserInterface.h"
#include "shell/ui/TransferInputBlock.h"
#include "shell/ui/ViewCommands.h"
#include "simulator/SimulationControl.h"
#include "simulator/ui/CKeypadDlg.h"
#include "transfer/ComPortNames.h"
#include "transfer/ComPortNumber.h"
#include "transfer/CompileCommand.h"
#include "transfer/PanelExchanges.h"
#include "transfer/ReadPanelCommand.h"
#include "transfer/WritePanelCommand.h"
#include "transfer/image/MainArea.h"
#include "transfer/ui/CPasswordDlg.h"
#include "transfer/ui/CUsageChart.h"
#include "transfer/ui/ComPortDlg.h"
#include "widgets/FileDialogFolders.h"
#include "widgets/UiText.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

// Painted behind the child windows, and over the strip a hidden screen-data window leaves.
const QColor Background(214, 211, 206);

} // namespace

CVX50TextView::CVX50TextView(CVX50TextDoc& document, CMainFrame& frame)
    : QWidget(&frame)
    , m_document(document)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("View"));
    // Focus matters because SetTool moves focus here, and keys typed after that must reach
    // keyPressEvent so they can be passed on to the canvas.
    setFocusPolicy(Qt::StrongFocus);
    RegisterCommands();
}

CVX50TextView::~CVX50TextView()
{
    // GuiUserInterface::ProgressBegin creates this window and stores the raw pointer in the view,
    // so a window still open when the view goes is deleted here.
    delete ProgressWindow;
}

void CVX50TextView::RegisterCommands()
{
    m_frame.SetCommandHandler(Cmd::FileNew, [this] { OnFileNew(); });
    m_frame.SetCommandHandler(Cmd::FileSave, [this] { OnFileSave(); });
    m_frame.SetCommandHandler(Cmd::FileSaveAs, [this] { OnFileSaveAs(); });
    m_frame.SetCommandHandler(Cmd::Device, [this] { OnDevice(); });
    m_frame.SetCommandHandler(Cmd::ComPort, [this] { OnComPort(); });
    m_frame.SetCommandHandler(Cmd::WritePanel, [this] { OnWritePanel(); });
    m_frame.SetCommandHandler(Cmd::ReadPanel, [this] { OnReadPanel(); });
    m_frame.SetCommandHandler(Cmd::Compile, [this] { OnCompile(); });
    m_frame.SetCommandHandler(Cmd::ToolPicture, [this] { OnToolPicture(); });
    // Pairs each frame command id with a canvas tool number. The picture tool is not in this table
    // because it needs a file dialog before it can be armed.
    const std::pair<int, int> tools[] = {
        {Cmd::ToolLamp, ToolLamp},         {Cmd::ToolFuncKey, ToolFuncKey},   {Cmd::ToolStaticText, ToolStaticText},
        {Cmd::ToolDynText, ToolDynamicText}, {Cmd::ToolRegister, ToolRegister}, {Cmd::ToolBarGraph, ToolBarGraph},
        {Cmd::ToolCurve, ToolCurveGraph},
    };
    for (const auto& [command, tool] : tools)
        m_frame.SetCommandHandler(command, [this, tool = tool] { SetTool(tool); });
    RegisterViewCommands(m_frame, *this);
}

ViewLayout CVX50TextView::Layout() const
{
    // The layout is computed from the current size on every call, so painting and child placement
    // always use the same rectangles.
    return ComputeViewLayout(width(), height(), m_simulationLayout);
}

void CVX50TextView::SetTool(int tool)
{
    // Before the first project there is no canvas, so the tool is dropped, but the view still
    // takes focus.
    if (m_canvas)
        m_canvas->CurrentTool = tool;
    setFocus();
}

void CVX50TextView::OnToolPicture()
{
    if (!m_canvas)
        return;
    QFileDialog dialog(&m_frame, QString(), QString(), UiText(IdsBitmapFileFilter) + QStringLiteral("(*.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The project's path goes to ChooseFile as the reference for where picture files are looked
    // for.
    const QString path = ChooseFile(dialog, FileKind::Picture, QString::fromStdString(m_document.ProjectPath));
    // A cancelled dialog puts the canvas back on the select tool, so the picture tool never stays
    // armed without an image.
    if (path.isEmpty()) {
        m_canvas->CurrentTool = ToolSelect;
        return;
    }
    const QImage bitmap = ReadPictureFile(path);
    if (bitmap.isNull()) {
        CurrentUi().ShowMessage(IdsBitmapLoadFailed);
        m_canvas->CurrentTool = ToolSelect;
        return;
    }
    // The full path is kept: placing must not depend on the current folder.
    m_canvas->PicturePath = path;
    m_canvas->PictureBitmap = bitmap;
    // The tool is armed only after both the path and the bitmap are stored, so placing a picture
    // always has an image to use.
    m_canvas->CurrentTool = ToolPicture;
}

void CVX50TextView::OnDevice()
{
    // Copies taken before the dialog, so that afterwards the code can tell whether the dialog
    // changed the device or the alarms.
    const std::string device = m_document.DeviceName;
    const std::vector<AlarmSegment> alarms = m_document.AlarmSegments;
    CDeviceSelectDlg dialog(m_document, m_canvas != nullptr, &m_frame);
    // On Cancel, ResetOnNew keeps its value; a File New that called this dialog then stops there.
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // Another device empties the alarms or leaves their groups behind; a
    // new default port or station rewrites them.
    if (m_document.DeviceName != device || m_document.AlarmSegments != alarms)
        CloseAlarmList();
    // Tells OnFileNew that the device question was answered, so it may create or reset the
    // project.
    m_document.ResetOnNew = 1;
    if (m_canvas) {
        // Stations, ports and bindings may have changed under the shown page.
        ShowPageAfterRestore();
        m_canvas->update();
    }
}

void CVX50TextView::OnComPort()
{
    CComPortDlg dialog(&m_frame);
    // Only OK stores the port; the project takes the current program-wide number from
    // ComPortNumber().
    if (RunModalDialog(dialog) == QDialog::Accepted)
        m_document.ProjectComPort = ComPortNumber();
}

bool CVX50TextView::EndTransfer(CPanelSerial& port)
{
    return ::EndTransfer(port);
}

void CVX50TextView::OnWritePanel()
{
    // The block is held for the whole command, because its lifetime is the method's scope.
    TransferInputBlock inputBlock;
    WritePanelCommand::Options options;
    // Descriptions are asked only while the frame's WriteDescriptions is 0, and ResetProject sets
    // it back to 0 for each new project.
    options.askDescriptions = m_frame.WriteDescriptions == 0;
    options.portName = PanelPortName(ComPortNumber());
    // The panel reports its version as GBK text, which is converted and shown in status pane 3.
    options.showVersion = [this](const std::string& version) { m_frame.SetPaneText(3, QStringFromGbk(version)); };
    if (WritePanelCommand(m_document, ProtocolFunctions, CurrentUi()).Run(options))
        update();
}

void CVX50TextView::OnReadPanel()
{
    TransferInputBlock inputBlock;
    ReadPanelCommand::Options options;
    options.portName = PanelPortName(ComPortNumber());
    options.showVersion = [this](const std::string& version) { m_frame.SetPaneText(3, QStringFromGbk(version)); };
    // Cancel returns nullopt; on OK, the password entered is also kept in ProjectPassword.
    options.askPassword = [this]() -> std::optional<int> {
        CPasswordDlg dialog(&m_frame);
        if (RunModalDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        ProjectPassword = dialog.Password();
        return ProjectPassword;
    };
    // File New without the device question; a save prompt answered Cancel
    // leaves the open project modified. The display setting, which only
    // travels through project files, is a new project's: an image carries
    // none, and the project open before is no part of the one read.
    options.freshProject = [this] {
        // With the flag at 0, OnFileNew skips the device dialog, and
        // GuiUserInterface::ProgressView leaves the read's progress window alone.
        AskDeviceOnNew = 0;
        // Set here because the skipped device dialog would otherwise be what sets it, and
        // OnFileNew stops while it is 0.
        m_document.ResetOnNew = 1;
        OnFileNew();
        // A project still marked modified means the save prompt was cancelled or the save was not
        // written; the flag is restored and false stops the read.
        if (m_document.ProjectModified == 1) {
            AskDeviceOnNew = 1;
            return false;
        }
        // Reaching this line, OnFileNew went through CreateChildWindows or ResetProject, so
        // m_canvas is set.
        m_canvas->DisplaySetting = 1;
        return true;
    };
    const bool read = ReadPanelCommand(m_document, ProtocolFunctions, CurrentUi()).Run(options);
    // Restored whether or not the read succeeded, so the next File New from the menu asks for the
    // device again.
    AskDeviceOnNew = 1;
    if (read) {
        m_frame.ShowDeviceInPanes();
        ShowScreenPage();
        m_frame.RefreshCommandStates();
    }
    // The view is repainted even on failure, because freshProject may already have reset the
    // project.
    update();
}

void CVX50TextView::OnCompile()
{
    TransferInputBlock inputBlock;
    // UsageValues is null before CreateChildWindows; otherwise the used and free byte counts go
    // into the chart, and only the chart's last painted rectangle is redrawn.
    CompileCommand(m_document, ProtocolFunctions, CurrentUi()).Run([this](const ImageUsage& usage) {
        if (!UsageValues)
            return;
        UsageValues->SetValue(0, usage.used);
        UsageValues->SetValue(1, usage.free);
        update(UsageChartRect);
    });
    m_frame.update();
}

// There are two paths. Without a canvas, this is the first project: ask for the device, then
// create the windows. With a canvas: offer to save, ask for the device, then reset. Both paths
// stop while ResetOnNew is still 0, that is, when the device dialog was cancelled. For example,
// Read sets AskDeviceOnNew to 0 and ResetOnNew to 1, so the dialog is skipped and the project is
// created or reset directly.
void CVX50TextView::OnFileNew()
{
    if (!m_canvas) {
        if (AskDeviceOnNew == 1)
            OnDevice();
        if (m_document.ResetOnNew == 0)
            return;
        CreateChildWindows();
    } else {
        if (m_document.ProjectModified == 1) {
            const int answer = CurrentUi().ShowMessage(IdsFileModifiedSave, MbYesNoCancel | MbIconInformation);
            // Cancel leaves the open project and all flags as they were.
            if (answer == IdCancel)
                return;
            if (answer == IdYes) {
                SaveAs = 0;
                // The user asked to keep the project: unless it was written,
                // File New must not throw it away.
                if (SaveProject() != SaveResult::Written)
                    return;
            }
        }
        if (AskDeviceOnNew == 1)
            OnDevice();
        if (m_document.ResetOnNew == 0)
            return;
        ResetProject();
    }
    // The element list is rebuilt for the new or reset project.
    if (m_frame.ScreenDataWindow)
        m_frame.ScreenDataWindow->RefreshList(1);
    // Both flags go back to their defaults, so the next menu File New asks for the device again
    // and does not take the reset as already granted.
    m_document.ResetOnNew = 0;
    AskDeviceOnNew = 1;
    m_frame.RefreshCommandStates();
}

// Runs once, on the first File New. The order matters: the pages are created first, then the
// canvas and its page host, then the element list, which is wired to both. PlaceChildWindows needs
// the keypad and the element list to exist.
void CVX50TextView::CreateChildWindows()
{
    CreatePages();
    KeypadWindow = new CKeypadDlg(m_frame.Simulation().Keypad(), this);
    // The keypad stays hidden until ShowSimulationLayout turns it on.
    KeypadWindow->hide();
    m_canvas = new CPaneCtrl(m_document, this);
    m_canvasPages = std::make_unique<CanvasPages>(*this, m_frame);
    m_canvas->SetPageHost(m_canvasPages.get());
    m_canvas->SetSimulationState(&m_frame.Simulation());
    m_canvas->show();

    // The tree turns from a grey frame into the project.
    CCJTreeCtrl& tree = *m_frame.GetTreeCtrl();
    tree.SetItemColor(tree.ScreensRoot(), Qt::black);
    tree.SetItemColor(tree.AddressRoot(), Qt::black);
    // The new item's data is the screen count plus the offset; with one screen this is 1 +
    // ScreenDataOffset, the same value ResetProject uses.
    const int itemData = static_cast<int>(m_document.GetScreens().size()) + CCJTreeCtrl::ScreenDataOffset;
    const QString name = QStringFromGbk(m_document.DefaultScreenDescription(1));
    tree.setCurrentItem(tree.AppendScreenItem(name, itemData));
    tree.CurrentScreenItemData = itemData;
    // The first screen takes the document's default port.
    if (!m_document.GetScreens().empty())
        m_document.GetScreens().front().Port = m_document.DefaultPort;

    m_frame.ScreenDataWindow = new CElementListDlg(m_document, this);
    m_frame.ScreenDataWindow->SetPageHost(m_canvasPages.get());
    m_frame.ScreenDataWindow->SetCanvas(m_canvas);
    ConnectPages();
    PlaceChildWindows();
    // The element list is shown only while the frame's ScreenDataShown is 1.
    m_frame.ScreenDataWindow->setVisible(m_frame.ScreenDataShown == 1);

    ShowScreenPage();

    // A two-series chart that starts at 1 used and kPanelCapacity free until the first compile.
    // The chart owns the values, and UsageValues keeps a raw pointer so OnCompile can update them.
    UsageChart = std::make_unique<CUsageChart>(2, 0);
    UsageChart->SetSeriesName(0, StringGbk(IdsChartUsed));
    UsageChart->SetSeriesName(1, StringGbk(IdsChartFree));
    UsageChart->SetTitle(StringGbk(IdsChartTitle));
    auto values = std::make_unique<CChartValues>();
    values->SetValue(0, 1);
    values->SetValue(1, kPanelCapacity);
    UsageValues = values.get();
    UsageChart->AddValues(std::move(values));
    update();
}

void CVX50TextView::CloseAlarmList()
{
    // reject closes the dialog as Cancel would, so its edits are never written.
    if (AlarmListDialog)
        AlarmListDialog->reject();
}

void CVX50TextView::ResetProject()
{
    // An open alarm list edits the project being left; its OK must not
    // write that list into the new one.
    CloseAlarmList();
    ResetProjectForNew(m_document);
    m_frame.SetOldBytesCopy({});

    // One screen item is left, named like the screen.
    CCJTreeCtrl& tree = *m_frame.GetTreeCtrl();
    QTreeWidgetItem* root = tree.ScreensRoot();
    // All items leave at once: one by one, each removal would move the
    // current item (and scroll to it) again.
    QList<QTreeWidgetItem*> items = root->takeChildren();
    // The last item is kept and reused as the single screen item; with an empty tree, a new item
    // is appended instead.
    if (!items.isEmpty())
        root->addChild(items.takeLast());
    qDeleteAll(items);
    const QString name = QStringFromGbk(m_document.DefaultScreenDescription(1));
    // Screen 1 plus the offset, the value CreateChildWindows gives a project with one screen.
    const int itemData = 1 + CCJTreeCtrl::ScreenDataOffset;
    QTreeWidgetItem* item = root->childCount() ? root->child(0) : tree.AppendScreenItem(name, itemData);
    item->setText(0, name);
    CCJTreeCtrl::SetItemData(item, itemData);
    tree.setCurrentItem(item);
    tree.CurrentScreenItemData = itemData;

    m_canvas->update();
    ShowScreenPage();

    // The description question, the used-character table and its count all start afresh with the
    // new project.
    m_frame.WriteDescriptions = 0;
    m_frame.UsedCharTable.fill(0);
    m_frame.UsedCharTableCount = 0;
}

void CVX50TextView::ShowSimulationLayout(bool on)
{
    // The flag is kept even without a canvas, so the layout applies once the windows exist.
    m_simulationLayout = on;
    if (!m_canvas)
        return;
    PlaceChildWindows();
    KeypadWindow->setVisible(on);
    // Simulation swaps the page area for the keypad; the pages are hidden, and ShowScreenPage
    // brings back the right one when simulation ends.
    m_pageArea->setVisible(!on);
    if (on) {
        for (CPropertyDlg* page : Pages())
            page->hide();
    } else {
        ShowScreenPage();
    }
    update();
}

void CVX50TextView::PlaceChildWindows()
{
    if (!m_canvas)
        return;
    // Called on every resize, after the windows are created and when the simulation mode changes.
    const ViewLayout l = Layout();
    m_canvas->setGeometry(l.canvas);
    m_pageArea->setGeometry(l.pages);
    KeypadWindow->setGeometry(l.keypad);
    if (m_frame.ScreenDataWindow)
        m_frame.ScreenDataWindow->setGeometry(l.dataWindow);
}

void CVX50TextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChildWindows();
}

void CVX50TextView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool editingKey = key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right ||
                            key == Qt::Key_Up || key == Qt::Key_Down;
    const bool clipboardKey = (event->modifiers() & Qt::ControlModifier) &&
                              (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X);
    // A key the canvas leaves comes back here through its parent: it then
    // goes the normal way. A key that a text field leaves (Up and Down in a
    // line edit) was typed into the field, not meant for the elements.
    const QWidget* focused = focusWidget();
    // Text-entry widgets such as line edits carry this attribute, which is how a key typed into a
    // field is told apart.
    const bool typedIntoText = focused && focused->testAttribute(Qt::WA_InputMethodEnabled);
    if (m_canvas && (editingKey || clipboardKey) && !m_forwardingKey && !typedIntoText) {
        // The flag is true only while the canvas holds the event, so the next key is forwarded
        // again.
        m_forwardingKey = true;
        QCoreApplication::sendEvent(m_canvas, event);
        m_forwardingKey = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

void CVX50TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ViewLayout l = Layout();
    // With a canvas, only the band up to backgroundRight is filled; the child windows cover the
    // rest.
    if (m_canvas)
        painter.fillRect(QRect(0, 0, l.backgroundRight, l.bandHeight), Background);
    else
        painter.fillRect(rect(), Background);
    // Where the screen-data window would stand while it is hidden.
    if (m_frame.ScreenDataShown == 0)
        painter.fillRect(QRect(l.backgroundRight, 0, width() - l.backgroundRight, height()), Background);
    if (UsageChart) {
        // Stored on every paint, even while the chart is hidden, so OnCompile can repaint just
        // this region.
        UsageChartRect = l.chart;
        // Draw takes left, top, right and bottom; a chart at (10,20) sized 100x50 is drawn to
        // (10,20,110,70).
        if (l.chartVisible)
            UsageChart->Draw(painter, l.chart.left(), l.chart.top(), l.chart.left() + l.chart.width(),
                l.chart.top() + l.chart.height());
    }
}
