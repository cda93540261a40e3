/*
 * Runs the modeless alarm-list dialog. It starts from StartAlarmList's snapshot of the document,
 * makes every segment edit on the CAlarmListCtrl's grid through Perform, and writes back only when
 * ApplyAlarmList runs on OK. The segment, group, start, station and port controls mirror the
 * grid's shown segment, and ShowSegmentFields refreshes them after a segment switch. SelectGroup
 * and ShowStartElement change boxes under signal blockers, so these refreshes do not re-enter the
 * handlers. The start-element box is filled with the whole group only when it drops down;
 * otherwise it holds just the current start name. A typed or picked name waits in
 * m_pendingStartName until it is applied.
 */
#include "settings/ui/CAlarmListDlg.h"

#include "base/GbkText.h"
#include "devices/AddressFileText.h"
#include "model/CVX50TextDoc.h"
#include "settings/AlarmAddressRules.h"
#include "settings/ui/CAlarmListCtrl.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/CSpinEdit.h"
#include "widgets/TabOrder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

CAlarmListDlg::CAlarmListDlg(CVX50TextDoc& document, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
{
    setWindowTitle(QStringLiteral("报警列表"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // The snapshot is taken before any control exists, and BuildControls fills every box from it
    // rather than from the grid.
    const AlarmListStart start = StartAlarmList(document);
    BuildControls(start);
    // For a new list, the grid's editor is opened on row 0 at once, so the user can type without
    // first choosing a cell.
    if (start.newList)
        m_list->Perform([](AlarmGrid& g) { g.OpenEditor(0, AlarmGrid::EditorText::Selected); });

    // The connection is made only after BuildControls has set the initial index, so that setting
    // does not reach OnSelChangeSegment.
    connect(m_segmentBox, &QComboBox::currentIndexChanged, this, &CAlarmListDlg::OnSelChangeSegment);
    // Every pick counts, also of the group shown: a segment without a group
    // (read from a panel whose table lacked its bits) shows the first one,
    // and picking it binds the segment there.
    connect(m_groupBox, &QComboBox::activated, this, &CAlarmListDlg::OnSelChangeStartGroup);
    connect(m_startBox, &CElementNameCombo::DropDown, this, &CAlarmListDlg::OnDropDownStartElement);
    // Here too every choice counts, also of the entry the list opens on:
    // for a segment without a group that is the shown group's first
    // element, and choosing it binds the segment there.
    connect(m_startBox, &CElementNameCombo::EntryChosen, this, &CAlarmListDlg::OnSelChangeStartElement);
    // Typing is followed character by character, so a whole element name can open and highlight
    // the list before the user leaves the box.
    connect(m_startBox->lineEdit(), &QLineEdit::textEdited, this, &CAlarmListDlg::OnEditChangeStartElement);
    connect(m_startBox, &CElementNameCombo::CloseUp, this, &CAlarmListDlg::OnCloseUpStartElement);
    connect(m_station, &CSpinEdit::Edited, this, &CAlarmListDlg::OnChangeStation);
    connect(m_rs485, &QRadioButton::clicked, this, [this] { OnPort(0); });
    connect(m_com1, &QRadioButton::clicked, this, [this] { OnPort(1); });
    // Tab order follows the layout built above, so it must run after BuildControls.
    SetTabOrderByLayout(*this);
}

void CAlarmListDlg::BuildControls(const AlarmListStart& start)
{
    m_segmentBox = new QComboBox(this);
    m_segmentBox->setObjectName(QStringLiteral("segmentBox"));
    // Items are labelled from 1 while combo indexes stay 0-based, so index k shows segment k+1 and
    // is passed unchanged to ShowSegment.
    for (std::size_t k = 1; k <= start.segments.size(); ++k)
        m_segmentBox->addItem(QString::number(k));
    m_segmentBox->setCurrentIndex(start.current);

    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    for (const std::string& name : start.groups)
        m_groupBox->addItem(QStringFromGbk(name));
    // findText gives -1 for a name missing from the list, which leaves no group selected.
    // SelectGroup, used later, falls back to the first entry instead.
    m_groupBox->setCurrentIndex(m_groupBox->findText(QStringFromGbk(start.groupChoice)));

    m_startBox = new CElementNameCombo(this);
    m_startBox->setObjectName(QStringLiteral("startElementBox"));
    m_startBox->setMinimumContentsLength(10);
    // Only the current start name is loaded here; OnDropDownStartElement loads the full element
    // list when the box opens.
    if (!start.startElementName.empty())
        m_startBox->addItem(QStringFromGbk(start.startElementName));

    m_station = new CSpinEdit(1, 255, this);
    m_station->setObjectName(QStringLiteral("station"));
    // Kept so OnChangeStation can put back the last accepted text when an edit is refused.
    m_stationText = start.station;
    m_station->Edit()->setText(QStringFromGbk(m_stationText));

    m_rs485 = new QRadioButton(QStringLiteral("RS485"), this);
    m_rs485->setObjectName(QStringLiteral("rs485"));
    m_com1 = new QRadioButton(QStringLiteral("COM1"), this);
    m_com1->setObjectName(QStringLiteral("com1"));
    (start.port == 1 ? m_com1 : m_rs485)->setChecked(true);
    auto* port = new QGroupBox(QStringLiteral("通信口"), this);
    auto* portRow = new QHBoxLayout(port);
    portRow->addWidget(m_rs485);
    portRow->addWidget(m_com1);

    auto* segment = new QGroupBox(QStringLiteral("报警列表段属性："), this);
    auto* fields = new QGridLayout(segment);
    fields->addWidget(new QLabel(QStringLiteral("段号："), segment), 0, 0);
    fields->addWidget(m_segmentBox, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("起始线圈:"), segment), 0, 2);
    fields->addWidget(m_groupBox, 0, 3);
    fields->addWidget(m_startBox, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("局号:"), segment), 1, 0);
    fields->addWidget(m_station, 1, 1);
    fields->addWidget(port, 1, 2, 1, 3);

    // From here on the grid holds the working copy of the segments and the current segment index;
    // the document is not touched again until OK.
    m_list = new CAlarmListCtrl(m_document.AddressTable, start.segments, start.current, this);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &CAlarmListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAlarmListDlg::reject);
    m_list->SetCancelButton(cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(segment);
    layout->addWidget(m_list, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The dialog is fixed to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAlarmListDlg::accept()
{
    // Text typed when OK is chosen without leaving the cell is committed as
    // leaving it would.
    if (m_list->Grid().EditorOpen())
        m_list->Perform([](AlarmGrid& g) { g.LeaveEditor(); });
    // The grid's current segment is passed along, so the document keeps the segment shown at OK.
    ApplyAlarmList(m_document, m_list->Grid().Segments(), m_list->Grid().CurrentSegment());
    QDialog::accept();
}

void CAlarmListDlg::reject()
{
    // Unlike accept, the open editor's text is discarded rather than committed.
    m_list->DropEditor();
    QDialog::reject();
}

void CAlarmListDlg::OnSelChangeSegment(int index)
{
    // A combo sends -1 when it has no current item; there is no segment to show then.
    if (index < 0)
        return;
    // The grid switches first, because ShowSegmentFields reads the shown segment back from it.
    m_list->Perform([index](AlarmGrid& g) { g.ShowSegment(index); });
    ShowSegmentFields();
}

void CAlarmListDlg::ShowSegmentFields()
{
    const AlarmSegment& shown = m_list->Grid().Shown();
    m_stationText = shown.Station;
    m_station->Edit()->setText(QStringFromGbk(m_stationText));
    // SelectGroup blocks the group box's signals, so showing the segment's group does not count as
    // a pick.
    SelectGroup(m_list->Grid().GroupName());
    ShowStartElement();
    (LeadingDecimal(shown.Port) == 1 ? m_com1 : m_rs485)->setChecked(true);
}

void CAlarmListDlg::OnChangeStation()
{
    const std::string text = GbkFromQString(m_station->Edit()->text());
    // Refused text is replaced by the last accepted station, and neither the grid nor the modified
    // flag changes.
    if (!StationTextAccepted(text)) {
        m_station->Edit()->setText(QStringFromGbk(m_stationText));
        return;
    }
    m_stationText = text;
    m_list->Perform([&text](AlarmGrid& g) { g.SetStation(text); });
    // The one edit that reaches the document before OK.
    m_document.ProjectModified = 1;
}

void CAlarmListDlg::OnPort(int port)
{
    // Only the grid's copy changes; unlike a station edit, this does not set the document's
    // modified flag.
    m_list->Perform([port](AlarmGrid& g) { g.SetPort(port); });
}

void CAlarmListDlg::OnSelChangeStartGroup(int index)
{
    if (index < 0)
        return;
    const std::string name = GbkFromQString(m_groupBox->itemText(index));
    // Picking the group the segment already has does nothing, so its start element stays. A
    // segment without a group has an empty name, so any pick passes this test.
    if (name == m_list->Grid().GroupName())
        return;
    bool changed = false;
    m_list->Perform([&](AlarmGrid& g) { changed = g.ChangeGroup(name); });
    // When the grid refuses the group, the box is set back to the segment's group.
    if (changed)
        ShowStartElement();
    else
        SelectGroup(m_list->Grid().GroupName());
}

void CAlarmListDlg::OnDropDownStartElement()
{
    // Without the blocker, clearing and refilling the box would emit its signals as if the user
    // had picked entries.
    const QSignalBlocker quiet(m_startBox);
    m_startBox->clear();
    const ElementGroup* group = FindAlarmGroup(m_document.AddressTable, OfferedGroupName());
    // When there is no group to offer, the box stays empty.
    if (!group)
        return;
    for (const DeviceElement& element : group->elements)
        m_startBox->addItem(QStringFromGbk(element.name));
    const int start = LeadingDecimal(m_list->Grid().StartIndex());
    // A start index outside the list leaves whatever selection the refill gave.
    if (start >= 0 && start < m_startBox->count())
        m_startBox->setCurrentIndex(start);
}

void CAlarmListDlg::OnSelChangeStartElement(int index)
{
    // A pick in the list arrives once the list has closed, before the
    // close-up; it outweighs a name typed before it, which the close-up
    // then leaves alone.
    m_pendingStartName = GbkFromQString(m_startBox->itemText(index));
    // Clearing the flag stops the close-up from applying an earlier typed name over this pick.
    m_startNameTyped = false;
    ApplyStartIndex(StartIndexNamed(m_pendingStartName));
}

void CAlarmListDlg::OnEditChangeStartElement(const QString& text)
{
    // Recorded even when the text matches no element; StartIndexNamed then falls back to the
    // current start.
    m_pendingStartName = GbkFromQString(text);
    const ElementGroup* group = FindAlarmGroup(m_document.AddressTable, OfferedGroupName());
    if (!group)
        return;
    const auto named = std::find_if(group->elements.begin(), group->elements.end(),
                                    [this](const DeviceElement& e) { return e.name == m_pendingStartName; });
    if (named == group->elements.end())
        return;
    // A whole name typed opens the list on it; its entries are filled as
    // the list opens.
    const int caret = m_startBox->lineEdit()->cursorPosition();
    if (!m_startBox->IsListOpen()) {
        m_startNameTyped = true;
        m_startBox->showPopup();
    }
    // Moving the current index under the blocker is not reported as a pick.
    const QSignalBlocker quiet(m_startBox);
    const int row = static_cast<int>(named - group->elements.begin());
    m_startBox->setCurrentIndex(row);
    // The open list highlights it too: Return there picks the highlighted
    // entry.
    m_startBox->view()->setCurrentIndex(m_startBox->model()->index(row, 0));
    // Restores the exact typed text, which setCurrentIndex replaced with the entry's own text.
    m_startBox->setEditText(text);
    m_startBox->lineEdit()->setCursorPosition(caret);
}

void CAlarmListDlg::OnCloseUpStartElement()
{
    // With no entry current, nothing is applied.
    if (m_startBox->currentIndex() < 0)
        return;
    if (m_startNameTyped)
        ApplyStartIndex(StartIndexNamed(m_pendingStartName));
    m_startNameTyped = false;
}

void CAlarmListDlg::ApplyStartIndex(int index)
{
    if (m_list->Grid().GroupName().empty()) {
        // A start chosen for a segment without a group binds it to the group
        // shown, at that start.
        const std::string group = OfferedGroupName();
        m_list->Perform([&](AlarmGrid& g) {
            // When the grid refuses the shown group, the start is not moved, and SelectGroup below
            // shows the segment's real group again.
            if (g.ChangeGroup(group))
                g.ChangeStartElement(index);
        });
        SelectGroup(m_list->Grid().GroupName());
    } else if (index != LeadingDecimal(m_list->Grid().StartIndex())) {
        m_list->Perform([index](AlarmGrid& g) { g.ChangeStartElement(index); });
    }
    // Runs in every case, so a refused change shows the kept start element again.
    ShowStartElement();
}

int CAlarmListDlg::StartIndexNamed(const std::string& name) const
{
    // For a group holding X0, X1 and X2, the name X2 gives 2, while Y5 gives the segment's current
    // start index.
    if (const ElementGroup* group = FindAlarmGroup(m_document.AddressTable, OfferedGroupName())) {
        for (std::size_t k = 0; k < group->elements.size(); ++k)
            if (group->elements[k].name == name)
                return static_cast<int>(k);
    }
    return LeadingDecimal(m_list->Grid().StartIndex());
}

void CAlarmListDlg::ShowStartElement()
{
    const std::string name = m_list->Grid().StartElementName();
    // When the grid names no start element, the box is left as it is.
    if (name.empty())
        return;
    const QSignalBlocker quiet(m_startBox);
    m_startBox->clear();
    m_startBox->addItem(QStringFromGbk(name));
    m_startBox->setCurrentIndex(0);
}

std::string CAlarmListDlg::OfferedGroupName() const
{
    const std::string& bound = m_list->Grid().GroupName();
    // While the segment has no group, the box's current text decides, so the user's pick there
    // steers what is offered.
    return bound.empty() ? GbkFromQString(m_groupBox->currentText()) : bound;
}

void CAlarmListDlg::SelectGroup(const std::string& name)
{
    const QSignalBlocker quiet(m_groupBox);
    // A name missing from the box selects the first entry rather than none. The blocker keeps this
    // from counting as a user pick.
    m_groupBox->setCurrentIndex(std::max(0, m_groupBox->findText(QStringFromGbk(name))));
}
