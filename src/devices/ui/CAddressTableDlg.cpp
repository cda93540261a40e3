/*
 * Runs the address-table editor as a modal dialog over m_groups, a copy of the document's table.
 * The tab bar selects a group: ShowGroup fills the grid from it, and CommitShownGroup writes the
 * grid's rows back into it. Every step that changes the shown group or reads m_groups first ends
 * any running cell edit and commits the rows. m_shownGroup names the group the grid holds and is
 * -1 while none is shown. PutBack copies m_groups into the document, WriteDeviceTable writes the
 * document's table to the device file, and Close resets DeviceChange on every exit.
 */
#include "devices/ui/CAddressTableDlg.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "base/UserInterface.h"
#include "devices/AddressRowSelection.h"
#include "devices/AddressTableFile.h"
#include "devices/NewElementBatch.h"
#include "devices/ui/CDeviceNameDlg.h"
#include "devices/ui/CNewElementDlg.h"
#include "devices/ui/CNewGroupDlg.h"
#include "model/CVX50TextDoc.h"
#include "model/ElementRebinding.h"
#include "widgets/CAddressListCtrl.h"
#include "widgets/InPlaceCellEdit.h"
#include "widgets/ModalDialog.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/TabOrder.h"
#include "widgets/UiText.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The grid's client width, from which the column widths follow.
constexpr int kListClientWidth = 460;
constexpr int kListHeight = 360;
constexpr int kAutoScrollMs = 100;

} // namespace

CAddressTableDlg::CAddressTableDlg(CVX50TextDoc& document, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_groups(document.AddressTable)
    , m_tabs(new QTabBar(this))
    , m_list(new CAddressListCtrl(this))
    , m_scrollTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("地址表"));
    m_tabs->setObjectName(QStringLiteral("groups"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);

    // Column widths come from the 460-pixel client width: 460/8 = 57 for the number, 460/4 + 120 =
    // 235 for the name and 4*460/7 - 100 = 162 for the address. They are fixed, so the user cannot
    // resize them.
    const int w = kListClientWidth;
    m_list->setObjectName(QStringLiteral("addresses"));
    m_list->AddColumn(UiText(IdsAddressColumnNumber), w / 8, Qt::AlignCenter);
    m_list->AddColumn(UiText(IdsAddressColumnName), w / 4 + 120);
    m_list->AddColumn(UiText(IdsAddressColumnAddress), 4 * w / 7 - 100);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->setShowGrid(true);
    // The minimum width adds the vertical scroll bar and both frame edges, so the cells keep the
    // full client width when the bar appears.
    m_list->setMinimumSize(w + m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth(),
                           kListHeight);
    m_list->SetInTab(true);
    // Cells are editable only when TableEditable == 1; SetMenuStates uses the same test for the
    // edit commands.
    m_list->SetCanEdit(m_document.TableEditable == 1);

    // The buttons take no focus, so that pressing one leaves a running cell
    // edit to the command, which ends it.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { OnOK(); }, [this] { OnCancel(); });
    for (QAbstractButton* button : buttons->buttons())
        button->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_list);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    CreateMenu();

    connect(m_tabs, &QTabBar::currentChanged, this, &CAddressTableDlg::OnTabChange);
    connect(m_list, &CAddressListCtrl::leftButtonPressed, this, &CAddressTableDlg::OnLeftButton);
    connect(m_list, &CAddressListCtrl::keyPressed, this, [this](int key) { OnKey(key); });
    // Typing into a cell marks the table modified, which decides whether OK writes the device
    // file.
    connect(m_list, &CAddressListCtrl::cellTextTyped, this, [this] { m_modified = true; });
    connect(m_scrollTimer, &QTimer::timeout, this, &CAddressTableDlg::OnAutoScroll);

    // A device being created starts without tabs: its table is empty.
    if (!m_groups.empty() && m_document.DeviceChange == 0)
        ListGroups();
    SetMenuStates();
    // The timer fires every 100 ms for the dialog's whole life. OnAutoScroll does nothing unless a
    // drag asks to scroll, and Close stops the timer.
    m_scrollTimer->start(kAutoScrollMs);
    m_list->setFocus(Qt::OtherFocusReason);
    SetTabOrderByLayout(*this);
}

void CAddressTableDlg::CreateMenu()
{
    auto* bar = new QMenuBar(this);
    const auto add = [this](QMenu* menu, const QString& text, int command, void (CAddressTableDlg::*handler)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        // m_actions maps each command id to its action. SetMenuStates looks them up with at(), so
        // CreateMenu must run before it.
        m_actions[command] = action;
    };
    QMenu* table = bar->addMenu(QStringLiteral("地址表(&A)"));
    add(table, QStringLiteral("保存\tCrtl+&S"), SaveCommand, &CAddressTableDlg::OnSave);
    add(table, QStringLiteral("另存为...\tCtrl+&A"), SaveAsCommand, &CAddressTableDlg::OnSaveAs);
    add(table, QStringLiteral("退出\tCtrl+&X"), ExitCommand, &CAddressTableDlg::OnCancel);
    QMenu* edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    add(edit, QStringLiteral("新建元件组\tCtrl+&G"), NewGroupCommand, &CAddressTableDlg::OnNewGroup);
    add(edit, QStringLiteral("删除元件组\tCtrl+&D"), DeleteGroupCommand, &CAddressTableDlg::OnDeleteGroup);
    add(edit, QStringLiteral("新建元件\tCtrl+&E"), NewElementCommand, &CAddressTableDlg::OnNewElement);
    add(edit, QStringLiteral("删除元件\tCtrl+&F"), DeleteElementCommand, &CAddressTableDlg::OnDeleteElement);
    layout()->setMenuBar(bar);
}

QAction* CAddressTableDlg::MenuAction(int commandId) const
{
    const auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

void CAddressTableDlg::SetMenuStates()
{
    const bool editable = m_document.TableEditable == 1;
    const bool hasTabs = m_tabs->count() > 0;
    // Save, Save As and Exit are never disabled here. New group needs only an editable table; the
    // other edit commands also need a tab to act on.
    m_actions.at(NewGroupCommand)->setEnabled(editable);
    for (int command : {NewElementCommand, DeleteGroupCommand, DeleteElementCommand})
        m_actions.at(command)->setEnabled(editable && hasTabs);
}

void CAddressTableDlg::ListGroups()
{
    {
        // Signals are blocked so that removing and adding tabs does not call OnTabChange, which
        // would commit the grid into a group by a stale index. ShowGroup(0) is called directly
        // below instead.
        const QSignalBlocker quiet(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const ElementGroup& group : m_groups)
            m_tabs->addTab(QStringFromGbk(group.name));
        m_tabs->setCurrentIndex(m_groups.empty() ? -1 : 0);
    }
    if (m_groups.empty()) {
        m_shownGroup = -1;
        m_list->setRowCount(0);
        m_list->SetSelectedRows({});
        return;
    }
    ShowGroup(0);
}

void CAddressTableDlg::OnTabChange(int index)
{
    // When the running edit cannot end, the tab bar is set back to the shown group. Signals are
    // blocked so this does not re-enter OnTabChange.
    if (!m_list->EndEdit()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_shownGroup);
        return;
    }
    // The commit must come before ShowGroup, because m_shownGroup still names the old group, whose
    // rows the grid still holds.
    CommitShownGroup(RowCommit::TabChange);
    ShowGroup(index);
}

void CAddressTableDlg::ShowGroup(int index)
{
    m_shownGroup = index;
    const ElementGroup& group = m_groups.at(static_cast<std::size_t>(index));
    const int count = static_cast<int>(group.elements.size());
    m_list->setUpdatesEnabled(false);
    m_list->setRowCount(0);
    // Dropping to zero rows first clears the old group's cell text. The grid then gets one row per
    // element plus kEmptyRowsBelow empty rows, e.g. 5 elements give 5 + kEmptyRowsBelow rows,
    // numbered 1 to 5.
    m_list->setRowCount(count + kEmptyRowsBelow);
    for (int row = 0; row < count; ++row) {
        const DeviceElement& element = group.elements[static_cast<std::size_t>(row)];
        m_list->SetCellText(row, 0, QString::number(row + 1));
        m_list->SetCellText(row, 1, QStringFromGbk(element.name));
        m_list->SetCellText(row, 2, QString::fromLatin1(ElementAddressText(group, element)));
    }
    m_list->setUpdatesEnabled(true);
    m_list->SetGroupWidth(group.elementType);
    m_list->SetGroupMode(group.accessMode);
    m_list->SetSelectedRows({});
}

std::vector<AddressRowText> CAddressTableDlg::ShownRows() const
{
    // Only the rows above the trailing empty ones are read, with the count clamped at zero. The
    // number column is not read; only the name and address columns are.
    const int count = std::max(0, m_list->rowCount() - kEmptyRowsBelow);
    std::vector<AddressRowText> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        rows.push_back({GbkFromQString(m_list->CellText(row, 1)), GbkFromQString(m_list->CellText(row, 2))});
    return rows;
}

void CAddressTableDlg::CommitShownGroup(RowCommit commit)
{
    if (m_shownGroup >= 0)
        CommitGroupRows(m_groups.at(static_cast<std::size_t>(m_shownGroup)), ShownRows(), commit);
}

void CAddressTableDlg::OnLeftButton(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    int column = 0;
    const int row = m_list->HitTestCell(point, &column);
    // A negative row means the press hit no cell.
    if (row < 0)
        return;
    m_list->SetLastClick(row, column);
    // The number column handles row selection. ClickNumberCell gets the current rows, the drag
    // anchor and the Shift and Ctrl states, and the grid takes back the rows and anchor it leaves.
    if (column == 0) {
        if (!m_list->EndEdit())
            return;
        RowSelection selection{m_list->SelectedRows(), m_list->DragAnchorRow()};
        ClickNumberCell(selection, row, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
        m_list->SetDragAnchorRow(selection.anchor);
        m_list->SetSelectedRows(std::move(selection.rows));
        return;
    }
    // Any other column clears the selection and, once the previous edit has ended, opens that cell
    // for editing. Opening an edit marks the table modified even if nothing is typed.
    if (!m_list->SelectedRows().empty())
        m_list->SetSelectedRows({});
    if (!m_list->EndEdit())
        return;
    m_list->EditCell(row, column);
    m_modified = true;
}

void CAddressTableDlg::OnKey(int key)
{
    if (key == Qt::Key_Delete)
        OnDeleteElement();
}

void CAddressTableDlg::OnAutoScroll()
{
    // Scrolls only while the left button is held and the grid asks for it; down wins when both
    // directions are requested.
    const bool down = m_list->ScrollDownRequested();
    const bool up = m_list->ScrollUpRequested();
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || (!down && !up))
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    // One step is the height of the top visible row, or of row 0 when none is reported.
    // AutoScrollStep then grows the selection to follow the scroll.
    const int step = m_list->rowHeight(std::max(0, m_list->TopVisibleRow()));
    bar->setValue(bar->value() + (down ? step : -step));
    std::vector<int> rows = m_list->SelectedRows();
    AutoScrollStep(rows, down, m_list->rowCount());
    m_list->SetSelectedRows(std::move(rows));
}

void CAddressTableDlg::OnDeleteElement()
{
    // TableEditable is tested here because the Delete key reaches this method without going
    // through the menu.
    if (m_document.TableEditable != 1 || !m_list->EndEdit())
        return;
    const std::vector<int> selected = m_list->SelectedRows();
    if (selected.empty()) {
        CurrentUi().ShowMessage(IdsSelectRecordToDelete, MbOk);
        return;
    }
    if (CurrentUi().ShowMessage(IdsDeleteRecordsQuestion, MbYesNo | MbIconInformation) != IdYes)
        return;
    // The selected rows are removed from the grid's text rows, which the group then takes. Showing
    // the group again renumbers the rows.
    std::vector<AddressRowText> rows = ShownRows();
    DeleteSelectedRows(rows, selected);
    CommitGroupRows(m_groups.at(static_cast<std::size_t>(m_shownGroup)), rows, RowCommit::TabChange);
    m_modified = true;
    ShowGroup(m_shownGroup);
}

void CAddressTableDlg::OnNewElement()
{
    if (!m_list->EndEdit())
        return;
    // The dialog and the new elements see the shown group as its rows stand.
    CommitShownGroup(RowCommit::TabChange);
    CNewElementDlg dialog(m_groups, m_shownGroup, this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    m_modified = true;
    CreateElements(m_groups, dialog.Request(), CurrentUi());
    // CreateElements changes m_groups, so the shown group is drawn again to include the new
    // elements.
    if (m_shownGroup >= 0)
        ShowGroup(m_shownGroup);
}

void CAddressTableDlg::OnNewGroup()
{
    if (!m_list->EndEdit())
        return;
    // The group shown so far keeps its rows, as a tab change would.
    CommitShownGroup(RowCommit::TabChange);
    CNewGroupDlg dialog(m_groups, this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    m_modified = true;
    ElementGroup group;
    group.name = dialog.Name();
    group.elementType = dialog.ElementType();
    const GroupAccess access = dialog.Access();
    group.accessMode = access.accessMode;
    group.interval32 = access.interval32;
    m_groups.push_back(std::move(group));
    const int index = static_cast<int>(m_groups.size()) - 1;
    {
        // Signals are blocked because the grid's rows were already committed above and ShowGroup
        // is called directly below.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->addTab(QStringFromGbk(m_groups.back().name));
        m_tabs->setCurrentIndex(index);
    }
    ShowGroup(index);
    // The menu states are refreshed, since a first group enables the element and delete-group
    // commands.
    SetMenuStates();
}

void CAddressTableDlg::OnDeleteGroup()
{
    if (!m_list->EndEdit() || m_shownGroup < 0)
        return;
    if (CurrentUi().ShowMessage(IdsDeleteGroupQuestion, MbYesNo | MbIconInformation) != IdYes)
        return;
    // The deleted group's rows need no commit. ListGroups rebuilds the tabs and shows the first
    // group, or none when the last group was deleted.
    m_groups.erase(m_groups.begin() + m_shownGroup);
    ListGroups();
    m_modified = true;
    SetMenuStates();
}

void CAddressTableDlg::PutBack()
{
    m_document.AddressTable = m_groups;
    // Once set, m_projectTableChanged stays true, so RunAddressTableEditor still reports a Save
    // when the dialog is cancelled afterwards.
    m_projectTableChanged = m_projectTableChanged || m_modified;
}

bool CAddressTableDlg::WriteDeviceTable() const
{
    // An unsafe device name gives false without writing anything.
    return IsSafeDeviceName(m_document.DeviceName)
        && m_document.WriteAddressTable(DeviceTablePath(m_document.DeviceName));
}

void CAddressTableDlg::OnSave()
{
    // A running edit only ends: the user saves again.
    if (m_list->CurrentEditor()) {
        m_list->EndEdit();
        return;
    }
    // A device still being created, or one without a name, cannot be saved under its own name
    // here; Save As has no such check.
    if (m_document.DeviceChange != 0 || m_document.DeviceName.empty()) {
        CurrentUi().ShowMessage(IdsDeviceNameEmpty, MbOk);
        return;
    }
    CommitShownGroup(RowCommit::Save);
    PutBack();
    RebindAllElements(m_document);
    // The file is written only when something changed and the user agrees. m_modified is not
    // reset, so a later OK writes the file again.
    if (m_modified && CurrentUi().ShowMessage(IdsAddressListModifiedSave, MbYesNo) == IdYes)
        CurrentUi().ShowMessage(WriteDeviceTable() ? IdsSaveSucceeded : IdsSaveAddressTableFailed, MbOk);
}

void CAddressTableDlg::OnSaveAs()
{
    if (m_list->CurrentEditor()) {
        m_list->EndEdit();
        return;
    }
    // Save As writes the table whether or not anything changed, under the name the dialog returns;
    // the document keeps its own device name.
    CDeviceNameDlg dialog(m_document.DeviceName, m_document.DeviceNames, this);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    CommitShownGroup(RowCommit::Save);
    PutBack();
    // The file is written as the new device's: CANEDIT follows its name.
    const bool written = WriteAddressTableFile(DeviceTablePath(dialog.Name()), m_document.GetDeviceKeys(),
                                               dialog.Name(), m_document.AddressTable);
    CurrentUi().ShowMessage(written ? IdsSaveSucceeded : IdsSaveAddressTableFailed, MbOk);
}

void CAddressTableDlg::OnOK()
{
    // The first OK of a running edit only ends it.
    if (m_list->CurrentEditor()) {
        m_list->EndEdit();
        return;
    }
    m_list->setFocus(Qt::OtherFocusReason);
    // With no group shown, as when a device being created started without tabs, the groups are
    // emptied, so the project's table becomes empty.
    if (m_shownGroup < 0)
        m_groups.clear();
    else
        CommitShownGroup(RowCommit::Ok);
    PutBack();
    // A failed write keeps the dialog open, but PutBack has already replaced the project's table.
    if (m_modified && !WriteDeviceTable()) {
        CurrentUi().ShowMessage(IdsSaveAddressTableFailed, MbOk);
        return;
    }
    Close(QDialog::Accepted);
}

void CAddressTableDlg::OnCancel()
{
    Close(QDialog::Rejected);
}

void CAddressTableDlg::reject()
{
    // Escape and the window's close button land here, so every way out passes through Close.
    OnCancel();
}

void CAddressTableDlg::Close(int result)
{
    m_scrollTimer->stop();
    // DeviceChange is reset on every exit, whether by OK or by Cancel.
    m_document.DeviceChange = 0;
    done(result);
}

bool RunAddressTableEditor(CVX50TextDoc& document, QWidget* parent)
{
    CAddressTableDlg editor(document, parent);
    // The dialog's result is not used, so a Save that put changes back followed by Cancel still
    // reports a changed table.
    RunModalDialog(editor);
    return editor.ProjectTableChanged();
}
