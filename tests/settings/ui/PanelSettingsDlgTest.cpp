// The panel-settings dialog on the offscreen platform: how it opens, its
// enable rules, the registers it names, the number fields, the checks on OK
// and what the command stores.

#include "StringIds.h"
#include "base/GbkText.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"
#include "settings/ui/CPanelSettingsDlg.h"
#include "support/DialogTesting.h"
#include "support/PageTesting.h"
#include "support/ScriptedEditor.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/CSpinEdit.h"
#include "widgets/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds an address table with one bit group M and two 16-bit word groups: D with three elements
// at offsets 0 to 2, and R with the single element R7. The tests rely on this shape: the group
// combo lists only D and R, D0's report register is D1, and D2 and R7 have no element after them.
AddressTable WordTable()
{
    return {MakeGroup("M", BitElementType, 1, {{"M0", 0, 0}}),
            MakeGroup("D", Word16ElementType, 2, {{"D0", 0, 0}, {"D1", 1, 0}, {"D2", 2, 0}}),
            MakeGroup("R", Word16ElementType, 2, {{"R7", 7, 0}})};
}

// Returns the line edit inside the CSpinEdit child that has the given object name, so that tests
// can type into a number field and read back the text it keeps.
QLineEdit* EditOf(QDialog& dialog, const char* name)
{
    return NamedChild<CSpinEdit>(dialog, name)->Edit();
}

} // namespace

// Qt Test runs each private slot as one test, in declaration order, after initTestCase. Each test
// builds its own document or editor, so no test depends on another's state.
class PanelSettingsDlgTest : public QObject {
    Q_OBJECT

private:
    // Serves as the program folder for the whole run and is removed when the test object is
    // destroyed, because QTemporaryDir removes its folder by default.
    QTemporaryDir m_programFolder;

private slots:
    // Runs once before any test. If this QVERIFY fails, Qt Test runs none of the remaining tests.
    void initTestCase() { QVERIFY(UseProgramFolderWithShippedDevice(m_programFolder.path())); }

    // Expected defaults for a new project: screens 1, station 1, communication time 20 and
    // time-out 300. With DefaultPort set to 1, the com1 radio is the one checked.
    void aNewProjectOpensWithItsDefaults()
    {
        CVX50TextDoc doc;
        doc.AddressTable = WordTable();
        doc.DefaultPort = 1;
        // The dialog is never shown here: every check reads the state the constructor set.
        CPanelSettingsDlg dialog(doc, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("设置VX系列"));
        QCOMPARE(EditOf(dialog, "mainScreen")->text(), QStringLiteral("1"));
        QCOMPARE(EditOf(dialog, "saverScreen")->text(), QStringLiteral("1"));
        QCOMPARE(EditOf(dialog, "station")->text(), QStringLiteral("1"));
        QCOMPARE(EditOf(dialog, "commTime")->text(), QStringLiteral("20"));
        QCOMPARE(EditOf(dialog, "timeout")->text(), QStringLiteral("300"));
        QCOMPARE(NamedChild<QComboBox>(dialog, "saverIndex")->currentText(), QStringLiteral("无"));
        QVERIFY(!NamedChild<QCheckBox>(dialog, "autoSwitch")->isChecked());
        QVERIFY(!NamedChild<QCheckBox>(dialog, "reportScreen")->isChecked());
        QVERIFY(NamedChild<QRadioButton>(dialog, "com1")->isChecked()); // the device's default port
        // While neither interaction check is ticked, the register group, element and station
        // controls stay disabled.
        for (const char* name : {"group", "element", "station"})
            QVERIFY2(!NamedChild<QWidget>(dialog, name)->isEnabled(), name);
        QVERIFY(!NamedChild<QRadioButton>(dialog, "rs485")->isEnabled());
        // M is a bit group and is left out of the list, so the two entries are D and R, and the
        // first one, D, is selected.
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->count(), 2); // the 16-bit word groups
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->currentText(), QStringLiteral("D"));
        // No control register is chosen yet: none is shown.
        QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), QString());
        for (const char* name : {"showSaverScreen", "backlightOff", "saverScreen", "clearAfterSwitch"})
            QVERIFY2(!NamedChild<QWidget>(dialog, name)->isEnabled(), name);
        // The dialog is sized to its size hint before the picture is saved, so the image shows the
        // laid-out dialog.
        dialog.resize(dialog.sizeHint());
        QVERIFY(SavePicture(&dialog, QStringLiteral("PanelSettingsDlg.png")));
    }

    void noScreenSaverDisablesItsControls()
    {
        CVX50TextDoc doc;
        CPanelSettingsDlg dialog(doc, nullptr);
        ShowActive(dialog);
        auto* index = NamedChild<QComboBox>(dialog, "saverIndex");
        auto* show = NamedChild<QCheckBox>(dialog, "showSaverScreen");
        auto* backlight = NamedChild<QCheckBox>(dialog, "backlightOff");
        auto* saverScreen = NamedChild<CSpinEdit>(dialog, "saverScreen");

        // Choosing a saver entry enables the show and backlight checks. The saver screen number
        // waits for the show check.
        ChooseText(index, QStringLiteral("3分钟后"));
        QVERIFY(show->isEnabled());
        QVERIFY(backlight->isEnabled());
        QVERIFY(!saverScreen->isEnabled()); // only once the screen is shown
        ClickButton(show);
        QVERIFY(saverScreen->isEnabled());
        ClickButton(backlight);

        // Going back to the first entry (index 0) disables both checks and also unticks them.
        // Values() therefore reports 0 for all three fields, not the ticks made above.
        ChooseText(index, QStringLiteral("无"));
        QVERIFY(!show->isEnabled());
        QVERIFY(!backlight->isEnabled());
        QVERIFY(!saverScreen->isEnabled());
        QVERIFY(!show->isChecked());
        QVERIFY(!backlight->isChecked());
        QCOMPARE(dialog.Values().ShowSaverScreen, 0);
        QCOMPARE(dialog.Values().BacklightOffOnSaver, 0);
        QCOMPARE(dialog.Values().ScreenSaverIndex, 0);
    }

    // Index 9 has no entry in the combo, so nothing is selected (-1). Because it is not index 0,
    // the show check stays enabled, and OK stores 9 unchanged rather than clamping it.
    void aStoredIndexWithoutAnEntryIsKept()
    {
        CVX50TextDoc doc;
        doc.Panel.ScreenSaverIndex = 9;
        CPanelSettingsDlg dialog(doc, nullptr);
        QCOMPARE(NamedChild<QComboBox>(dialog, "saverIndex")->currentIndex(), -1);
        QVERIFY(NamedChild<QCheckBox>(dialog, "showSaverScreen")->isEnabled());
        ShowActive(dialog);
        ClickOk(dialog);
        QCOMPARE(dialog.Values().ScreenSaverIndex, 9);
    }

    void interactionChecksNameTheirRegisters()
    {
        CVX50TextDoc doc;
        doc.AddressTable = WordTable();
        CPanelSettingsDlg dialog(doc, nullptr);
        ShowActive(dialog);
        auto* autoSwitch = NamedChild<QCheckBox>(dialog, "autoSwitch");
        auto* report = NamedChild<QCheckBox>(dialog, "reportScreen");
        auto* controlText = NamedChild<QLabel>(dialog, "controlRegister");
        auto* reportText = NamedChild<QLabel>(dialog, "reportRegister");

        // Checked before a register is chosen, the switches name none.
        ClickButton(autoSwitch);
        QVERIFY(autoSwitch->isChecked());
        // The label keeps its fixed prefix and two spaces with no name after them. After D0 is
        // picked, the same prefix is followed by D0.
        QCOMPARE(controlText->text(), QStringLiteral("对应  "));
        QVERIFY(NamedChild<QCheckBox>(dialog, "clearAfterSwitch")->isEnabled());
        QVERIFY(NamedChild<QComboBox>(dialog, "group")->isEnabled());
        QVERIFY(NamedChild<CSpinEdit>(dialog, "station")->isEnabled());
        ClickButton(report);
        QVERIFY(report->isChecked());
        QCOMPARE(reportText->text(), QStringLiteral("对应  "));
        auto* element = NamedChild<CElementNameCombo>(dialog, "element");
        // The report register is the element after the control register in its group: D0 at offset
        // 0 gives D1 at offset 1.
        QVERIFY(PickWithMouse(element, QStringLiteral("D0")));
        QCOMPARE(controlText->text(), QStringLiteral("对应  D0"));
        QCOMPARE(reportText->text(), QStringLiteral("对应  D1"));

        // The last element of its group has no report register after it.
        QVERIFY(PickWithMouse(element, QStringLiteral("D2")));
        // After a pick, the element list holds only the chosen name.
        QCOMPARE(element->count(), 1);
        QCOMPARE(element->currentText(), QStringLiteral("D2"));
        QCOMPARE(controlText->text(), QStringLiteral("对应  D2"));
        // Picking D2 unticks the report check, because nothing follows D2 in the group. A later
        // click on it is refused.
        QVERIFY(!report->isChecked());
        QCOMPARE(reportText->text(), QString());
        ClickButton(report);
        QVERIFY(!report->isChecked());

        // Typing a name of the group takes it.
        EnterText(element->lineEdit(), QStringLiteral("D1"));
        // Typing a name opens the list. hidePopup closes it, so the count below reflects the taken
        // name alone.
        QVERIFY(element->IsListOpen());
        element->hidePopup();
        QCOMPARE(element->count(), 1);
        QCOMPARE(controlText->text(), QStringLiteral("对应  D1"));

        // A group of one element: the report switches off.
        ClickButton(report);
        QVERIFY(report->isChecked());
        // Switching to group R selects its only element, R7. The report check drops, because R has
        // no second element.
        ChooseText(NamedChild<QComboBox>(dialog, "group"), QStringLiteral("R"));
        QCOMPARE(element->currentText(), QStringLiteral("R7"));
        QVERIFY(!report->isChecked());
        QCOMPARE(controlText->text(), QStringLiteral("对应  R7"));

        // Unticking auto switch while report is already off leaves no interaction. The control
        // label empties, and the clear-after-switch check and the group combo are disabled again.
        ClickButton(autoSwitch);
        QCOMPARE(controlText->text(), QString());
        QVERIFY(!NamedChild<QCheckBox>(dialog, "clearAfterSwitch")->isEnabled());
        QVERIFY(!NamedChild<QComboBox>(dialog, "group")->isEnabled());
    }

    // Picked with the mouse or the keys, the name is the control register
    // that OK stores and the dialog shows again.
    void aControlRegisterPickedInTheListIsStored()
    {
        // Runs the same scenario once per picking method. Both functions take the combo and a name
        // and report whether the pick succeeded.
        for (const auto pick : {&PickWithMouse, &PickWithKeys}) {
            // Each round gets a fresh editor, so the second round does not start with D2 already
            // stored by the first.
            ScriptedEditor editor;
            editor.document.AddressTable = WordTable();
            // A failing QVERIFY or QCOMPARE inside this lambda returns from the lambda only. The
            // failure is still recorded, but ClickOk is then skipped.
            const auto pickD2 = [pick](CPanelSettingsDlg& dialog) {
                ClickButton(NamedChild<QCheckBox>(dialog, "autoSwitch"));
                auto* element = NamedChild<CElementNameCombo>(dialog, "element");
                QVERIFY(pick(element, QStringLiteral("D2")));
                QCOMPARE(element->currentText(), QStringLiteral("D2"));
                QCOMPARE(NamedChild<QLabel>(dialog, "controlRegister")->text(), QStringLiteral("对应  D2"));
                ClickOk(dialog);
            };
            QVERIFY(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings, pickD2));
            // OK copies the picked element name into the document's panel settings.
            QCOMPARE(editor.document.Panel.ControlElementName, std::string("D2"));
            const auto shown = [](CPanelSettingsDlg& dialog) {
                QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), QStringLiteral("D2"));
            };
            // The reopened dialog gets no OK click. Only the name it shows is checked.
            RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings, shown);
        }
    }

    // OK with nothing touched stores the settings as they were, whatever
    // control register they name: one the table names, as shown, or one it
    // cannot name (no names, a group or an element it lacks, a group of
    // another type), shown without an element; with either switch or both,
    // and a port other than the device's default. The saved project is the
    // same to the byte.
    void okUntouchedStoresTheSettingsAsTheyWere()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        // W is a 32-bit word group and EMPTY is a word group with no elements. Together they add a
        // group of another type and a group with nothing to pick.
        doc.AddressTable = {MakeGroup("M", BitElementType, 1, {{"M0", 0, 0}}),
            MakeGroup("D", Word16ElementType, 2, {{"D0", 0, 0}, {"D1", 1, 0}, {"D2", 2, 0}}),
            MakeGroup("W", Word32ElementType, 1, {{"W0", 10, 0}, {"W1", 12, 0}}, 2),
            MakeGroup("EMPTY", Word16ElementType, 2), MakeGroup("R", Word16ElementType, 2, {{"R7", 7, 0}})};
        // A stored control group and element. named is true only when the dialog is expected to
        // show the element in its combo.
        struct Binding {
            std::string group, element;
            bool named;
        };
        // Bindings the table cannot name: no names at all, an element with no group, a group with
        // no element, a missing element, a missing group, and the empty group. The combo must show
        // empty text for each.
        std::vector<Binding> bindings = {
            {"", "", false}, {"", "D1", false}, {"D", "", false}, {"D", "GONE", false}, {"GONE", "D1", false},
            {"EMPTY", "", false}};
        // Every element of every group is added as well. Only elements of 16-bit word groups count
        // as named, so M0, W0 and W1 are stored but shown empty.
        for (const ElementGroup& group : doc.AddressTable)
            for (const DeviceElement& element : group.elements)
                bindings.push_back({group.name, element.name, group.elementType == Word16ElementType});

        // Every field the loop does not vary gets a value other than the new-project default shown
        // above. If OK reset any of them, the equality checks would fail.
        PanelSettings stored;
        stored.MainScreen = 3;
        stored.ScreenSaverIndex = 2;
        stored.ShowSaverScreen = 1;
        stored.SaverScreen = 4;
        stored.BacklightOffOnSaver = 1;
        stored.ClearAfterSwitch = 1;
        stored.PanelStation = 0;
        stored.EncryptProject = 1;
        stored.CommTime = 45;
        stored.Timeout = 900;
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("settings.opf")).toStdString();
        // Saves the project and reads the file back. A failed save yields nullopt, which the
        // QVERIFY below catches.
        const auto saved = [&doc, &path] {
            return SaveProjectFile(doc, path, true) ? ReadTestFile(path) : std::nullopt;
        };
        // 13 bindings (6 unnamed plus the 7 elements of the table) times 4 switch combinations
        // times 2 ports gives 104 runs.
        for (const Binding& binding : bindings)
            for (int switches = 0; switches < 4; ++switches)
                for (const int port : {0, 1}) {
                    const QString name = QStringLiteral("%1/%2, switches %3, port %4")
                        .arg(QString::fromStdString(binding.group), QString::fromStdString(binding.element))
                        .arg(switches).arg(port);
                    doc.Panel = stored;
                    // Bit 0 of switches drives auto switch and bit 1 drives report. For example, 2
                    // means report only and 3 means both.
                    doc.Panel.AutoScreenSwitch = switches & 1;
                    doc.Panel.ReportScreen = switches >> 1;
                    doc.Panel.ControlGroupName = binding.group;
                    doc.Panel.ControlElementName = binding.element;
                    doc.Panel.ControlPort = port;
                    // The default port is always the other port. If the dialog fell back to the
                    // default instead of keeping the stored port, ControlPort would change and the
                    // run would fail.
                    doc.DefaultPort = 1 - port;
                    const PanelSettings before = doc.Panel;
                    const std::optional<std::string> bytes = saved();
                    QVERIFY(bytes);
                    const QString shown = binding.named ? QString::fromStdString(binding.element) : QString();
                    // The name built above labels any failure with the binding, switches and port
                    // that caused it.
                    QVERIFY2(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings,
                                 [&shown](CPanelSettingsDlg& dialog) {
                                     QCOMPARE(NamedChild<CElementNameCombo>(dialog, "element")->currentText(), shown);
                                     ClickOk(dialog);
                                 }),
                        qPrintable(name));
                    QVERIFY2(doc.Panel == before, qPrintable(name));
                    QVERIFY2(saved() == bytes, qPrintable(name));
                }
    }

    // Without the interaction the radio shows the device's default port,
    // and a check that turns the interaction on stores the port shown.
    void aCheckTakesThePortItsRadioShows()
    {
        // The stored port is 0 but the default is 1. With both checks off, the radio shows com1;
        // ticking report and pressing OK then stores port 1, not the stored 0.
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        doc.AddressTable = WordTable();
        doc.DefaultPort = 1;
        doc.Panel.ControlPort = 0;
        QVERIFY(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings, [](CPanelSettingsDlg& dialog) {
            QVERIFY(NamedChild<QRadioButton>(dialog, "com1")->isChecked());
            ClickButton(NamedChild<QCheckBox>(dialog, "reportScreen"));
            ClickOk(dialog);
        }));
        QCOMPARE(doc.Panel.ReportScreen, 1);
        QCOMPARE(doc.Panel.ControlPort, 1);
    }

    // With only a bit group, the group combo is empty. Clicks on both interaction checks are
    // refused, and the group combo stays disabled.
    void withoutWordGroupsTheChecksAreRefused()
    {
        CVX50TextDoc doc;
        doc.AddressTable = {MakeGroup("M", BitElementType, 1, {{"M0", 0, 0}})};
        CPanelSettingsDlg dialog(doc, nullptr);
        ShowActive(dialog);
        QCOMPARE(NamedChild<QComboBox>(dialog, "group")->count(), 0);
        for (const char* name : {"autoSwitch", "reportScreen"}) {
            auto* check = NamedChild<QCheckBox>(dialog, name);
            ClickButton(check);
            QVERIFY2(!check->isChecked(), name);
        }
        QVERIFY(!NamedChild<QComboBox>(dialog, "group")->isEnabled());
    }

    void numberFieldsTakeBackRefusedTexts()
    {
        ScriptedEditor editor; // message boxes are answered by the script
        CPanelSettingsDlg dialog(editor.document, nullptr);
        QLineEdit* station = EditOf(dialog, "station");
        // 300 is refused as soon as it is entered: the field returns to its previous text, 1, and
        // one message is shown. 0 is then accepted.
        EnterText(station, QStringLiteral("300"));
        QCOMPARE(station->text(), QStringLiteral("1"));
        QCOMPARE(editor.ui->shown.size(), 1);
        EnterText(station, QStringLiteral("0"));
        QCOMPARE(dialog.Values().PanelStation, 0);

        QLineEdit* main = EditOf(dialog, "mainScreen");
        // Text that is not a number reverts and adds a second message. 70000 stays in the field:
        // OK's check, shown in the next test, reports the 1 to 65535 message.
        EnterText(main, QStringLiteral("12x"));
        QCOMPARE(main->text(), QStringLiteral("1"));
        QCOMPARE(editor.ui->shown.size(), 2);
        EnterText(main, QStringLiteral("70000")); // judged on OK
        QCOMPARE(dialog.Values().MainScreen, 70000);

        QLineEdit* timeout = EditOf(dialog, "timeout");
        // 70000 in the time-out field reverts to 300 with no new message. 1001 stays in the field,
        // even though OK refuses it with IdsTimeoutBad, as the last test shows.
        EnterText(timeout, QStringLiteral("70000"));
        QCOMPARE(timeout->text(), QStringLiteral("300"));
        QCOMPARE(editor.ui->shown.size(), 2); // silently
        EnterText(timeout, QStringLiteral("1001"));
        QCOMPARE(dialog.Values().Timeout, 1001);
    }

    void okChecksInOrderAndKeepsTheDialogOpen()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        const PanelSettings before = doc.Panel;
        CPanelSettingsDlg dialog(doc, nullptr);
        ShowActive(dialog);
        // All three fields get values OK refuses. Each OK click reports only the first bad one, in
        // the order communication time, time-out, main screen.
        EnterText(EditOf(dialog, "commTime"), QStringLiteral("99"));
        EnterText(EditOf(dialog, "timeout"), QStringLiteral("99"));
        EnterText(EditOf(dialog, "mainScreen"), QStringLiteral("0"));
        // Each refused field is paired with a value OK accepts. Typing that value clears that
        // field's error, and the next OK moves on to the next field.
        const std::pair<const char*, QString> steps[] = {
            {"commTime", QStringLiteral("10")}, {"timeout", QStringLiteral("1000")},
            {"mainScreen", QStringLiteral("65535")}};
        const int messages[] = {IdsCommunicationTimeBad, IdsTimeoutBad, IdsEnterInteger1To65535};
        for (int i = 0; i < 3; ++i) {
            editor.ui->shown.clear();
            ClickOk(dialog);
            QCOMPARE(editor.ui->shown, QStringList{UiText(messages[i])});
            // The dialog is still not accepted, and the document keeps its earlier panel settings.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(doc.Panel == before);
            // The refused field has the focus with its text selected: the
            // keys typed next replace it.
            QLineEdit* refused = EditOf(dialog, steps[i].first);
            QCOMPARE(QApplication::focusWidget(), refused);
            QVERIFY(!refused->text().isEmpty());
            QCOMPARE(refused->selectedText(), refused->text());
            // The keys go to whichever widget has the focus. They replace the selected text only
            // because the refused field holds both the focus and a full selection.
            QTest::keyClicks(QApplication::focusWidget(), steps[i].second);
            QCOMPARE(refused->text(), steps[i].second);
        }
        editor.ui->shown.clear();
        // With all three fields valid, OK shows no message and accepts the dialog.
        ClickOk(dialog);
        QVERIFY(editor.ui->shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(doc.Panel.CommTime, 10);
        QCOMPARE(doc.Panel.Timeout, 1000);
        QCOMPARE(doc.Panel.MainScreen, before.MainScreen); // the command copies it
    }

    void theCommandStoresEverythingOnOkAndNothingOnCancel()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        doc.AddressTable = WordTable();
        // The modified flag is cleared first, so a 1 later can only come from the command.
        doc.ProjectModified = 0;
        const PanelSettings before = doc.Panel;
        // Sets every field to a value other than its default. Both the Cancel run and the OK run
        // reuse it.
        auto fill = [](QDialog& dialog) {
            ShowActive(dialog);
            EnterText(EditOf(dialog, "mainScreen"), QStringLiteral("3"));
            ChooseText(NamedChild<QComboBox>(dialog, "saverIndex"), QStringLiteral("一小时后"));
            ClickButton(NamedChild<QCheckBox>(dialog, "showSaverScreen"));
            EnterText(EditOf(dialog, "saverScreen"), QStringLiteral("4"));
            ClickButton(NamedChild<QCheckBox>(dialog, "backlightOff"));
            ClickButton(NamedChild<QCheckBox>(dialog, "autoSwitch"));
            ClickButton(NamedChild<QCheckBox>(dialog, "reportScreen"));
            ClickButton(NamedChild<QCheckBox>(dialog, "clearAfterSwitch"));
            ChooseText(NamedChild<QComboBox>(dialog, "group"), QStringLiteral("D"));
            auto* element = NamedChild<CElementNameCombo>(dialog, "element");
            EnterText(element->lineEdit(), QStringLiteral("D1"));
            element->hidePopup();
            ClickButton(NamedChild<QRadioButton>(dialog, "com1"));
            EnterText(EditOf(dialog, "station"), QStringLiteral("0"));
            ClickButton(NamedChild<QCheckBox>(dialog, "encrypt"));
            EnterText(EditOf(dialog, "commTime"), QStringLiteral("45"));
            EnterText(EditOf(dialog, "timeout"), QStringLiteral("900"));
        };
        // Each queued callback handles the next dialog the command runs and returns the result the
        // dialog ended with. dialogsRun counts the dialogs handled.
        editor.ui->dialogs.push_back([&fill](QDialog& dialog) {
            fill(dialog);
            ClickCancel(dialog);
            return dialog.result();
        });
        // After Cancel, both the panel settings and the modified flag are unchanged, even though
        // every field was edited.
        editor.frame->ExecuteCommand(Cmd::PanelSettings);
        QCOMPARE(editor.ui->dialogsRun, 1);
        QVERIFY(doc.Panel == before);
        QCOMPARE(doc.ProjectModified, 0);

        editor.ui->dialogs.push_back([&fill](QDialog& dialog) {
            fill(dialog);
            ClickOk(dialog);
            return dialog.result();
        });
        editor.frame->ExecuteCommand(Cmd::PanelSettings);
        // The saver entry chosen in fill stores index 8, and the com1 radio stores port 1.
        PanelSettings expected;
        expected.MainScreen = 3;
        expected.ScreenSaverIndex = 8;
        expected.ShowSaverScreen = 1;
        expected.SaverScreen = 4;
        expected.BacklightOffOnSaver = 1;
        expected.AutoScreenSwitch = 1;
        expected.ReportScreen = 1;
        expected.ClearAfterSwitch = 1;
        expected.ControlGroupName = "D";
        expected.ControlElementName = "D1";
        expected.ControlPort = 1;
        expected.PanelStation = 0;
        expected.EncryptProject = 1;
        expected.CommTime = 45;
        expected.Timeout = 900;
        QVERIFY(doc.Panel == expected);
        QCOMPARE(doc.ProjectModified, 1);

        // OK marks the project modified also when nothing changed.
        doc.ProjectModified = 0;
        editor.ui->dialogs.push_back([](QDialog& dialog) {
            ShowActive(dialog);
            ClickOk(dialog);
            return dialog.result();
        });
        editor.frame->ExecuteCommand(Cmd::PanelSettings);
        QVERIFY(doc.Panel == expected);
        QCOMPARE(doc.ProjectModified, 1);
    }

    // A project read from a panel keeps the panel's time-out, which may be
    // longer than the dialog offers: the dialog shows it, and OK with
    // another field changed keeps it. Once the user types another time-out,
    // it is held to 100 to 1000.
    void aTimeoutLongerThanOfferedStaysUntilTheUserTypesAnother()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        doc.Panel.CommTime = 50;
        // 12750 is well past the 1000 that the field accepts when typed, yet the dialog shows it
        // as stored.
        doc.Panel.Timeout = 12750;
        QString shownTimeout;
        editor.ui->dialogs.push_back([&shownTimeout](QDialog& dialog) {
            ShowActive(dialog);
            // The time-out text is captured before any edit, to show exactly what the dialog
            // displays.
            shownTimeout = EditOf(dialog, "timeout")->text();
            EnterText(EditOf(dialog, "mainScreen"), QStringLiteral("2"));
            ClickOk(dialog);
            return dialog.result();
        });
        editor.frame->ExecuteCommand(Cmd::PanelSettings);
        QCOMPARE(editor.ui->dialogsRun, 1);
        QCOMPARE(shownTimeout, QStringLiteral("12750"));
        // No message is shown: the untouched time-out passes OK's checks, and OK stores it
        // unchanged together with the edited main screen.
        QVERIFY(editor.ui->shown.isEmpty());
        QCOMPARE(doc.Panel.Timeout, 12750);
        QCOMPARE(doc.Panel.CommTime, 50);
        QCOMPARE(doc.Panel.MainScreen, 2);

        int resultAfterOk = -1;
        // This time the user types 1001. OK refuses it with IdsTimeoutBad and the dialog stays
        // open, so Cancel is needed to end it. The stored 12750 survives.
        editor.ui->dialogs.push_back([&resultAfterOk](QDialog& dialog) {
            ShowActive(dialog);
            EnterText(EditOf(dialog, "timeout"), QStringLiteral("1001"));
            ClickOk(dialog);
            resultAfterOk = dialog.result();
            ClickCancel(dialog);
            return dialog.result();
        });
        editor.frame->ExecuteCommand(Cmd::PanelSettings);
        QCOMPARE(editor.ui->dialogsRun, 2);
        QCOMPARE(resultAfterOk, int(QDialog::Rejected));
        QCOMPARE(editor.ui->shown, QStringList{UiText(IdsTimeoutBad)});
        QCOMPARE(doc.Panel.Timeout, 12750);
    }
};

// QTEST_MAIN creates the application and runs every test slot. The moc include is needed because
// this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PanelSettingsDlgTest)
#include "PanelSettingsDlgTest.moc"
