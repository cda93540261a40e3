/*
 * Edits the project's global function keys on a copy, m_buttons, and only OnOK writes that copy
 * and the selected index back to the document. m_selected chooses the button being edited, and
 * Selected() turns it into a pointer, or null when the index is out of range. Each handler that
 * edits starts from Selected() and returns when there is none. ShowButton pushes the selected
 * button into every control. m_currentType, m_currentTypeText, m_currentGroup and m_currentElement
 * follow what the type, group and element boxes show, which can differ from the button's own names
 * after a panel read. The m_*Text strings hold the last accepted text of each edit box, so a
 * refused edit can be put back.
 */
#include "settings/ui/CGlobalButtonDlg.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/UserInterface.h"
#include "devices/AddressChoices.h"
#include "devices/AddressLookup.h"
#include "devices/ElementTypeText.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/PanelKeys.h"
#include "pages/UserLevels.h"
#include "settings/ui/CKeySelectDlg.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/CSpinEdit.h"
#include "widgets/CStepEdit.h"
#include "widgets/ModalDialog.h"
#include "widgets/OkCancelButtons.h"
#include "widgets/TabOrder.h"
#include "widgets/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// OnAdd refuses a new button once the copy holds this many.
constexpr int kMaxGlobalButtons = 16;
// Function ids run from 0 to 4, in the order of the function radios and of kFrameCaptions.
constexpr int kFunctionCount = 5;
constexpr int kCoilActionCount = 5;
constexpr int kFrameCaptions[kFunctionCount] = {
    IdsActionScreen, IdsActionCoil, IdsActionRegister, IdsActionIncrement, IdsActionDecrement};

// Sets the object name and hands the widget back, so it can be used inside the member
// initialisers.
template <class Widget>
Widget* Named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Checks the button `id` of `group`, or none for an id the group lacks.
void CheckRadio(QButtonGroup* group, int id)
{
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted to clear
    // them all and then restored.
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

void FillCombo(QComboBox* combo, const std::vector<std::string>& texts)
{
    combo->clear();
    for (const std::string& text : texts)
        combo->addItem(QStringFromGbk(text));
    // An empty list leaves nothing selected, which gives an empty currentText.
    combo->setCurrentIndex(texts.empty() ? -1 : 0);
}

void SetShown(const std::vector<QWidget*>& widgets, bool shown)
{
    for (QWidget* widget : widgets)
        widget->setVisible(shown);
}

// The element type a type text stands for.
int TypeOfText(const std::string& text)
{
    // Text matching none of the three types falls back to BitElementType.
    for (int type : {BitElementType, Word16ElementType, Word32ElementType})
        if (ElementTypeText(type) == text)
            return type;
    return BitElementType;
}

// A button added by the dialog: set coil ON on the project's defaults.
GlobalButton NewButton(const CVX50TextDoc& doc, int keyCode)
{
    // Fields not set here keep the values a default-built GlobalButton has.
    GlobalButton button;
    button.Station = doc.DefaultStation;
    button.Port = doc.DefaultPort;
    button.KeyCode = keyCode;
    return button;
}

QString KeyName(int keyCode)
{
    return UiText(GlobalKeyNameId(keyCode));
}

} // namespace

CGlobalButtonDlg::CGlobalButtonDlg(CVX50TextDoc& doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_keys(Named(new QComboBox(this), QStringLiteral("keys")))
    , m_add(Named(new QPushButton(QStringLiteral("添加"), this), QStringLiteral("add")))
    , m_delete(Named(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("delete")))
    , m_properties(new QGroupBox(QStringLiteral("功能键属性"), this))
    , m_frame(Named(new QGroupBox(m_properties), QStringLiteral("frame")))
    , m_station(Named(new CSpinEdit(0, 255, m_frame), QStringLiteral("station")))
    , m_type(Named(new QComboBox(m_frame), QStringLiteral("type")))
    , m_group(Named(new QComboBox(m_frame), QStringLiteral("group")))
    , m_element(Named(new CElementNameCombo(m_frame), QStringLiteral("element")))
    , m_jumpScreen(Named(new CSpinEdit(1, 65535, m_frame), QStringLiteral("jumpScreen")))
    , m_format(Named(new QComboBox(m_frame), QStringLiteral("format")))
    , m_value(Named(new CStepEdit(m_frame), QStringLiteral("value")))
    , m_registerCount(Named(new CSpinEdit(1, 2, m_frame), QStringLiteral("registerCount")))
    , m_stepFrame(new QGroupBox(QStringLiteral("加减值设定"), m_frame))
    , m_step(Named(new CStepEdit(m_stepFrame), QStringLiteral("step")))
    , m_limit(Named(new CStepEdit(m_stepFrame), QStringLiteral("limit")))
    , m_portBox(new QGroupBox(QStringLiteral("通信口"), m_properties))
    , m_rs485(Named(new QRadioButton(QStringLiteral("RS485"), m_portBox), QStringLiteral("rs485")))
    , m_com1(Named(new QRadioButton(QStringLiteral("COM1"), m_portBox), QStringLiteral("com1")))
    , m_protect(Named(new QCheckBox(QStringLiteral("加密"), this), QStringLiteral("protect")))
    , m_levelFrame(new QGroupBox(QStringLiteral("使用者等级"), this))
    , m_level(Named(new QComboBox(m_levelFrame), QStringLiteral("level")))
{
    setWindowTitle(QStringLiteral("全局按钮"));
    m_format->addItems({QStringLiteral("HEX"), QStringLiteral("无符号"), QStringLiteral("有符号")});
    m_step->Edit()->setMaxLength(11);
    m_limit->Edit()->setMaxLength(11);
    for (CStepEdit* field : {m_value, m_step, m_limit})
        field->FitAnyValue();
    for (QComboBox* combo : {m_keys, m_type, m_group, static_cast<QComboBox*>(m_element)})
        combo->setMinimumContentsLength(10);

    // The fields of the button, each row with its label.
    auto* fields = new QGridLayout(m_frame);
    int row = 0;
    // Each row returns its label and its field together, so ShowFunctionLayout can hide or show
    // them as one.
    auto addRow = [&](const QString& label, QWidget* field) {
        auto* text = new QLabel(label, m_frame);
        fields->addWidget(text, row, 0);
        fields->addWidget(field, row++, 1);
        return std::vector<QWidget*>{text, field};
    };
    m_stationRow = addRow(QStringLiteral("局号:"), m_station);
    // The type, group and element rows form m_addressRows, which are hidden together for a jump.
    for (QWidget* w : addRow(QStringLiteral("类型:"), m_type))
        m_addressRows.push_back(w);
    for (QWidget* w : addRow(QStringLiteral("元件组名:"), m_group))
        m_addressRows.push_back(w);
    for (QWidget* w : addRow(QStringLiteral("元件名称:"), m_element))
        m_addressRows.push_back(w);
    auto* coilActions = new QButtonGroup(this);
    const QString actionTexts[kCoilActionCount] = {QStringLiteral("设定为ON"), QStringLiteral("设定为OFF"),
        QStringLiteral("取反"), QStringLiteral("瞬时ON"), QStringLiteral("瞬时OFF")};
    auto* coilColumn = new QVBoxLayout;
    for (int action = 0; action < kCoilActionCount; ++action) {
        auto* radio = Named(new QRadioButton(actionTexts[action], m_frame), QStringLiteral("coil%1").arg(action));
        // Radio ids equal the coil action numbers 0 to 4, the values SetButtonCoilAction and
        // ButtonCoilAction use.
        coilActions->addButton(radio, action);
        coilColumn->addWidget(radio);
        m_coilActions[static_cast<std::size_t>(action)] = radio;
        m_coilRow.push_back(radio);
    }
    fields->addLayout(coilColumn, row++, 1);
    m_jumpRow = addRow(QStringLiteral("跳转至画面:"), m_jumpScreen);
    // The format combo has no label, so its row holds just the combo.
    fields->addWidget(m_format, row++, 1);
    m_formatRow = {m_format};
    m_valueRow = addRow(QStringLiteral("参数:"), m_value);
    m_countRow = addRow(QStringLiteral("寄存器个数:"), m_registerCount);
    auto* stepFields = new QGridLayout(m_stepFrame);
    stepFields->addWidget(new QLabel(QStringLiteral("加/减值:"), m_stepFrame), 0, 0);
    stepFields->addWidget(m_step, 0, 1);
    stepFields->addWidget(new QLabel(QStringLiteral("上/下限:"), m_stepFrame), 1, 0);
    stepFields->addWidget(m_limit, 1, 1);
    fields->addWidget(m_stepFrame, row++, 0, 1, 2);
    // The stretch below the last row keeps the visible rows together at the top when others are
    // hidden.
    fields->setRowStretch(row, 1);

    auto* ports = new QButtonGroup(this);
    // Id 0 is RS485 and id 1 is COM1, the same values GlobalButton::Port takes.
    ports->addButton(m_rs485, 0);
    ports->addButton(m_com1, 1);
    auto* portRow = new QHBoxLayout(m_portBox);
    portRow->addWidget(m_rs485);
    portRow->addWidget(m_com1);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("按键:"), m_properties));
    keyRow->addWidget(m_keys, 1);
    keyRow->addWidget(m_add);
    keyRow->addWidget(m_delete);
    auto* properties = new QVBoxLayout(m_properties);
    properties->addLayout(keyRow);
    properties->addWidget(m_frame, 1);
    properties->addWidget(m_portBox);

    auto* levelRow = new QVBoxLayout(m_levelFrame);
    levelRow->addWidget(m_level);
    auto* functionFrame = new QGroupBox(QStringLiteral("功能键"), this);
    auto* functionColumn = new QVBoxLayout(functionFrame);
    functionColumn->addWidget(m_protect);
    functionColumn->addWidget(m_levelFrame);
    auto* functions = new QButtonGroup(this);
    const QString functionTexts[kFunctionCount] = {QStringLiteral("画面跳转"), QStringLiteral("设定线圈"),
        QStringLiteral("设定寄存器"), QStringLiteral("递增"), QStringLiteral("递减")};
    for (int function = 0; function < kFunctionCount; ++function) {
        auto* radio =
            Named(new QRadioButton(functionTexts[function], functionFrame), QStringLiteral("function%1").arg(function));
        functions->addButton(radio, function);
        functionColumn->addWidget(radio);
        m_functions[static_cast<std::size_t>(function)] = radio;
    }
    functionColumn->addStretch(1);

    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { OnOK(); });

    auto* columns = new QHBoxLayout;
    columns->addWidget(m_properties, 1);
    columns->addWidget(functionFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(m_keys, &QComboBox::activated, this, &CGlobalButtonDlg::OnSelChangeButton);
    connect(m_add, &QPushButton::clicked, this, &CGlobalButtonDlg::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CGlobalButtonDlg::OnDelete);
    connect(functions, &QButtonGroup::idClicked, this, &CGlobalButtonDlg::OnFunction);
    connect(coilActions, &QButtonGroup::idClicked, this, &CGlobalButtonDlg::OnCoilAction);
    connect(ports, &QButtonGroup::idClicked, this, &CGlobalButtonDlg::OnPort);
    connect(m_station, &CSpinEdit::Edited, this, &CGlobalButtonDlg::OnChangeStation);
    connect(m_jumpScreen, &CSpinEdit::Edited, this, &CGlobalButtonDlg::OnChangeJumpScreen);
    connect(m_type, &QComboBox::activated, this, &CGlobalButtonDlg::OnSelChangeType);
    connect(m_group, &QComboBox::activated, this, &CGlobalButtonDlg::OnSelChangeGroup);
    connect(m_registerCount, &CSpinEdit::Edited, this, &CGlobalButtonDlg::OnChangeRegisterCount);
    connect(m_format, &QComboBox::activated, this, &CGlobalButtonDlg::OnSelChangeFormat);
    for (ValueBox box : {ValueBox::Value, ValueBox::Step, ValueBox::Limit}) {
        // Each lambda captures its own box, so all three fields share one edit handler and one
        // spin handler.
        connect(BoxOf(box), &CStepEdit::Edited, this, [this, box] { OnChangeValue(box); });
        connect(BoxOf(box), &CStepEdit::Stepped, this, [this, box](int delta) { OnSpin(box, delta); });
    }
    connect(m_protect, &QCheckBox::clicked, this, &CGlobalButtonDlg::OnCheckPassword);
    connect(m_level, &QComboBox::activated, this, &CGlobalButtonDlg::OnSelChangeLevel);
    // The element box asks back through these callbacks: whether any button is selected, the
    // element names of the type and group shown, the element held now, and whether a chosen name
    // may be bound.
    m_element->SetBinding({
        [this] { return Selected() != nullptr; },
        [this] { return GroupElementNames(m_doc.AddressTable, m_currentType, m_currentGroup); },
        [this] { return m_currentElement; },
        [this](const std::string& name) { return BindElementName(name); },
    });
    connect(m_element, &CElementNameCombo::NameChosen, this,
            [this] { m_element->ShowNameAlone(m_currentElement); });

    // Runs before OnInitDialog, because it steps the frame through every function's layout;
    // ShowButton then shows the real one.
    KeepOneSize();
    OnInitDialog();
    SetTabOrderByLayout(*this);
}

void CGlobalButtonDlg::OnInitDialog()
{
    for (const std::string& name : UserLevelNames(m_doc.HighestPasswordLevel))
        m_level->addItem(QStringFromGbk(name));
    m_buttons = m_doc.GlobalButtons;
    for (const GlobalButton& button : m_buttons)
        m_keys->addItem(KeyName(button.KeyCode));
    // A remembered index that is negative or past the end falls back to 0. With no buttons that 0
    // still leaves Selected() null.
    const bool remembered = m_doc.SelectedGlobalButton >= 0
        && m_doc.SelectedGlobalButton < static_cast<int>(m_buttons.size());
    m_selected = remembered ? m_doc.SelectedGlobalButton : 0;
    ShowButton();
}

GlobalButton* CGlobalButtonDlg::Selected()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_buttons.size()))
        return nullptr;
    return &m_buttons[static_cast<std::size_t>(m_selected)];
}

CStepEdit* CGlobalButtonDlg::BoxOf(ValueBox box) const
{
    // Limit, and any value outside the enum, gives m_limit. BoxTextOf below follows the same
    // mapping.
    switch (box) {
    case ValueBox::Value:
        return m_value;
    case ValueBox::Step:
        return m_step;
    case ValueBox::Limit:
        break;
    }
    return m_limit;
}

QString& CGlobalButtonDlg::BoxTextOf(ValueBox box)
{
    switch (box) {
    case ValueBox::Value:
        return m_valueText;
    case ValueBox::Step:
        return m_stepText;
    case ValueBox::Limit:
        break;
    }
    return m_limitText;
}

void CGlobalButtonDlg::EnableButtonControls(bool on)
{
    // Without a button there is nothing to edit.
    m_frame->setEnabled(on);
    m_portBox->setEnabled(on);
    for (QRadioButton* radio : m_functions)
        radio->setEnabled(on);
    m_protect->setEnabled(on);
    m_levelFrame->setEnabled(on);
}

void CGlobalButtonDlg::ShowButton()
{
    GlobalButton* selected = Selected();
    EnableButtonControls(selected != nullptr);
    // An empty list shows what a new button would hold.
    const GlobalButton button = selected ? *selected : NewButton(m_doc, kDefaultGlobalKey);
    if (selected)
        m_keys->setCurrentIndex(m_selected);

    const int function = ButtonFunction(button);
    CheckRadio(m_functions.front()->group(), function);
    // A coil action outside 0 to 4 leaves the coil radios as the previous button left them.
    if (ButtonCoilAction(button) < kCoilActionCount)
        CheckRadio(m_coilActions.front()->group(), ButtonCoilAction(button));
    m_station->SetValue(button.Station);
    m_countText = QString::number(button.RegisterCount);
    m_registerCount->Edit()->setText(m_countText);
    m_jumpScreen->SetValue(button.JumpScreen);
    m_currentType = button.ElementType;
    // Port 1 checks COM1, and any other value checks RS485.
    CheckRadio(m_rs485->group(), button.Port == 1 ? 1 : 0);
    m_format->setCurrentIndex(button.DisplayFormat);
    ShowValueTexts();

    m_level->setCurrentIndex(button.UserLevel);
    const bool isProtected = (button.Flags & GlobalButton::ProtectedFlag) != 0;
    m_protect->setChecked(isProtected);
    // The level can be chosen only while the button is protected.
    m_level->setEnabled(isProtected);

    // FillTypeCombo first resets the type, group and element boxes to the type's defaults; the
    // button's own names then replace those defaults below where the boxes hold them.
    FillTypeCombo(button.ElementType);
    // Names the lists lack leave their first entries selected; the button
    // keeps its names.
    if (const int type = m_type->findText(QStringFromGbk(button.TypeText)); type >= 0)
        m_type->setCurrentIndex(type);
    if (const int group = m_group->findText(QStringFromGbk(button.GroupName)); group >= 0)
        m_group->setCurrentIndex(group);
    m_currentTypeText = GbkFromQString(m_type->currentText());
    m_currentGroup = GbkFromQString(m_group->currentText());
    // An empty element name keeps the default element that FillTypeCombo showed.
    if (!button.ElementName.empty()) {
        m_currentElement = button.ElementName;
        m_element->ShowNameAlone(m_currentElement);
    }
    ShowFunctionLayout(function);
}

void CGlobalButtonDlg::ShowValueTexts()
{
    const GlobalButton* selected = Selected();
    const GlobalButton button = selected ? *selected : NewButton(m_doc, kDefaultGlobalKey);
    for (ValueBox box : {ValueBox::Value, ValueBox::Step, ValueBox::Limit}) {
        BoxTextOf(box) = QString::fromStdString(ButtonValueText(button, box));
        BoxOf(box)->Edit()->setText(BoxTextOf(box));
    }
}

void CGlobalButtonDlg::FillTypeCombo(int type)
{
    std::vector<std::string> types;
    // A bit type offers only the bit entry, and a word type offers both word sizes, so the type
    // box switches only between 16 and 32 bits.
    if (type == BitElementType)
        types = {ElementTypeText(BitElementType)};
    else
        types = {ElementTypeText(Word16ElementType), ElementTypeText(Word32ElementType)};
    FillCombo(m_type, types);
    m_currentTypeText = types.front();
    const TypeChoice choice = ChooseElementType(m_doc.AddressTable, type);
    FillCombo(m_group, choice.groups);
    // The element box is emptied first, so a type without a default element shows none.
    m_element->ShowNameAlone({});
    // With no group of this type, m_currentGroup keeps its previous value.
    if (!choice.groups.empty())
        m_currentGroup = choice.names.group;
    if (!choice.names.element.empty()) {
        m_currentElement = choice.names.element;
        m_element->ShowNameAlone(m_currentElement);
    }
}

void CGlobalButtonDlg::ShowFunctionLayout(int function)
{
    // Ids outside 0 to 4 change nothing, including the -1 of an unchecked function group.
    if (function < 0 || function >= kFunctionCount)
        return;
    m_frame->setTitle(UiText(kFrameCaptions[function]));
    const bool jump = function == JumpFunction;
    const bool coil = function == SetCoilFunction;
    const bool setRegister = function == SetRegisterFunction;
    const bool steps = function == IncrementFunction || function == DecrementFunction;
    // A jump shows only the jump row. Set coil shows the station, address and coil rows. Set
    // register shows the station, address, format, value and count rows. Increment and decrement
    // show the station, address, format and count rows and the step frame.
    SetShown(m_stationRow, !jump);
    SetShown(m_addressRows, !jump);
    SetShown(m_coilRow, coil);
    SetShown(m_jumpRow, jump);
    SetShown(m_formatRow, setRegister || steps);
    SetShown(m_valueRow, setRegister);
    SetShown(m_countRow, setRegister || steps);
    m_stepFrame->setVisible(steps);
}

void CGlobalButtonDlg::KeepOneSize()
{
    QSize largest;
    for (int function = 0; function < kFunctionCount; ++function) {
        ShowFunctionLayout(function);
        // The layouts keep what they last measured until they are shown.
        for (QLayout* layout : m_frame->findChildren<QLayout*>())
            layout->invalidate();
        // The widest and tallest of the five are combined: sizes of 200×150 and 180×220 expand to
        // 200×220.
        largest = largest.expandedTo(m_frame->sizeHint());
    }
    // Because the frame keeps the largest size, switching functions never resizes the dialog.
    m_frame->setMinimumSize(largest);
}

void CGlobalButtonDlg::OnSelChangeButton(int index)
{
    m_selected = index;
    ShowButton();
}

void CGlobalButtonDlg::OnFunction(int function)
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    // Clicking the button's current function again is not a change.
    const bool changes = function != ButtonFunction(*button);
    // A jump sends nothing, so its station was never chosen (a read gives a
    // jump none): one that starts to send takes the project's station rather
    // than 0, which every device on the line would take.
    if (changes && ButtonFunction(*button) == JumpFunction && button->Station == 0)
        button->Station = m_doc.DefaultStation;
    const AddressTable& table = m_doc.AddressTable;
    // A jump keeps its group and element names and only takes the bit type.
    if (function == JumpFunction) {
        button->ElementType = BitElementType;
    } else {
        // Coils take a bit element, the register functions a 16-bit word to
        // begin with; without such a group the button keeps its names.
        const int type = function == SetCoilFunction ? BitElementType : Word16ElementType;
        // Without a change, the type and names stay, but the lines below still run. For example,
        // clicking set register again on a button counting 2 registers drops it to 1 and sets the
        // format to unsigned.
        if (changes) {
            button->ElementType = type;
            const TypeChoice choice = ChooseElementType(table, type);
            if (!choice.groups.empty()) {
                button->GroupName = choice.names.group;
                button->ElementName = choice.names.element;
            }
            if (function == IncrementFunction || function == DecrementFunction)
                button->Step = 1;
        }
        button->TypeText = ElementTypeText(button->ElementType);
        button->RegisterCount = 1;
        button->DisplayFormat = static_cast<std::uint8_t>(NumberFormat::Unsigned);
    }
    SetButtonFunction(*button, function);
    // Only the register functions get their range adjusted, and this runs after SetButtonFunction
    // so the new function is the one judged.
    if (function != JumpFunction && function != SetCoilFunction)
        AdjustButtonRange(*button);
    // The button's protection, level, coil action and jump screen stay, and
    // are shown as they are.
    ShowButton();
}

void CGlobalButtonDlg::OnCoilAction(int action)
{
    // The action is stored only; no control depends on it until the station is next judged.
    if (GlobalButton* button = Selected())
        SetButtonCoilAction(*button, action);
}

void CGlobalButtonDlg::OnChangeStation()
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    const std::optional<int> station = m_station->ReadInteger();
    // Text that is not a number silently puts back the button's station.
    if (!station) {
        m_station->SetValue(button->Station);
        return;
    }
    // The station rule judges by the coil action shown.
    GlobalButton judged = *button;
    // When no coil action is checked, checkedId gives -1, which is judged as action 0.
    SetButtonCoilAction(judged, std::max(0, m_coilActions.front()->group()->checkedId()));
    const int lowest = ButtonLowestStation(judged, GetElementGroupMode(m_doc.AddressTable, m_currentGroup));
    // The lowest station allowed depends on the group's mode, so it may be 0 or higher; 255 is
    // always the highest.
    if (*station < lowest || *station > 255) {
        CurrentUi().ShowMessage(IdsEnterInteger1To255, MbOk | MbIconWarning);
        m_station->SetValue(button->Station);
        return;
    }
    button->Station = *station;
}

void CGlobalButtonDlg::OnChangeJumpScreen()
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    const std::optional<int> screen = m_jumpScreen->ReadInteger();
    // A number outside 1 to 65535 gets a warning before being put back; text that is not a number
    // is put back without one.
    if (screen && (*screen < 1 || *screen > 65535))
        CurrentUi().ShowMessage(IdsEnterInteger1To65535, MbOk | MbIconWarning);
    if (!screen || *screen < 1 || *screen > 65535) {
        m_jumpScreen->SetValue(button->JumpScreen);
        return;
    }
    button->JumpScreen = *screen;
}

void CGlobalButtonDlg::OnSelChangeType(int index)
{
    GlobalButton* button = Selected();
    if (!button || index < 0)
        return;
    const std::string text = GbkFromQString(m_type->itemText(index));
    // Text matching no type becomes a bit type.
    m_currentType = TypeOfText(text);
    button->TypeText = text;
    button->ElementType = m_currentType;
    // Two registers make one 32-bit value of 16-bit words only.
    if (m_currentType == Word32ElementType)
        button->RegisterCount = 1;
    // Choosing the type already shown keeps the group and element.
    if (text != m_currentTypeText) {
        m_currentTypeText = text;
        const TypeChoice choice = ChooseElementType(m_doc.AddressTable, m_currentType);
        FillCombo(m_group, choice.groups);
        if (!choice.groups.empty())
            m_currentGroup = button->GroupName = choice.names.group;
        // The element is reset even when no group of the new type exists, while the group name is
        // kept in that case.
        m_currentElement = button->ElementName = choice.names.element;
        m_element->ShowNameAlone(m_currentElement);
    }
    // The count text is refreshed, because a switch to 32 bits may have set the count to 1.
    m_countText = QString::number(button->RegisterCount);
    m_registerCount->Edit()->setText(m_countText);
    AdjustButtonRange(*button);
    ShowValueTexts();
}

void CGlobalButtonDlg::OnSelChangeGroup(int index)
{
    GlobalButton* button = Selected();
    if (!button || index < 0)
        return;
    const std::string group = GbkFromQString(m_group->itemText(index));
    // The warning does not stop the pick; the group is still bound below.
    if (IsQm4OnlyGroup(m_doc.ProtocolLibraryName, group))
        CurrentUi().ShowMessage(IdsOnlyForQm4fbd, MbOk | MbIconWarning);
    // Choosing the group already shown keeps its element and the count text.
    if (group != m_currentGroup) {
        const std::vector<std::string> names = GroupElementNames(m_doc.AddressTable, m_currentType, group);
        m_currentElement = names.empty() ? std::string() : names.front();
        m_element->ShowNameAlone(m_currentElement);
        m_registerCount->Edit()->setText(QStringLiteral("1"));
    }
    m_currentGroup = button->GroupName = group;
    button->ElementName = m_currentElement;
    // A station of 0 stays only where the new group takes it.
    if (button->Station < ButtonLowestStation(*button, GetElementGroupMode(m_doc.AddressTable, group))) {
        // For example, a station of 0 on a group whose lowest station is 1 becomes 1, in both the
        // button and the box.
        button->Station = 1;
        m_station->SetValue(1);
    }
    // The count text is parsed again against the new group and element; this is what stores the 1
    // set above.
    OnChangeRegisterCount();
}

void CGlobalButtonDlg::OnChangeRegisterCount()
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    const QString text = m_registerCount->Edit()->text();
    // Tells whether the button's element may be bound with a second register after it, which a
    // count of 2 needs. BindElementName asks the same question for a button counting 2.
    const bool nextWord =
        MayBindElementName(m_doc.AddressTable, Word16ElementType, button->GroupName, button->ElementName, true);
    if (const std::optional<int> count = ParseRegisterCount(text.toStdString(), button->ElementType, nextWord)) {
        button->RegisterCount = *count;
        m_countText = text;
    } else {
        // A refused count text is replaced by the last accepted one, and the button keeps its
        // count.
        m_registerCount->Edit()->setText(m_countText);
    }
    // Runs whether or not the count was accepted, so the value boxes always match the range now in
    // force.
    AdjustButtonRange(*button);
    ShowValueTexts();
}

void CGlobalButtonDlg::OnSelChangeFormat(int index)
{
    GlobalButton* button = Selected();
    if (!button || index < 0)
        return;
    // The combo's index is cast straight to NumberFormat, so the item order HEX, 无符号, 有符号 has to
    // match the enumerators' order.
    ConvertButtonFormat(*button, static_cast<NumberFormat>(index));
    ShowValueTexts();
}

void CGlobalButtonDlg::OnChangeValue(ValueBox box)
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    QLineEdit* edit = BoxOf(box)->Edit();
    // Upper-casing lets hex digits be typed in either case.
    const QString text = edit->text().toUpper();
    if (EditButtonValue(*button, box, text.toStdString()))
        BoxTextOf(box) = text;
    // The box shows the accepted text in upper case, or the previous text,
    // with the caret at its end.
    edit->setText(BoxTextOf(box));
}

void CGlobalButtonDlg::OnSpin(ValueBox box, int delta)
{
    const GlobalButton* button = Selected();
    if (!button)
        return;
    const QString text = BoxOf(box)->Edit()->text().toUpper();
    // When the step is refused, nothing changes. Otherwise the moved text passes through
    // OnChangeValue, so the same checks apply as for typed text.
    if (const std::optional<std::string> moved = SpinButtonText(*button, box, text.toStdString(), delta)) {
        BoxOf(box)->Edit()->setText(QString::fromStdString(*moved));
        OnChangeValue(box);
    }
}

void CGlobalButtonDlg::OnCheckPassword()
{
    GlobalButton* button = Selected();
    if (!button)
        return;
    // Protection needs a password table; without one the box is unchecked again and the flag stays
    // as it was.
    if (m_doc.PasswordTable.empty()) {
        CurrentUi().ShowMessage(IdsSetPasswordFirst, MbOk | MbIconWarning);
        m_protect->setChecked(false);
        return;
    }
    if (m_protect->isChecked()) {
        button->Flags |= GlobalButton::ProtectedFlag;
    } else {
        button->Flags &= static_cast<std::uint8_t>(~GlobalButton::ProtectedFlag);
        // The first level is shown, so it is the one kept.
        button->UserLevel = 0;
        m_level->setCurrentIndex(0);
    }
    // The level box follows the check box in both branches and also after the refusal above.
    m_level->setEnabled(m_protect->isChecked());
}

void CGlobalButtonDlg::OnSelChangeLevel(int index)
{
    if (GlobalButton* button = Selected(); button && index >= 0)
        button->UserLevel = index;
}

void CGlobalButtonDlg::OnPort(int port)
{
    if (GlobalButton* button = Selected())
        button->Port = port;
}

bool CGlobalButtonDlg::BindElementName(const std::string& name)
{
    GlobalButton* button = Selected();
    if (!button
        || !MayBindElementName(m_doc.AddressTable, m_currentType, m_currentGroup, name, button->RegisterCount == 2))
        return false;
    // The name is one of the group shown, which a button a panel read left
    // without its names shows without holding it.
    button->GroupName = m_currentGroup;
    m_currentElement = button->ElementName = name;
    return true;
}

void CGlobalButtonDlg::OnAdd()
{
    if (static_cast<int>(m_buttons.size()) >= kMaxGlobalButtons) {
        CurrentUi().ShowMessage(IdsGlobalButtonsFull, MbOk | MbIconWarning);
        return;
    }
    // The key dialog is given the working list, so buttons added or deleted since opening are
    // taken into account.
    CKeySelectDlg keys(m_doc, m_buttons, this);
    if (RunModalDialog(keys) != QDialog::Accepted)
        return;
    m_buttons.push_back(NewButton(m_doc, keys.ChosenKey()));
    m_keys->addItem(KeyName(keys.ChosenKey()));
    // The new button becomes the selected one before ShowButton, so the boxes show the defaults
    // for it.
    m_selected = static_cast<int>(m_buttons.size()) - 1;
    ShowButton();
    // The new button takes the first element of the first bit group.
    GlobalButton& added = m_buttons.back();
    // Copies the names ShowButton put in the type, group and element boxes into the button.
    added.TypeText = GbkFromQString(m_type->currentText());
    added.GroupName = GbkFromQString(m_group->currentText());
    added.ElementName = GbkFromQString(m_element->currentText());
}

void CGlobalButtonDlg::OnDelete()
{
    if (!Selected()) {
        CurrentUi().ShowMessage(IdsNoRecordToDelete, MbOk | MbIconWarning);
        return;
    }
    if (CurrentUi().ShowMessage(IdsDeleteButtonQuestion, MbYesNo | MbIconInformation) != IdYes)
        return;
    m_buttons.erase(m_buttons.begin() + m_selected);
    m_keys->removeItem(m_selected);
    // For example, with three buttons, deleting index 2 leaves two and selects index 1; deleting
    // the only button leaves m_selected at 0 with Selected() null.
    m_selected = std::clamp(m_selected, 0, std::max(0, static_cast<int>(m_buttons.size()) - 1));
    ShowButton();
}

void CGlobalButtonDlg::OnOK()
{
    // The whole copy replaces the document's list, including buttons added and deleted during the
    // dialog.
    m_doc.GlobalButtons = m_buttons;
    m_doc.SelectedGlobalButton = m_selected;
    m_doc.ProjectModified = 1;
    accept();
}
