/*
 * Property dialog for a function-key element, built on `CAddressPropertyDlg`, which supplies the
 * type, group and name combos, the station and position fields, the number edits and `Commit`.
 * Each handler fetches the bound key, writes the change into it, and commits with flags
 * (`Snapshot`, `MarkModified`, `Repaint`, `RefreshRow`) that say what must follow. The chosen
 * action decides which parameter rows are visible. Each number edit remembers its last accepted
 * text, so typing that fails to parse is put back. `ShowLook`, `FillKeyCombo` and
 * `ShowNumberFields` dereference the bound key without checking and expect one to be bound.
 */
#include "pages/ui/CFuncKeyPropertyDlg.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "base/UserInterface.h"
#include "devices/ElementTypeText.h"
#include "model/CVX50TextDoc.h"
#include "model/PanelKeyChoices.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/PanelKeys.h"
#include "pages/FuncKeyRules.h"
#include "pages/ui/PasswordFields.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/CSpinEdit.h"
#include "widgets/CStepEdit.h"
#include "widgets/TabOrder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The action radios in their order, and the action code each stands for.
constexpr std::array<int, 5> kActionOfRadio = {CFuncKeyElement::ScreenJump, CFuncKeyElement::SetCoil,
    CFuncKeyElement::SetRegister, CFuncKeyElement::Increment, CFuncKeyElement::Decrement};
// The parameter box's title by action code.
constexpr std::array<int, 5> kActionTitle = {IdsActionCoil, IdsActionRegister, IdsActionScreen,
    IdsActionIncrement, IdsActionDecrement};
// Eleven characters hold the longest signed 32-bit text, "-2147483648".
constexpr int kMaxNumberText = 11;
// The register-count spin allows 1 or 2; a count of 2 makes `NeedsNextWord` true.
constexpr int kMaxRegisters = 2;

// Fetches a string resource stored as GBK and converts it to a `QString`.
QString Text(int stringId)
{
    return QStringFromGbk(StringGbk(stringId));
}

// The key list's text of a key code; empty for a code of no key.
QString KeyName(int code)
{
    // `PanelKey` returns null for a code that names no key, and that gives the empty text.
    const PanelKeyInfo* key = PanelKey(code);
    return key ? Text(key->nameId) : QString();
}

// Linear search over the radio order; returns -1 when the code has no radio.
int RadioOfAction(int action)
{
    for (std::size_t i = 0; i < kActionOfRadio.size(); ++i)
        if (kActionOfRadio[i] == action)
            return static_cast<int>(i);
    return -1;
}

bool IsRegisterAction(int action)
{
    return action == CFuncKeyElement::SetRegister || action == CFuncKeyElement::Increment
        || action == CFuncKeyElement::Decrement;
}

bool IsStepAction(int action)
{
    return action == CFuncKeyElement::Increment || action == CFuncKeyElement::Decrement;
}

// Address rules handed to the base dialog: bit, 16-bit and 32-bit element types, along with the
// listed groups and flags.
AddressRules FuncKeyAddressRules()
{
    AddressRules rules;
    rules.types = {BitElementType, Word16ElementType, Word32ElementType};
    rules.bitOrWordTypes = true;
    rules.zeroGroups = {"VX-M", "VX-D"};
    rules.emptyNameForEmptyGroup = true;
    rules.warnQm4Groups = true;
    return rules;
}

} // namespace

// Lays out four columns: position, look checkboxes and key; the action radios; the parameter form;
// the step and limit box with the user level.
CFuncKeyPropertyDlg::CFuncKeyPropertyDlg(CVX50TextDoc& document, QWidget* parent)
    : CAddressPropertyDlg(document, parent, FuncKeyAddressRules())
    , m_doubleSize(new QCheckBox(QStringLiteral("倍角"), this))
    , m_inverse(new QCheckBox(QStringLiteral("反相"), this))
    , m_handIcon(new QCheckBox(QStringLiteral("手形"), this))
    , m_invisible(new QCheckBox(QStringLiteral("隐形"), this))
    , m_password(new QCheckBox(QStringLiteral("加密"), this))
    , m_key(new QComboBox(this))
    , m_parameters(new QGroupBox(Text(IdsActionCoil), this))
    , m_parameterForm(new QFormLayout(m_parameters))
    , m_coilBox(new QWidget(this))
    , m_station(CreateStationEdit())
    , m_jumpScreen(new CSpinEdit(1, 65535, this))
    , m_format(new QComboBox(this))
    , m_registerCount(new CSpinEdit(1, kMaxRegisters, this))
    , m_stepLimitBox(new QGroupBox(QStringLiteral("加减值设定"), this))
    , m_userLevel(new QComboBox(this))
{
    m_format->addItems({QStringLiteral("HEX"), QStringLiteral("无符号"), QStringLiteral("有符号")});
    // Every number edit gets the same length cap and is set by `FitAnyValue`, before any format is
    // known.
    for (auto& field : m_numbers) {
        field = new CStepEdit(this);
        field->Edit()->setMaxLength(kMaxNumberText);
        field->FitAnyValue();
    }

    QHBoxLayout* frame = CreateFrame(QStringLiteral("功能键属性"));
    auto* first = new QVBoxLayout;
    first->addWidget(CreatePositionGroup());
    auto* look = new QGroupBox(QStringLiteral("特性"), this);
    auto* lookColumn = new QVBoxLayout(look);
    for (QCheckBox* box : {m_doubleSize, m_inverse, m_handIcon, m_invisible, m_password})
        lookColumn->addWidget(box);
    first->addWidget(look);
    auto* keyForm = new QFormLayout;
    keyForm->addRow(QStringLiteral("键:"), m_key);
    first->addLayout(keyForm);
    first->addStretch();
    frame->addLayout(first);

    auto* actions = new QVBoxLayout;
    auto* actionGroup = new QButtonGroup(this);
    const char* actionTexts[] = {"画面跳转", "设定线圈", "设定寄存器", "递增", "递减"};
    // Each button id equals the radio's index, so `idClicked` hands `OnAction` an index into
    // `kActionOfRadio`.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        m_actions[i] = new QRadioButton(QString::fromUtf8(actionTexts[i]), this);
        actionGroup->addButton(m_actions[i], static_cast<int>(i));
        actions->addWidget(m_actions[i]);
    }
    actions->addStretch();
    frame->addLayout(actions);

    auto* coilColumn = new QVBoxLayout(m_coilBox);
    coilColumn->setContentsMargins(0, 0, 0, 0);
    auto* coilGroup = new QButtonGroup(this);
    const char* coilTexts[] = {"设定为ON", "设定为OFF", "取反", "瞬时ON", "瞬时OFF"};
    // Each coil button id is the coil-operation code, which `LoadFromElement` uses as an index
    // into `m_coilOperations`.
    for (std::size_t i = 0; i < m_coilOperations.size(); ++i) {
        m_coilOperations[i] = new QRadioButton(QString::fromUtf8(coilTexts[i]), m_coilBox);
        coilGroup->addButton(m_coilOperations[i], static_cast<int>(i));
        coilColumn->addWidget(m_coilOperations[i]);
    }
    // The set-value edit and the format combo share one row widget, so `ShowActionLayout` can hide
    // both through the edit's parent.
    auto* valueRow = new QWidget(this);
    auto* valueLayout = new QHBoxLayout(valueRow);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(Field(SetValueField));
    valueLayout->addWidget(m_format);
    m_parameterForm->addRow(QStringLiteral("类型:"), TypeCombo());
    m_parameterForm->addRow(QStringLiteral("元件组名:"), GroupCombo());
    m_parameterForm->addRow(QStringLiteral("元件名称:"), NameCombo());
    m_parameterForm->addRow(QStringLiteral("局号:"), m_station);
    m_parameterForm->addRow(m_coilBox);
    m_parameterForm->addRow(QStringLiteral("跳转至画面:"), m_jumpScreen);
    m_parameterForm->addRow(QStringLiteral("参数:"), valueRow);
    m_parameterForm->addRow(QStringLiteral("寄存器个数:"), m_registerCount);
    frame->addWidget(m_parameters, 0, Qt::AlignTop);

    auto* stepForm = new QFormLayout(m_stepLimitBox);
    stepForm->addRow(QStringLiteral("加/减值:"), Field(StepField));
    stepForm->addRow(QStringLiteral("上/下限:"), Field(LimitField));
    auto* last = new QVBoxLayout;
    last->addWidget(m_stepLimitBox);
    auto* levelBox = new QGroupBox(QStringLiteral("使用者等级"), this);
    (new QVBoxLayout(levelBox))->addWidget(m_userLevel);
    last->addWidget(levelBox);
    last->addStretch();
    frame->addLayout(last);

    // The station field accepts 0 to 255 here; `LowestStation` raises the floor per action.
    m_station->SetRange(0, 255);
    FillUserLevels(m_userLevel, 0);
    // Stays disabled until `ShowPassword` finds a password-protected key.
    m_userLevel->setEnabled(false);
    // Sets a layout before any key is bound; `LoadFromElement` replaces it with the key's action.
    ShowActionLayout(CFuncKeyElement::SetCoil);

    connect(m_key, &QComboBox::activated, this, &CFuncKeyPropertyDlg::OnKeySelChange);
    connect(actionGroup, &QButtonGroup::idClicked, this, &CFuncKeyPropertyDlg::OnAction);
    connect(coilGroup, &QButtonGroup::idClicked, this, &CFuncKeyPropertyDlg::OnCoilOperation);
    connect(m_jumpScreen, &CSpinEdit::Edited, this, &CFuncKeyPropertyDlg::OnJumpScreenChange);
    connect(m_handIcon, &QCheckBox::clicked, this, &CFuncKeyPropertyDlg::OnHandIcon);
    connect(m_invisible, &QCheckBox::clicked, this, &CFuncKeyPropertyDlg::OnInvisible);
    connect(m_doubleSize, &QCheckBox::clicked, this, &CFuncKeyPropertyDlg::OnDoubleSize);
    connect(m_inverse, &QCheckBox::clicked, this, &CFuncKeyPropertyDlg::OnInverse);
    connect(m_password, &QCheckBox::clicked, this, &CFuncKeyPropertyDlg::OnPasswordCheck);
    connect(m_userLevel, &QComboBox::activated, this, &CFuncKeyPropertyDlg::OnUserLevelSelChange);
    connect(m_format, &QComboBox::activated, this, &CFuncKeyPropertyDlg::OnFormatSelChange);
    connect(m_registerCount, &CSpinEdit::Edited, this, &CFuncKeyPropertyDlg::OnRegisterCountChange);
    for (const NumberField field : {SetValueField, StepField, LimitField}) {
        connect(Field(field), &CStepEdit::Edited, this, [this, field] { OnNumberChange(field); });
        connect(Field(field), &CStepEdit::Stepped, this, [this, field](int delta) { OnNumberSpin(field, delta); });
    }
    // Runs last, so the tab order follows the layout built above.
    SetTabOrderByLayout(*this);
}

BoundAddress CFuncKeyPropertyDlg::Address() const
{
    return BoundAddress::Of(Bound<CFuncKeyElement>());
}

// True only for a bound key set to use two registers.
bool CFuncKeyPropertyDlg::NeedsNextWord() const
{
    const auto key = Bound<CFuncKeyElement>();
    return key && key->RegisterCount == 2;
}

// Without a bound key the floor is 1. Otherwise it depends on the action, the coil operation and
// the mode of the key's group.
int CFuncKeyPropertyDlg::LowestStation() const
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return 1;
    return FuncKeyLowestStation(key->GetAction(), key->GetCoilOperation(),
        GetElementGroupMode(Document().AddressTable, key->GroupName));
}

int CFuncKeyPropertyDlg::StationRefusalMessage() const
{
    return IdsEnterInteger1To255;
}

// `LimitField`, and any value outside the three cases, falls out of the switch and returns
// `Limit`.
int& CFuncKeyPropertyDlg::Stored(CFuncKeyElement& key, NumberField field) const
{
    switch (field) {
    case SetValueField:
        return key.SetValue;
    case StepField:
        return key.StepValue;
    case LimitField:
        break;
    }
    return key.Limit;
}

// `ShowLook` runs before `LoadPosition` because it may shrink the key to 16x16. `FillKeyCombo` may
// also change the key's code. A coil operation outside 0..4 leaves the coil radios as they were.
void CFuncKeyPropertyDlg::LoadFromElement()
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    ShowLook();
    ShowStation();
    FillKeyCombo();
    ShowActionLayout(key->GetAction());
    if (const int op = key->GetCoilOperation(); op >= 0 && op < static_cast<int>(m_coilOperations.size()))
        m_coilOperations[static_cast<std::size_t>(op)]->setChecked(true);
    m_jumpScreen->SetValue(key->TargetScreen);
    LoadPosition();
    LoadAddressControls();
    ShowNumberFields();
    ShowPassword();
}

// Rebuilds the level list up to the document's highest password level, then shows the key's level
// again.
void CFuncKeyPropertyDlg::LoadPasswordLevels()
{
    FillUserLevels(m_userLevel, Document().HighestPasswordLevel);
    ShowPassword();
}

void CFuncKeyPropertyDlg::ShowPassword()
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    m_password->setChecked(key->IsPasswordProtected());
    m_userLevel->setEnabled(key->IsPasswordProtected());
    ShowUserLevel(m_userLevel, key->PasswordLevel);
}

// When an invisible key still has a hand, this clears the hand and sets the size to 16x16 on the
// key itself, without committing.
void CFuncKeyPropertyDlg::ShowLook()
{
    const auto key = Bound<CFuncKeyElement>();
    const bool invisible = key->IsInvisible();
    if (invisible && key->HasHandIcon()) {
        // An invisible key shows no hand.
        key->SetHandIcon(0);
        key->SetSize(16, 16);
    }
    m_invisible->setChecked(invisible);
    m_handIcon->setChecked(!invisible && key->HasHandIcon());
    m_doubleSize->setChecked(!invisible && key->GetDoubleSize());
    m_inverse->setChecked(!invisible && key->IsInverse());
    for (QCheckBox* box : {m_handIcon, m_doubleSize, m_inverse})
        box->setEnabled(!invisible);
}

// The key is first fitted to a free panel key, so its code is in the list. If its name is not
// found, `findText` gives -1 and nothing is selected.
void CFuncKeyPropertyDlg::FillKeyCombo()
{
    const auto key = Bound<CFuncKeyElement>();
    FitKeyToFreePanelKeys(Document(), *key);
    m_key->clear();
    for (const int code : FreePanelKeys(Document(), key.get()))
        m_key->addItem(KeyName(code));
    m_key->setCurrentIndex(m_key->findText(KeyName(key->GetKey())));
}

// Action codes index `kActionTitle`, so only 0 to 4 are shown; any other code leaves the layout
// unchanged.
void CFuncKeyPropertyDlg::ShowActionLayout(int action)
{
    if (action < 0 || action >= static_cast<int>(kActionTitle.size()))
        return;
    m_actions[static_cast<std::size_t>(RadioOfAction(action))]->setChecked(true);
    m_parameters->setTitle(Text(kActionTitle[static_cast<std::size_t>(action)]));
    const bool jump = action == CFuncKeyElement::ScreenJump;
    // A screen jump sends nothing, so it hides the type, group, name and station rows.
    for (QWidget* field : std::initializer_list<QWidget*>{TypeCombo(), GroupCombo(), NameCombo(), m_station})
        m_parameterForm->setRowVisible(field, !jump);
    m_parameterForm->setRowVisible(m_coilBox, action == CFuncKeyElement::SetCoil);
    m_parameterForm->setRowVisible(m_jumpScreen, jump);
    // All three register actions show the value row (for the format combo) and the register count.
    // Only `SetRegister` shows the value edit itself. Increment therefore shows format, count and
    // the step box, but no value edit.
    m_parameterForm->setRowVisible(Field(SetValueField)->parentWidget(), IsRegisterAction(action));
    Field(SetValueField)->setVisible(action == CFuncKeyElement::SetRegister);
    m_parameterForm->setRowVisible(m_registerCount, IsRegisterAction(action));
    m_stepLimitBox->setVisible(IsStepAction(action));
}

// Formats each stored number in the key's format and bit width, and records that text as the
// accepted text for putting back later.
void CFuncKeyPropertyDlg::ShowNumberFields()
{
    const auto key = Bound<CFuncKeyElement>();
    const NumberFormat format = FuncKeyFormat(*key);
    const int bits = FuncKeyValueBits(*key);
    m_format->setCurrentIndex(key->GetDataFormat());
    for (const NumberField field : {SetValueField, StepField, LimitField}) {
        m_acceptedTexts[field] = QString::fromStdString(FormatValueText(Stored(*key, field), format, bits));
        Field(field)->Edit()->setText(m_acceptedTexts[field]);
    }
    m_registerCount->SetValue(key->RegisterCount);
}

// Maps the chosen item's text back to a key code. Index -1 or a name `KeyFromName` rejects (code
// below 0) changes nothing.
void CFuncKeyPropertyDlg::OnKeySelChange(int index)
{
    const auto key = Bound<CFuncKeyElement>();
    const int code = index >= 0 ? KeyFromName(GbkFromQString(m_key->itemText(index))) : -1;
    if (!key || code < 0)
        return;
    key->SetKey(code);
    Commit(Snapshot | MarkModified | Repaint | RefreshRow);
}

// Sets the element type text and the word size to `width`, then takes a starting group and element
// from `ActionStartAddress`, which is given the current group.
void CFuncKeyPropertyDlg::StartAddress(CFuncKeyElement& key, int width)
{
    key.TypeText = SharedElementTypeText(width);
    key.WordSize = width;
    const AddressNames names = ActionStartAddress(Document().AddressTable, width, key.GroupName);
    key.GroupName = names.group;
    key.ElementName = names.element;
    LoadAddressControls();
}

// Step and limit are captured before the change, so reselecting a step action commits if the reset
// below changed them.
void CFuncKeyPropertyDlg::OnAction(int index)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key || index < 0 || index >= static_cast<int>(kActionOfRadio.size()))
        return;
    const int action = kActionOfRadio[static_cast<std::size_t>(index)];
    const bool changed = action != key->GetAction();
    const bool wasJump = key->GetAction() == CFuncKeyElement::ScreenJump;
    const int step = key->StepValue;
    const int limit = key->Limit;
    ShowActionLayout(action);
    key->SetAction(action);
    // A jump sends nothing, so its station was never chosen (the page hides
    // it, the panel's image holds none): a jump that becomes a key that sends
    // takes the project's station rather than 0, which every device on the
    // line would take.
    if (changed && wasJump && key->GetStation() == 0) {
        key->SetStation(Document().DefaultStation);
        ShowStation();
    }
    // `SetCoil` always forces a single register. It takes a bit address only when the action
    // actually changed, and with the protocol library on it also sets the address text "0".
    if (action == CFuncKeyElement::SetCoil) {
        if (changed) {
            StartAddress(*key, BitElementType);
            if (Document().UseProtocolLibrary)
                key->AddressText = "0";
        }
        key->RegisterCount = 1;
    } else if (IsRegisterAction(action) && changed) {
        key->SetDataFormat(static_cast<int>(NumberFormat::Unsigned));
        key->RegisterCount = 1;
        StartAddress(*key, Word16ElementType);
    }
    // Runs even when the same step action is clicked again: a step of 5 becomes 1, which differs
    // from the captured step and so commits.
    if (IsStepAction(action)) {
        key->StepValue = 1;
        ResetFuncKeyLimit(*key);
    }
    ShowNumberFields();
    if (changed || key->StepValue != step || key->Limit != limit)
        Commit(MarkModified | Snapshot | RefreshRow);
}

void CFuncKeyPropertyDlg::OnCoilOperation(int operation)
{
    const auto key = Bound<CFuncKeyElement>();
    // Clicking the operation already set commits nothing.
    if (!key || operation == key->GetCoilOperation())
        return;
    key->SetCoilOperation(operation);
    Commit(MarkModified | Snapshot);
}

void CFuncKeyPropertyDlg::OnJumpScreenChange()
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    const std::optional<int> screen = m_jumpScreen->Value();
    // A missing value or one outside 1..65535 shows a message and restores the stored screen.
    if (!screen || *screen < 1 || *screen > 65535) {
        CurrentUi().ShowMessage(IdsEnterInteger1To65535);
        m_jumpScreen->SetValue(key->TargetScreen);
        return;
    }
    key->TargetScreen = *screen;
    Commit(MarkModified | Snapshot | RefreshRow);
}

// Moves and resizes the key to `box`, then shows the new position.
void CFuncKeyPropertyDlg::PlaceKey(CFuncKeyElement& key, const DotBox& box)
{
    key.SetPosition(box.x, box.y);
    key.SetSize(box.w, box.h);
    ShowPosition(key.GetPosition());
}

void CFuncKeyPropertyDlg::OnHandIcon(bool checked)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    key->SetHandIcon(checked);
    // The box grows or shrinks for the hand through `FuncKeyBoxWithHand`, starting from the
    // current box.
    PlaceKey(*key, FuncKeyBoxWithHand(key->GetBox(), checked));
    Commit(MarkModified | Snapshot | Repaint);
}

void CFuncKeyPropertyDlg::OnDoubleSize(bool checked)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    key->SetDoubleSize(checked);
    PlaceKey(*key, FuncKeyBoxWithDoubleSize(key->GetBox(), checked));
    Commit(MarkModified | Snapshot | Repaint);
}

void CFuncKeyPropertyDlg::OnInverse(bool checked)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    key->SetInverse(checked);
    Commit(MarkModified | Snapshot | Repaint);
}

void CFuncKeyPropertyDlg::OnInvisible(bool checked)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    // The hand's growth is undone before the double size, then the flags are cleared, so the box
    // returns to its plain size.
    if (checked) {
        // An invisible key has no hand, no double size and no inverse face.
        DotBox box = key->GetBox();
        if (key->HasHandIcon())
            box = FuncKeyBoxWithHand(box, false);
        if (key->GetDoubleSize())
            box = FuncKeyBoxWithDoubleSize(box, false);
        PlaceKey(*key, box);
        key->SetHandIcon(0);
        key->SetDoubleSize(0);
        key->SetInverse(0);
    }
    key->SetInvisible(checked);
    ShowLook();
    Commit(MarkModified | Snapshot | Repaint);
}

void CFuncKeyPropertyDlg::OnPasswordCheck(bool checked)
{
    const auto key = Bound<CFuncKeyElement>();
    // When `SetPasswordProtection` refuses, the handler returns without committing.
    if (!key || !SetPasswordProtection(Document(), m_password, *key, checked))
        return;
    ShowPassword();
    Commit(MarkModified | Snapshot);
}

void CFuncKeyPropertyDlg::OnUserLevelSelChange(int index)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key || index < 0)
        return;
    // The combo index is stored directly as the password level.
    key->PasswordLevel = index;
    Commit(MarkModified | Snapshot);
}

void CFuncKeyPropertyDlg::OnFormatSelChange(int index)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key || index < 0)
        return;
    // Converts the stored numbers only when the format really changes, but the fields are always
    // reformatted.
    if (index != key->GetDataFormat()) {
        ConvertFuncKeyFormat(*key, static_cast<NumberFormat>(index));
        Commit(MarkModified | Snapshot);
    }
    ShowNumberFields();
}

void CFuncKeyPropertyDlg::OnNumberChange(NumberField field)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    const QString text = Field(field)->Text();
    const NumberFormat format = FuncKeyFormat(*key);
    const int bits = FuncKeyValueBits(*key);
    const std::string typed = text.toStdString();
    // The step field has its own parser; the value and limit fields share `ParseValueText`.
    const std::optional<std::int64_t> value =
        field == StepField ? ParseStepText(typed, format, bits) : ParseValueText(typed, format, bits);
    // On failure the edit gets back its last accepted text, and the key is unchanged.
    if (!value) {
        Field(field)->PutBack(m_acceptedTexts[field]);
        return;
    }
    m_acceptedTexts[field] = text;
    Stored(*key, field) = ValueField(*value);
    Commit(MarkModified | Snapshot);
}

// Steps from the last accepted text, not the half-typed text, within the field's range. When
// `Step` gives no value, nothing changes.
void CFuncKeyPropertyDlg::OnNumberSpin(NumberField field, int delta)
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    const NumberFormat format = FuncKeyFormat(*key);
    const int bits = FuncKeyValueBits(*key);
    const NumberRange range = field == StepField ? StepRange(format, bits) : ValueRange(format, bits);
    const std::optional<std::int64_t> value = ParseValueText(m_acceptedTexts[field].toStdString(), format, bits);
    const std::optional<std::int64_t> next = value ? range.Step(*value, delta) : std::nullopt;
    if (!next)
        return;
    // The stepped text goes through `OnNumberChange`, so it is parsed, stored and committed the
    // same way as typed text.
    Field(field)->Edit()->setText(QString::fromStdString(FormatValueText(ValueField(*next), format, bits)));
    OnNumberChange(field);
}

// Two registers need a 16-bit element whose group and name `MayBindElementName` accepts for the
// extra word.
bool CFuncKeyPropertyDlg::MayUseTwoRegisters(const CFuncKeyElement& key) const
{
    return key.WordSize == Word16ElementType
        && MayBindElementName(Document().AddressTable, key.WordSize, key.GroupName, key.ElementName, true);
}

// Drops to one register when the current address no longer allows two, then fits the values to the
// width and redisplays them.
void CFuncKeyPropertyDlg::FitNumbersToAddress(CFuncKeyElement& key)
{
    if (key.RegisterCount == 2 && !MayUseTwoRegisters(key))
        key.RegisterCount = 1;
    FitFuncKeyValuesToWidth(key);
    ShowNumberFields();
}

void CFuncKeyPropertyDlg::OnRegisterCountChange()
{
    const auto key = Bound<CFuncKeyElement>();
    if (!key)
        return;
    // Only trimmed all-digit text counts. "", "1a" or "3" gives a count that is refused, and "2"
    // is refused where two registers are not allowed.
    const QString text = m_registerCount->Text().trimmed();
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    const int count = digitsOnly ? text.toInt() : 0;
    const bool accepted = count == 1 || (count == 2 && MayUseTwoRegisters(*key));
    if (accepted)
        key->RegisterCount = count;
    // Runs even on refusal, so `ShowNumberFields` puts the stored count back in the spin box.
    FitNumbersToAddress(*key);
    Commit(accepted ? MarkModified | Snapshot : 0u);
}

// Returns the flags the base dialog commits: a snapshot only when the type changed, and always a
// row refresh.
unsigned CFuncKeyPropertyDlg::TypeChosen(bool changed, int)
{
    const auto key = Bound<CFuncKeyElement>();
    FitNumbersToAddress(*key);
    return (changed ? unsigned{Snapshot} : 0u) | RefreshRow;
}

unsigned CFuncKeyPropertyDlg::GroupChosen(bool changed)
{
    const auto key = Bound<CFuncKeyElement>();
    // After a group change, a station below the new floor is reset to 1, and the register count
    // and values are refitted.
    if (changed) {
        // The station and the register count are checked against the chosen
        // group, as their own fields check them.
        if (key->GetStation() < LowestStation()) {
            key->SetStation(1);
            ShowStation();
        }
        FitNumbersToAddress(*key);
    }
    return Snapshot | RefreshRow;
}
