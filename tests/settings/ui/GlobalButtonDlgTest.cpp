// The global-buttons dialog on the offscreen platform: adding up to sixteen
// buttons, deleting, the functions and their layouts, the address lists,
// station and jump screen, protection, the number boxes, and what OK and
// Cancel leave in the document.

#include "StringIds.h"
#include "base/GbkText.h"
#include "devices/ElementTypeText.h"
#include "model/CVX50TextDoc.h"
#include "settings/GlobalButtonRules.h"
#include "settings/ui/CGlobalButtonDlg.h"
#include "settings/ui/CKeySelectDlg.h"
#include "support/DialogTesting.h"
#include "support/PageTesting.h"
#include "support/ScriptedEditor.h"
#include "support/TableGroups.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/CSpinEdit.h"
#include "widgets/CStepEdit.h"
#include "widgets/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

// Builds the fixture address table of five groups; the third MakeGroup argument is what a later
// test calls the access mode, 1 for M and N and 0 for X, and station 0 is accepted only where the
// group has mode 1.
AddressTable Table()
{
    // D's addresses 0x100, 0x101 and 0x105 leave a gap on purpose: D0 has a next word (D1 at
    // 0x101), while D1 and D5 have none, which the typed-name test uses to refuse two registers.
    return {MakeGroup("M", BitElementType, 1, {{"M0", 0, 0}, {"M1", 1, 0}}),
            MakeGroup("X", BitElementType, 0, {{"X0", 0, 0}}),
            MakeGroup("D", Word16ElementType, 2, {{"D0", 0x100, 0}, {"D1", 0x101, 0}, {"D5", 0x105, 0}}),
            MakeGroup("N", Word16ElementType, 1, {{"N0", 0, 0}}),
            MakeGroup("DD", Word32ElementType, 1, {{"DD0", 0, 0}})};
}

// Reaches the line edit inside the named CStepEdit, so tests can type into and read a number box
// as the user would rather than setting its value directly.
QLineEdit* Box(QWidget& dialog, const char* name)
{
    return NamedChild<CStepEdit>(dialog, QString::fromLatin1(name))->Edit();
}

// Clicks the dialog's Add button.
void ClickAdd(QDialog& dialog)
{
    ClickButton(NamedChild<QPushButton>(dialog, "add"));
}

// Clicks the dialog's Delete button.
void ClickDelete(QDialog& dialog)
{
    ClickButton(NamedChild<QPushButton>(dialog, "delete"));
}

// Whether `widget` shows when its dialog does.
bool Shown(QWidget& dialog, QWidget* widget)
{
    // isVisibleTo tells whether the widget would show with the dialog, so a layout can be checked
    // whether or not the window has been exposed.
    return widget->isVisibleTo(&dialog);
}

// The editor's user interface with the fixture table; the next key
// selections take the first key offered.
struct ButtonEditor : GuiEditor {
    // A new button is expected to take these defaults, seen as station box "3" and as a stored
    // Port of 1.
    ButtonEditor()
    {
        document.AddressTable = Table();
        document.DefaultStation = 3;
        document.DefaultPort = 1;
    }

    // Queues `count` handlers, used in order, one for each key-selection dialog the editor runs;
    // each shows the dialog, accepts it and returns its result, so every Add takes the first key
    // offered.
    void ScriptKeys(int count)
    {
        for (int i = 0; i < count; ++i)
            ui->dialogs.push_back([](QDialog& dialog) {
                dynamic_cast<CKeySelectDlg&>(dialog).show();
                ClickOk(dialog);
                return dialog.result();
            });
    }

    // A dialog with one button of `function`, 16-bit register D0 unless a
    // coil, in `format`.
    GlobalButton Button(int function, NumberFormat format = NumberFormat::Unsigned) const
    {
        // KeyCode 22 is the same for every fixture button, so tests that build several buttons
        // give the others different codes, or the key list could not tell them apart.
        GlobalButton button;
        SetButtonFunction(button, function);
        // Jump buttons are built like coil buttons, as bit type with M0, so a later switch to the
        // coil function finds a coil address already in place.
        const bool coil = function == SetCoilFunction || function == JumpFunction;
        button.ElementType = coil ? 0 : 16;
        // TypeText is derived from ElementType so the stored text always matches the type set on
        // the line above.
        button.TypeText = ElementTypeText(button.ElementType);
        button.GroupName = coil ? "M" : "D";
        button.ElementName = coil ? "M0" : "D0";
        button.DisplayFormat = static_cast<std::uint8_t>(format);
        button.KeyCode = 22;
        return button;
    }
};

} // namespace

// Each slot builds its own editor, document and dialog, so no state passes from one test to the
// next; only the program folder set by initTestCase is shared.
class GlobalButtonDlgTest : public QObject {
    Q_OBJECT

private:
    // Kept for the whole test case so the folder outlives every slot; QTemporaryDir removes it
    // when the object is destroyed.
    QTemporaryDir m_programFolder;

private slots:
    // QtTest runs this before any test slot; the check fails the run early if the shipped device
    // cannot be placed in the temporary folder.
    void initTestCase() { QVERIFY(UseProgramFolderWithShippedDevice(m_programFolder.path())); }

    // With no buttons at first, the frame and function radios stay disabled until Add creates a
    // button to edit.
    void addsSixteenButtonsAndRefusesTheSeventeenth()
    {
        ButtonEditor editor;
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("全局按钮"));
        QVERIFY(!NamedChild<QGroupBox>(dialog, "frame")->isEnabled());
        QVERIFY(!NamedChild<QRadioButton>(dialog, "function0")->isEnabled());

        // Seventeen handlers, one more than the limit: had the seventeenth Add asked for a key,
        // dialogsRun would reach 17, so the later check at 16 shows the refusal comes before any
        // key selection.
        editor.ScriptKeys(17);
        ClickAdd(dialog);
        auto* keys = NamedChild<QComboBox>(dialog, "keys");
        QCOMPARE(keys->count(), 1);
        QCOMPARE(keys->currentText(), QStringLiteral("'F1'键"));
        QVERIFY(NamedChild<QGroupBox>(dialog, "frame")->isEnabled());
        QCOMPARE(NamedChild<QGroupBox>(dialog, "frame")->title(), QStringLiteral("线圈"));
        QVERIFY(NamedChild<QRadioButton>(dialog, "function1")->isChecked());
        QVERIFY(NamedChild<QRadioButton>(dialog, "coil0")->isChecked());
        QVERIFY(NamedChild<QRadioButton>(dialog, "com1")->isChecked());
        QCOMPARE(Box(dialog, "station")->text(), QStringLiteral("3"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "type")->currentText(), QStringLiteral("位元件"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), QStringLiteral("M"));
        QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), QStringLiteral("M0"));
        // A new coil button shows value 65535 and step and limit 0, the values the delete test
        // later sees again once the list is empty.
        QCOMPARE(Box(dialog, "value")->text(), QStringLiteral("65535"));
        QCOMPARE(Box(dialog, "step")->text(), QStringLiteral("0"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("0"));
        // The coil layout shows the coil radios and hides the jump screen and the number format.
        QVERIFY(Shown(dialog, NamedChild<QRadioButton>(dialog, "coil4")));
        QVERIFY(!Shown(dialog, NamedChild<CSpinEdit>(dialog, "jumpScreen")));
        QVERIFY(!Shown(dialog, NamedChild<QComboBox>(dialog, "format")));

        for (int i = 1; i < 16; ++i)
            ClickAdd(dialog);
        QCOMPARE(editor.ui->dialogsRun, 16);
        QCOMPARE(keys->count(), 16);
        // No message may appear while adding up to the limit; only the seventeenth Add produces
        // one.
        QVERIFY(editor.ui->shown.isEmpty());
        ClickAdd(dialog);
        QCOMPARE(editor.ui->dialogsRun, 16); // no key selection
        QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("全局按钮已达到最大数量!")});
        QCOMPARE(keys->count(), 16);

        // OK commits the edits: sixteen buttons, the last one added selected as index 15, and the
        // project marked modified.
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons.size(), std::size_t(16));
        QCOMPARE(editor.document.SelectedGlobalButton, 15);
        QCOMPARE(editor.document.ProjectModified, 1);
        // Collecting the key codes in a set requires all sixteen to differ, so no two buttons
        // share a key.
        std::set<int> codes;
        for (const GlobalButton& button : editor.document.GlobalButtons)
            codes.insert(button.KeyCode);
        QCOMPARE(codes.size(), std::size_t(16));
        const GlobalButton& first = editor.document.GlobalButtons.front();
        QCOMPARE(first.KeyCode, 22);
        QCOMPARE(int(first.Function), 4);
        QCOMPARE(first.Station, 3);
        QCOMPARE(first.Port, 1);
        QCOMPARE(first.GroupName, std::string("M"));
        QCOMPARE(first.ElementName, std::string("M0"));
        // Type text is stored GBK-encoded, so it is compared with the GBK form of the expected
        // UTF-8 text.
        QCOMPARE(first.TypeText, GbkFromUtf8("位元件"));
    }

    // Only word groups exist here, so a new coil button finds no bit group and stores empty group
    // and element names.
    void withoutBitGroupsANewButtonHasNoAddress()
    {
        ButtonEditor editor;
        editor.document.AddressTable = {MakeGroup("D", Word16ElementType, 2, {{"D0", 0, 0}})};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        editor.ScriptKeys(1);
        ClickAdd(dialog);
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons.front().GroupName, std::string());
        QCOMPARE(editor.document.GlobalButtons.front().ElementName, std::string());
    }

    void cancelAfterAddAndDeleteLeavesTheButtons()
    {
        // ScriptedEditor runs the real command, so the global-button dialog itself is the first
        // scripted handler and the key selection, asked for by Add, is the second.
        ScriptedEditor editor;
        editor.document.GlobalButtons.resize(2);
        editor.document.GlobalButtons[1].KeyCode = 4;
        const std::vector<GlobalButton> before = editor.document.GlobalButtons;
        editor.document.ProjectModified = 0;
        // The handler captures the editor by reference so it can set the confirmation answers
        // while the dialog is running.
        editor.ui->dialogs.push_back([&editor](QDialog& dialog) {
            ShowActive(dynamic_cast<CGlobalButtonDlg&>(dialog));
            ClickAdd(dialog);
            editor.ui->answers = {IdYes};
            ClickDelete(dialog);
            ClickDelete(dialog);
            ClickCancel(dialog);
            return dialog.result();
        });
        editor.ui->dialogs.push_back([](QDialog& dialog) {
            dynamic_cast<CKeySelectDlg&>(dialog).show();
            ClickOk(dialog);
            return dialog.result();
        });
        // ExecuteCommand must run both handlers; afterwards Cancel has to leave the button vector
        // equal to the copy taken before and the modified flag unset, despite the add and the
        // deletes.
        editor.frame->ExecuteCommand(Cmd::GlobalButtons);
        QCOMPARE(editor.ui->dialogsRun, 2);
        QVERIFY(editor.document.GlobalButtons == before);
        QCOMPARE(editor.document.ProjectModified, 0);
    }

    // Three jump buttons on distinct keys; a selection index out of range must fall back to the
    // first button.
    void deleteAsksAndSelectsTheButtonBefore()
    {
        ButtonEditor editor;
        editor.document.GlobalButtons = {editor.Button(JumpFunction), editor.Button(JumpFunction),
                                         editor.Button(JumpFunction)};
        editor.document.GlobalButtons[1].KeyCode = 16;
        editor.document.GlobalButtons[2].KeyCode = 10;
        editor.document.SelectedGlobalButton = 7; // names no button: the first
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        auto* keys = NamedChild<QComboBox>(dialog, "keys");
        QCOMPARE(keys->currentIndex(), 0);
        ChooseText(keys, QStringLiteral("'F3'键"));

        // Answering No shows the question and keeps all three buttons; answering Yes removes the
        // chosen one and selects the button before it.
        editor.ui->answers = {IdNo};
        ClickDelete(dialog);
        QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("您是否要删除当前按钮吗？")});
        QCOMPARE(keys->count(), 3);
        editor.ui->answers = {IdYes};
        ClickDelete(dialog);
        QCOMPARE(keys->count(), 2);
        QCOMPARE(keys->currentText(), QStringLiteral("'F2'键"));

        // Two answers for two deletes empty the list; the frame is then disabled and the boxes
        // fall back to a new button's values.
        editor.ui->answers = {IdYes, IdYes};
        ClickDelete(dialog);
        ClickDelete(dialog);
        QCOMPARE(keys->count(), 0);
        QVERIFY(!NamedChild<QGroupBox>(dialog, "frame")->isEnabled());
        QCOMPARE(Box(dialog, "station")->text(), QStringLiteral("3")); // a new button's values
        QCOMPARE(Box(dialog, "value")->text(), QStringLiteral("65535"));
        editor.ui->shown.clear();
        // With nothing left, Delete shows the no-record message instead of asking, which is why
        // the shown list is cleared first.
        ClickDelete(dialog);
        QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("没有可删除的记录!")});
        // OK stores the empty list and resets the selection to 0.
        ClickOk(dialog);
        QVERIFY(editor.document.GlobalButtons.empty());
        QCOMPARE(editor.document.SelectedGlobalButton, 0);
    }

    void protectionNeedsAPasswordTable()
    {
        ButtonEditor editor;
        editor.document.GlobalButtons = {editor.Button(SetRegisterFunction)};
        {
            CGlobalButtonDlg dialog(editor.document, nullptr);
            ShowActive(dialog);
            auto* protect = NamedChild<QCheckBox>(dialog, "protect");
            // With no password table, clicking protect only shows the set-a-password message; the
            // box stays unchecked, and OK stores no protected flag.
            ClickButton(protect);
            QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("请先设置密码(等级)!")});
            QVERIFY(!protect->isChecked());
            QCOMPARE(NamedChild<QComboBox>(dialog, "level")->currentText(), QStringLiteral("无密码"));
            ClickOk(dialog);
            QCOMPARE(editor.document.GlobalButtons[0].Flags & GlobalButton::ProtectedFlag, 0);
        }
        // One password entry and a highest level of 2 give the level box two entries, disabled
        // until protection is checked.
        editor.document.PasswordTable = {{0, 2, "1234"}};
        editor.document.HighestPasswordLevel = 2;
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        auto* protect = NamedChild<QCheckBox>(dialog, "protect");
        auto* level = NamedChild<QComboBox>(dialog, "level");
        QCOMPARE(level->count(), 2);
        QVERIFY(!level->isEnabled());
        ClickButton(protect);
        QVERIFY(protect->isChecked());
        QVERIFY(level->isEnabled());
        ChooseText(level, QStringLiteral("中级"));
        // Choosing the middle level stores UserLevel 1 together with the protected flag.
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].Flags & GlobalButton::ProtectedFlag, int(GlobalButton::ProtectedFlag));
        QCOMPARE(editor.document.GlobalButtons[0].UserLevel, 1);

        // Reopened, the dialog shows the stored level; unchecking protect disables the level box
        // and returns it to index 0, so OK stores neither flag nor level.
        CGlobalButtonDlg again(editor.document, nullptr);
        ShowActive(again);
        auto* shownLevel = NamedChild<QComboBox>(again, "level");
        QCOMPARE(shownLevel->currentText(), QStringLiteral("中级"));
        ClickButton(NamedChild<QCheckBox>(again, "protect"));
        QVERIFY(!shownLevel->isEnabled());
        QCOMPARE(shownLevel->currentIndex(), 0);
        ClickOk(again);
        QCOMPARE(editor.document.GlobalButtons[0].Flags & GlobalButton::ProtectedFlag, 0);
        QCOMPARE(editor.document.GlobalButtons[0].UserLevel, 0);
    }

    void stationZeroOnlyWhereTheGroupTakesIt()
    {
        ButtonEditor editor;
        // A register button on N (mode 1) and a coil button on M; entering station 0 for the
        // register shows no message.
        GlobalButton reg = editor.Button(SetRegisterFunction);
        reg.GroupName = "N";
        reg.ElementName = "N0";
        GlobalButton coil = editor.Button(SetCoilFunction);
        coil.KeyCode = 16;
        editor.document.GlobalButtons = {reg, coil};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        QLineEdit* station = Box(dialog, "station");
        EnterText(station, QStringLiteral("0"));
        QVERIFY(editor.ui->shown.isEmpty());

        ChooseText(NamedChild<QComboBox>(dialog, "keys"), QStringLiteral("'F2'键"));
        // On the coil button with action coil0, station 0 is accepted on M as well.
        EnterText(station, QStringLiteral("0")); // set coil ON on a coil group
        QVERIFY(editor.ui->shown.isEmpty());
        EnterText(station, QStringLiteral("5"));
        // After the switch to toggle, 0 is refused with the range message and the box keeps 5; 256
        // is refused too, the second message.
        ClickButton(NamedChild<QRadioButton>(dialog, "coil2")); // toggle
        EnterText(station, QStringLiteral("0"));
        QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("请填入一个在1和255之间的整数!")});
        QCOMPARE(station->text(), QStringLiteral("5"));
        EnterText(station, QStringLiteral("256"));
        QCOMPARE(editor.ui->shown.size(), 2);
        QCOMPARE(station->text(), QStringLiteral("5"));

        // On X, with mode 0, station 0 is refused even with coil0 again, the third message, so the
        // coil button stores station 5 and group X.
        ChooseText(NamedChild<QComboBox>(dialog, "group"), QStringLiteral("X")); // access mode 0
        ClickButton(NamedChild<QRadioButton>(dialog, "coil0"));
        EnterText(station, QStringLiteral("0"));
        QCOMPARE(editor.ui->shown.size(), 3);
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].Station, 0);
        QCOMPARE(editor.document.GlobalButtons[1].Station, 5);
        QCOMPARE(ButtonCoilAction(editor.document.GlobalButtons[1]), 0);
        QCOMPARE(editor.document.GlobalButtons[1].GroupName, std::string("X"));
    }

    // A jump's station was never chosen (a read gives a jump none): one
    // changed into a button that sends takes the project's station, not 0.
    void aJumpThatStartsToSendTakesTheProjectsStation()
    {
        ButtonEditor editor;
        GlobalButton unchosen = editor.Button(JumpFunction);
        unchosen.Station = 0;
        GlobalButton chosen = editor.Button(JumpFunction);
        chosen.Station = 5;
        chosen.KeyCode = 16;
        editor.document.GlobalButtons = {unchosen, chosen};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);

        // Switching the jump whose station is 0 to the coil function shows the project's station
        // 3; the jump with station 5 keeps 5 when it becomes a register button, and no message is
        // shown.
        ClickButton(NamedChild<QRadioButton>(dialog, "function1"));
        QCOMPARE(Box(dialog, "station")->text(), QStringLiteral("3"));
        ChooseText(NamedChild<QComboBox>(dialog, "keys"), QStringLiteral("'F2'键"));
        ClickButton(NamedChild<QRadioButton>(dialog, "function2"));
        QCOMPARE(Box(dialog, "station")->text(), QStringLiteral("5"));
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].Station, 3);
        QCOMPARE(editor.document.GlobalButtons[1].Station, 5);
        QVERIFY(editor.ui->shown.isEmpty());
    }

    // A jump button shows the screen box and hides the station and address controls; the frame is
    // titled for a screen.
    void jumpScreenMustBeAScreenNumber()
    {
        ButtonEditor editor;
        editor.document.GlobalButtons = {editor.Button(JumpFunction)};
        editor.document.GlobalButtons[0].JumpScreen = 9;
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        QCOMPARE(NamedChild<QGroupBox>(dialog, "frame")->title(), QStringLiteral("画面"));
        QVERIFY(Shown(dialog, NamedChild<CSpinEdit>(dialog, "jumpScreen")));
        QVERIFY(!Shown(dialog, NamedChild<CSpinEdit>(dialog, "station")));
        QVERIFY(!Shown(dialog, NamedChild<QComboBox>(dialog, "group")));
        QLineEdit* jump = Box(dialog, "jumpScreen");
        QCOMPARE(jump->text(), QStringLiteral("9"));
        // 0 and 65536 fall just outside 1 to 65535; each shows the same message and leaves 9 in
        // the box, while 65535, the top of the range, is accepted and stored.
        for (const QString& refused : {QStringLiteral("0"), QStringLiteral("65536")}) {
            editor.ui->shown.clear();
            EnterText(jump, refused);
            QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("请输入1-65535之间的整数!")});
            QCOMPARE(jump->text(), QStringLiteral("9"));
        }
        EnterText(jump, QStringLiteral("65535"));
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].JumpScreen, 65535);
    }

    // A protected coil button with action 1, level 2 and jump screen 7 is moved through every
    // function and back, to show that nothing it holds is lost on the way.
    void aFunctionChangeShowsWhatTheButtonKeeps()
    {
        ButtonEditor editor;
        editor.document.PasswordTable = {{0, 3, "1234"}};
        editor.document.HighestPasswordLevel = 3;
        GlobalButton button = editor.Button(SetCoilFunction);
        SetButtonCoilAction(button, 1);
        button.Flags = GlobalButton::ProtectedFlag;
        button.UserLevel = 2;
        button.JumpScreen = 7;
        editor.document.GlobalButtons = {button};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);

        // As a register button it shows the first 16-bit group D and element D0, one register and
        // the unsigned format, with the value box shown and step and coil radios hidden.
        ClickButton(NamedChild<QRadioButton>(dialog, "function2"));
        QCOMPARE(NamedChild<QGroupBox>(dialog, "frame")->title(), QStringLiteral("寄存器"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "type")->currentText(), QStringLiteral("16位字元件"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "type")->count(), 2);
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->count(), 2); // the 16-bit groups D and N
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), QStringLiteral("D"));
        QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), QStringLiteral("D0"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "format")->currentText(), QStringLiteral("无符号"));
        QCOMPARE(Box(dialog, "registerCount")->text(), QStringLiteral("1"));
        QVERIFY(Shown(dialog, NamedChild<CStepEdit>(dialog, "value")));
        QVERIFY(!Shown(dialog, NamedChild<CStepEdit>(dialog, "step")));
        QVERIFY(!Shown(dialog, NamedChild<QRadioButton>(dialog, "coil0")));
        // Protection and level are the button's own.
        QVERIFY(NamedChild<QCheckBox>(dialog, "protect")->isChecked());
        QCOMPARE(NamedChild<QComboBox>(dialog, "level")->currentText(), QStringLiteral("高级"));

        // Increment shows step 1 and limit 65535; decrement shows limit 0; the jump layout shows
        // the button's own screen 7.
        ClickButton(NamedChild<QRadioButton>(dialog, "function3"));
        QCOMPARE(Box(dialog, "step")->text(), QStringLiteral("1"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("65535"));
        ClickButton(NamedChild<QRadioButton>(dialog, "function4"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("0"));
        ClickButton(NamedChild<QRadioButton>(dialog, "function0"));
        QCOMPARE(Box(dialog, "jumpScreen")->text(), QStringLiteral("7"));
        // Back on the coil function, action coil1 and group M come back as they were.
        ClickButton(NamedChild<QRadioButton>(dialog, "function1"));
        QVERIFY(NamedChild<QRadioButton>(dialog, "coil1")->isChecked());
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), QStringLiteral("M"));

        // After OK the button is stored exactly as it began: coil function, action 1, protection
        // at level 2, screen 7 and bit type with its type text.
        ClickOk(dialog);
        const GlobalButton& stored = editor.document.GlobalButtons[0];
        QCOMPARE(ButtonFunction(stored), int(SetCoilFunction));
        QCOMPARE(ButtonCoilAction(stored), 1);
        QCOMPARE(stored.Flags & GlobalButton::ProtectedFlag, int(GlobalButton::ProtectedFlag));
        QCOMPARE(stored.UserLevel, 2);
        QCOMPARE(stored.JumpScreen, 7);
        QCOMPARE(stored.ElementType, 0);
        QCOMPARE(stored.TypeText, GbkFromUtf8("位元件"));
        QCOMPARE(stored.DisplayFormat, std::uint8_t(1));
    }

    void setRegisterStoresItsTypeCountAndFormat()
    {
        ButtonEditor editor;
        editor.document.GlobalButtons = {editor.Button(SetCoilFunction)};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        // Turning a coil button into a register button and accepting stores type 16, one register,
        // and the first 16-bit group and element, D and D0.
        ClickButton(NamedChild<QRadioButton>(dialog, "function2"));
        ClickOk(dialog);
        const GlobalButton& stored = editor.document.GlobalButtons[0];
        QCOMPARE(stored.ElementType, 16);
        QCOMPARE(stored.RegisterCount, 1);
        QCOMPARE(stored.DisplayFormat, std::uint8_t(1));
        QCOMPARE(stored.GroupName, std::string("D"));
        QCOMPARE(stored.ElementName, std::string("D0"));
    }

    void groupsNAndSWarnOnQm4Devices()
    {
        ButtonEditor editor;
        // With this protocol library, choosing N shows the model-restriction warning but still
        // takes the group; the element moves to N0 and OK stores both names.
        editor.document.ProtocolLibraryName = "QM4-232.dll";
        editor.document.GlobalButtons = {editor.Button(SetRegisterFunction)};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        ChooseText(NamedChild<QComboBox>(dialog, "group"), QStringLiteral("N"));
        QCOMPARE(editor.ui->shown, QStringList{QStringLiteral("此元件只限于QM4FBD机种!")});
        QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), QStringLiteral("N0"));
        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].GroupName, std::string("N"));
        QCOMPARE(editor.document.GlobalButtons[0].ElementName, std::string("N0"));
    }

    // A name picked with the mouse or the keys is the button's element, after
    // OK and in the dialog opened again.
    void namesPickedInTheListAreBound()
    {
        const std::pair<int, QString> cases[] = {{SetCoilFunction, QStringLiteral("M1")},
                                                 {SetRegisterFunction, QStringLiteral("D5")}};
        // Two ways of picking times two functions; each pass builds a fresh editor and dialog so
        // no case sees another's state.
        for (const auto pick : {&PickWithMouse, &PickWithKeys})
            for (const auto& [function, name] : cases) {
                ButtonEditor editor;
                editor.document.GlobalButtons = {editor.Button(function)};
                CGlobalButtonDlg dialog(editor.document, nullptr);
                ShowActive(dialog);
                auto* element = NamedChild<CElementNameCombo>(dialog, "element");
                QVERIFY2(pick(element, name), qPrintable(name));
                QCOMPARE(element->currentText(), name);
                // After the pick the list holds only the picked name.
                QCOMPARE(element->count(), 1);
                ClickOk(dialog);
                QCOMPARE(QStringFromGbk(editor.document.GlobalButtons[0].ElementName), name);
                // The second dialog is checked without being shown, so its constructor alone must
                // load the stored name from the document.
                CGlobalButtonDlg again(editor.document, nullptr);
                QCOMPARE(NamedChild<CElementNameCombo>(again, "element")->currentText(), name);
            }
    }

    // A button a panel read left without its names (the PC's table lacks
    // them) shows the first group and element of its type; the write refuses
    // it until it is bound. An element picked there (the one shown included),
    // with the mouse or the keys, or typed, binds the button in the group
    // shown.
    void elementsPickedForAnUnboundButtonBindItsGroup()
    {
        using Pick = bool (*)(CElementNameCombo*, const QString&);
        // Captureless lambdas convert to the plain function pointer Pick; the third one types the
        // name, closes the list and reports whether the text stuck.
        const Pick picks[] = {
            [](CElementNameCombo* element, const QString& name) { return PickWithMouse(element, name); },
            [](CElementNameCombo* element, const QString& name) { return PickWithKeys(element, name); },
            [](CElementNameCombo* element, const QString& name) {
                EnterText(element->lineEdit(), name);
                element->hidePopup();
                return element->currentText() == name;
            },
        };
        // M0 is the element an unbound coil button already shows, so picking it must still bind
        // the button.
        const std::pair<int, QString> cases[] = {{SetCoilFunction, QStringLiteral("M0")},
                                                 {SetRegisterFunction, QStringLiteral("D5")}};
        for (const Pick pick : picks)
            for (const auto& [function, name] : cases) {
                ButtonEditor editor;
                GlobalButton unbound = editor.Button(function);
                // Clearing both names makes the button unbound; the group box must still show M or
                // D, the first group of its type.
                unbound.GroupName.clear();
                unbound.ElementName.clear();
                editor.document.GlobalButtons = {unbound};
                CGlobalButtonDlg dialog(editor.document, nullptr);
                ShowActive(dialog);
                const QString group = function == SetCoilFunction ? QStringLiteral("M") : QStringLiteral("D");
                QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), group);
                QVERIFY2(pick(NamedChild<CElementNameCombo>(dialog, "element"), name), qPrintable(name));
                ClickOk(dialog);
                const GlobalButton& stored = editor.document.GlobalButtons[0];
                QCOMPARE(QStringFromGbk(stored.GroupName), group);
                QCOMPARE(QStringFromGbk(stored.ElementName), name);
            }
    }

    void typedElementNamesAreTakenWithTheirNextWord()
    {
        ButtonEditor editor;
        editor.document.GlobalButtons = {editor.Button(SetRegisterFunction)};
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        auto* element = NamedChild<CElementNameCombo>(dialog, "element");
        // Typing a name opens the list; once it is closed, the list holds just that name and it is
        // the current element.
        EnterText(element->lineEdit(), QStringLiteral("D1"));
        QVERIFY(element->IsListOpen());
        element->hidePopup();
        QCOMPARE(element->count(), 1);
        QCOMPARE(element->currentText(), QStringLiteral("D1"));

        // Two registers need the next word: D1 (0x101) has none, D0 has D1.
        EnterText(Box(dialog, "registerCount"), QStringLiteral("2"));
        QCOMPARE(Box(dialog, "registerCount")->text(), QStringLiteral("1"));
        EnterText(element->lineEdit(), QStringLiteral("D0"));
        element->hidePopup();
        EnterText(Box(dialog, "registerCount"), QStringLiteral("2"));
        QCOMPARE(Box(dialog, "registerCount")->text(), QStringLiteral("2"));
        // With two registers, D5 at 0x105 is refused since 0x106 is missing, so D0 stays.
        EnterText(element->lineEdit(), QStringLiteral("D5"));
        element->hidePopup();
        QCOMPARE(element->currentText(), QStringLiteral("D0"));
        // With two registers the values are 32 bits wide.
        EnterText(Box(dialog, "value"), QStringLiteral("4294967295"));
        QCOMPARE(Box(dialog, "value")->text(), QStringLiteral("4294967295"));

        ClickOk(dialog);
        QCOMPARE(editor.document.GlobalButtons[0].ElementName, std::string("D0"));
        QCOMPARE(editor.document.GlobalButtons[0].RegisterCount, 2);
        QCOMPARE(editor.document.GlobalButtons[0].Value, -1);
    }

    void numberBoxesFollowTheFormatAndWidth()
    {
        ButtonEditor editor;
        GlobalButton increment = editor.Button(IncrementFunction, NumberFormat::Hex);
        increment.Limit = 0x1234;
        editor.document.GlobalButtons = {editor.Button(SetRegisterFunction, NumberFormat::Hex), increment};
        editor.document.GlobalButtons[1].KeyCode = 16;
        CGlobalButtonDlg dialog(editor.document, nullptr);
        ShowActive(dialog);
        QLineEdit* value = Box(dialog, "value");
        // HEX input is upper-cased; 1FFFF needs more than 16 bits and is refused, leaving FF.
        EnterText(value, QStringLiteral("ff"));
        QCOMPARE(value->text(), QStringLiteral("FF"));
        EnterText(value, QStringLiteral("1FFFF"));
        QCOMPARE(value->text(), QStringLiteral("FF"));
        EnterText(value, QStringLiteral("FFFF"));
        // Format changes convert the value: 0xFFFF read as signed is -1, and -5 in HEX is 0x10000
        // - 5 = FFFB.
        ChooseText(NamedChild<QComboBox>(dialog, "format"), QStringLiteral("有符号"));
        QCOMPARE(value->text(), QStringLiteral("-1"));
        EnterText(value, QStringLiteral("-5"));
        ChooseText(NamedChild<QComboBox>(dialog, "format"), QStringLiteral("HEX"));
        QCOMPARE(value->text(), QStringLiteral("FFFB"));
        ChooseText(NamedChild<QComboBox>(dialog, "format"), QStringLiteral("有符号"));
        // At the signed 16-bit maximum 32767 the up arrow does nothing, while the down arrow gives
        // 32766, the value stored for the first button.
        EnterText(value, QStringLiteral("32767"));
        ClickArrow(value, +1);
        QCOMPARE(value->text(), QStringLiteral("32767"));
        ClickArrow(value, -1);
        QCOMPARE(value->text(), QStringLiteral("32766"));

        // An increment button in HEX shows its own limit.
        ChooseText(NamedChild<QComboBox>(dialog, "keys"), QStringLiteral("'F2'键"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("1234"));
        QLineEdit* step = Box(dialog, "step");
        // 0, 00 and an empty box are each refused for the step, which keeps 5 every time; the down
        // arrow then gives 4.
        for (const QString& refused : {QStringLiteral("0"), QStringLiteral("00"), QString()}) {
            EnterText(step, QStringLiteral("5"));
            EnterText(step, refused);
            QCOMPARE(step->text(), QStringLiteral("5"));
        }
        ClickArrow(step, -1);
        QCOMPARE(step->text(), QStringLiteral("4"));

        // A decrement button, signed, one register: a type change resets the
        // limit to the bottom of the range.
        ClickButton(NamedChild<QRadioButton>(dialog, "function4"));
        ChooseText(NamedChild<QComboBox>(dialog, "format"), QStringLiteral("有符号"));
        ChooseText(NamedChild<QComboBox>(dialog, "type"), QStringLiteral("16位字元件"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("-32768"));
        ChooseText(NamedChild<QComboBox>(dialog, "type"), QStringLiteral("32位字元件"));
        QCOMPARE(Box(dialog, "limit")->text(), QStringLiteral("-2147483648"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), QStringLiteral("DD"));

        ClickOk(dialog);
        const std::vector<GlobalButton>& stored = editor.document.GlobalButtons;
        QCOMPARE(stored[0].Value, 32766);
        QCOMPARE(stored[0].DisplayFormat, std::uint8_t(2));
        // The step of 4 entered for the increment is not kept: the button, now a decrement, stores
        // step 1.
        QCOMPARE(stored[1].Step, 1); // a new decrement steps by 1
        // -2147483647 - 1 is written this way because 2147483648 is not an int literal, so
        // -2147483648 would not be an int.
        QCOMPARE(stored[1].Limit, -2147483647 - 1);
        QCOMPARE(stored[1].ElementType, 32);
        QCOMPARE(stored[1].GroupName, std::string("DD"));
        QCOMPARE(stored[1].ElementName, std::string("DD0"));
    }

    void theCommandOpensTheDialogOnTheDocument()
    {
        // This editor keeps its own document and table, so the button added through the command
        // takes group Coil and element C0 rather than a fixture address.
        ScriptedEditor editor;
        editor.ui->dialogs.push_back([](QDialog& dialog) {
            ShowActive(dynamic_cast<CGlobalButtonDlg&>(dialog));
            ClickAdd(dialog);
            ClickOk(dialog);
            return dialog.result();
        });
        editor.ui->dialogs.push_back([](QDialog& dialog) {
            dynamic_cast<CKeySelectDlg&>(dialog).show();
            ClickOk(dialog);
            return dialog.result();
        });
        editor.frame->ExecuteCommand(Cmd::GlobalButtons);
        QCOMPARE(editor.document.GlobalButtons.size(), std::size_t(1));
        QCOMPARE(editor.document.GlobalButtons[0].GroupName, std::string("Coil"));
        QCOMPARE(editor.document.GlobalButtons[0].ElementName, std::string("C0"));

        // Shown as the user sees it: the window keeps one size, room for the
        // largest layout, whichever function is shown; no control is cut off.
        CGlobalButtonDlg dialog(editor.document, nullptr);
        // Shown normally and waited for until exposed, so sizes and the saved picture reflect the
        // real window.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(SavePicture(&dialog, QStringLiteral("GlobalButtonDlg.png")));
        const QSize opened = dialog.size();
        // The order ends on function4, so the second picture shows the decrement layout; after
        // each click the pending events are processed before the size, the layout and any cut-off
        // text are checked.
        for (const char* function : {"function3", "function2", "function0", "function1", "function4"}) {
            QTest::mouseClick(NamedChild<QRadioButton>(dialog, function), Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY2(dialog.size() == opened, function);
            QVERIFY2(ShowsWholeLayout(&dialog), function);
            QVERIFY2(CutOffTexts(&dialog).isEmpty(), qPrintable(CutOffTexts(&dialog).join("; ")));
        }
        QVERIFY(SavePicture(&dialog, QStringLiteral("GlobalButtonDlgDecrement.png")));
    }
};

// QTEST_MAIN supplies main, creating the application and running the slots; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GlobalButtonDlgTest)
#include "GlobalButtonDlgTest.moc"
