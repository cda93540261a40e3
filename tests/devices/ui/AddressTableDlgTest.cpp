// The address-table editor on the offscreen platform: groups and elements
// made through its dialogs reach the device's file, the grid's cells are
// edited in place, and a device that is not user-defined stays read-only
// and unwritten, also when the editor is opened from the project tree.

#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "devices/DeviceKeys.h"
#include "devices/ui/CAddressTableDlg.h"
#include "devices/ui/CNewElementDlg.h"
#include "devices/ui/CNewGroupDlg.h"
#include "shell/ui/ProjectOpen.h"
#include "support/AddressTableScripts.h"
#include "support/DialogTesting.h"
#include "support/ScriptedEditor.h"
#include "support/TableGroups.h"
#include "support/TestFiles.h"
#include "widgets/CAddressListCtrl.h"
#include "widgets/CSpinEdit.h"
#include "widgets/InPlaceCellEdit.h"
#include "widgets/NumberPrompts.h"
#include "widgets/UiText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

// The user-defined device whose file each test writes through UseDevice and init removes.
const std::string kDevice = "TestDev";

// The device file holds `expected` as ReadAddressTable reads it, and passes
// the strict reading of its keys and its table.
void CheckDeviceFile(const std::string& device, const AddressTable& expected)
{
    const auto bytes = ReadTestFile(DeviceTablePath(device));
    QVERIFY(bytes);
    DeviceKeys keys;
    // The keys must hold the protocol library name and the edit flag 1 that UseDevice gives the
    // document.
    QVERIFY(ReadDeviceKeys(*bytes, keys));
    QCOMPARE(keys.dllName, std::string("ModBus Slave.dll"));
    QCOMPARE(keys.canEdit, 1);
    AddressTable table;
    QVERIFY(ParseAddressTable(*bytes, table));
    // Both readings must succeed. The comparison uses the table from ReadAddressTableFile, which
    // is read last into the same variable.
    QVERIFY(ReadAddressTableFile(DeviceTablePath(device), table));
    QVERIFY(table == expected);
}

// Centre of a cell in viewport coordinates, which is where QTest sends mouse clicks on the grid.
QPoint CellCentre(const CAddressListCtrl& list, int row, int column)
{
    return {list.columnViewportPosition(column) + list.columnWidth(column) / 2,
            list.rowViewportPosition(row) + list.rowHeight(row) / 2};
}

// Collects the texts of the first rows of one column, so a whole column can be compared in one
// call.
QStringList Column(const CAddressListCtrl& list, int column, int rows)
{
    QStringList texts;
    for (int row = 0; row < rows; ++row)
        texts.append(list.CellText(row, column));
    return texts;
}

} // namespace

// Offscreen tests of the address-table editor and its dialogs. Each test gets a fresh GuiEditor
// from init, with the device file removed first. The program folder holding the shipped device is
// set once for the whole class.
class AddressTableDlgTest : public QObject {
    Q_OBJECT

private:
    // Serves as the program folder for every test and lives as long as the test object.
    QTemporaryDir m_programFolder;
    std::unique_ptr<GuiEditor> m_editor;

    CVX50TextDoc& Doc() { return m_editor->document; }
    ScriptedGuiUserInterface& Ui() { return *m_editor->ui; }

    // The project is bound to the user-defined device, whose file holds
    // `table`.
    void UseDevice(const AddressTable& table)
    {
        Doc().DeviceName = kDevice;
        Doc().ProtocolLibraryName = "ModBus Slave.dll";
        Doc().TableEditable = 1;
        Doc().AddressTable = table;
        // The file is written from the document, so each test starts with the table on disk
        // matching the one the dialog shows.
        QVERIFY(Doc().WriteAddressTable(DeviceTablePath(kDevice)));
    }

    // Types `text` into the cell by clicking it.
    void TypeIntoCell(CAddressTableDlg& dialog, int row, int column, const QString& text)
    {
        CAddressListCtrl* list = dialog.List();
        // A single click on a cell opens its in-place editor, and the editor must exist before
        // keys can be typed into it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(*list, row, column));
        QVERIFY(list->CurrentEditor());
        QTest::keyClicks(list->CurrentEditor(), text);
    }

private slots:
    void initTestCase()
    {
        // Runs once before all tests and installs the shipped device in the temporary program
        // folder.
        QVERIFY(UseProgramFolderWithShippedDevice(m_programFolder.path()));
    }

    void init()
    {
        m_editor = std::make_unique<GuiEditor>();
        // Removing the device file keeps a file left by one test from being read by the next.
        QFile::remove(QString::fromStdString(DeviceTablePath(kDevice)));
    }

    void cleanup() { m_editor.reset(); }

    void newBitGroupAndBatchReachTheDeviceFile()
    {
        UseDevice({});
        CAddressTableDlg dialog(Doc(), m_editor->frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // With no groups there are no tabs, so New Group is enabled and New Element is not.
        QCOMPARE(dialog.Tabs()->count(), 0);
        QVERIFY(dialog.MenuAction(CAddressTableDlg::NewGroupCommand)->isEnabled());
        QVERIFY(!dialog.MenuAction(CAddressTableDlg::NewElementCommand)->isEnabled());

        // The two scripted dialogs answer the two menu commands in the order they are run.
        Ui().dialogs = {NewGroup("M", 0, NoCoilCommands), NewBatch("M", 4, "0", "10.e")};
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::NewGroupCommand));
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::NewElementCommand));
        QCOMPARE(Ui().dialogsRun, 2);
        QCOMPARE(dialog.Tabs()->count(), 1);
        QCOMPARE(dialog.Tabs()->tabText(0), QStringLiteral("M"));
        const CAddressListCtrl& list = *dialog.List();
        // Four filled rows plus ten empty rows below them make 14.
        QCOMPARE(list.rowCount(), 14);
        QCOMPARE(Column(list, 1, 4), (QStringList{"M0", "M1", "M2", "M3"}));
        // Addresses step one bit at a time from 10.E: after bit F the word moves to 11 and the bit
        // restarts at 0. The lower-case e is shown upper-case.
        QCOMPARE(Column(list, 2, 4), (QStringList{"10.E", "10.F", "11.0", "11.1"}));

        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const AddressTable expected = {MakeGroup(
            "M", BitElementType, WordBitMode, {{"M0", 0x10, 14}, {"M1", 0x10, 15}, {"M2", 0x11, 0}, {"M3", 0x11, 1}})};
        QVERIFY(Doc().AddressTable == expected);
        CheckDeviceFile(kDevice, expected);
        QVERIFY(Ui().shown.isEmpty());
        // Opened directly rather than from the project tree, the dialog leaves ProjectModified at
        // 0 after OK, and no message was shown.
        QCOMPARE(Doc().ProjectModified, 0);
        SavePicture(&dialog, "AddressTableDlg.png");
    }

    void cellEditsFollowEachCommitsRule()
    {
        UseDevice({MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}}),
                   MakeGroup("M", BitElementType, WordBitMode)});
        CAddressTableDlg dialog(Doc(), m_editor->frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        CAddressListCtrl& list = *dialog.List();

        // A repeated name keeps the editor open through OK, and nothing is
        // written.
        TypeIntoCell(dialog, 1, 1, "D0");
        ClickOk(dialog);
        // OK refuses the repeated name with a message and leaves both the cell editor and the
        // dialog open.
        QCOMPARE(Ui().shown, QStringList{UiText(61389)});
        QVERIFY(list.CurrentEditor());
        QVERIFY(dialog.isVisible());

        // A name without an address survives a tab change and OK as 0.
        Type(list.CurrentEditor(), "D1");
        TypeIntoCell(dialog, 2, 1, "D2");
        TypeIntoCell(dialog, 2, 2, "2");
        // Switching to group M commits D's rows as a tab change. M has no elements, so it shows
        // ten empty rows.
        QTest::mouseClick(dialog.Tabs(), Qt::LeftButton, {}, dialog.Tabs()->tabRect(1).center());
        QCOMPARE(list.rowCount(), 10);
        TypeIntoCell(dialog, 0, 1, "M0");
        // On a bit group, 3.a reads as word 3, bit 10.
        TypeIntoCell(dialog, 0, 2, "3.a");
        QTest::mouseClick(dialog.Tabs(), Qt::LeftButton, {}, dialog.Tabs()->tabRect(0).center());
        // Back on D, D0 and D1 show 0 (D1 had no address typed) and D2 shows 2.
        QCOMPARE(Column(list, 2, 3), (QStringList{"0", "0", "2"}));

        // The rows typed so far stay with their group when a new one is added.
        TypeIntoCell(dialog, 3, 1, "D3");
        Ui().dialogs = {NewGroup("W", 1, WritesSingleRegister)};
        // The new group W opens as the third tab, and D3, typed before it was added, stays in D.
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::NewGroupCommand));
        QCOMPARE(dialog.Tabs()->currentIndex(), 2);

        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const AddressTable expected = {
            MakeGroup("D", Word16ElementType, SingleWriteMode,
                      {{"D0", 0, 0}, {"D1", 0, 0}, {"D2", 2, 0}, {"D3", 0, 0}}),
            MakeGroup("M", BitElementType, WordBitMode, {{"M0", 3, 10}}),
            MakeGroup("W", Word16ElementType, SingleWriteMode)};
        CheckDeviceFile(kDevice, expected);
    }

    void selectionDeleteAndGroupDeletion()
    {
        UseDevice({MakeGroup("D", Word16ElementType, SingleWriteMode,
                             {{"D0", 0, 0}, {"D1", 1, 0}, {"D2", 2, 0}, {"D3", 3, 0}, {"D4", 4, 0}, {"D5", 5, 0}}),
                   MakeGroup("E", Word16ElementType, SingleWriteMode)});
        CAddressTableDlg dialog(Doc(), m_editor->frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        CAddressListCtrl& list = *dialog.List();
        QWidget* rows = list.viewport();

        // With no row selected, Delete shows a notice, which the scripted OK answers.
        Ui().answers = {IdOk};
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(Ui().shown, QStringList{UiText(61287)});

        QTest::mouseClick(rows, Qt::LeftButton, {}, CellCentre(list, 1, 0));
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, CellCentre(list, 3, 0));
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, CellCentre(list, 2, 0));
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, CellCentre(list, 12, 0));
        // Row 1 is clicked, a shift-click extends the selection to row 3, a control-click on row 2
        // removes it, and a control-click adds empty row 12.
        QCOMPARE(list.SelectedRows(), (std::vector<int>{1, 3, 12}));
        // The menu command's confirmation gets No, so all sixteen rows stay. The Delete key then
        // asks again, and Yes removes rows 1 and 3; empty row 12 removes nothing.
        Ui().answers = {IdNo, IdYes};
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::DeleteElementCommand));
        QCOMPARE(list.rowCount(), 16);
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(Column(list, 1, 4), (QStringList{"D0", "D2", "D4", "D5"}));
        // Column 0 numbers the filled rows from 1 and stays empty for the blank rows below them.
        QCOMPARE(Column(list, 0, 5), (QStringList{"1", "2", "3", "4", ""}));
        QVERIFY(list.SelectedRows().empty());

        Ui().answers = {IdYes};
        // Deleting group D leaves E as the only tab.
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::DeleteGroupCommand));
        QCOMPARE(dialog.Tabs()->count(), 1);
        QCOMPARE(dialog.Tabs()->tabText(0), QStringLiteral("E"));
        Ui().answers = {IdYes};
        // After the last group goes, the grid is empty and only New Group remains enabled among
        // the three commands checked.
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::DeleteGroupCommand));
        QCOMPARE(list.rowCount(), 0);
        QVERIFY(!dialog.MenuAction(CAddressTableDlg::DeleteGroupCommand)->isEnabled());
        QVERIFY(!dialog.MenuAction(CAddressTableDlg::NewElementCommand)->isEnabled());
        QVERIFY(dialog.MenuAction(CAddressTableDlg::NewGroupCommand)->isEnabled());

        // Cancel leaves the project's table and the file as they were.
        const AddressTable before = Doc().AddressTable;
        // Cancel follows the deletions and must undo them in both the document and the file.
        ClickCancel(dialog);
        QVERIFY(Doc().AddressTable == before);
        CheckDeviceFile(kDevice, before);
    }

    void aDragHeldBelowTheRowsScrollsAndSelectsOn()
    {
        std::vector<DeviceElement> elements;
        // Sixty elements make the grid taller than its viewport, so there is room to scroll.
        for (int i = 0; i < 60; ++i)
            elements.push_back({"D" + std::to_string(i), i, 0});
        UseDevice({MakeGroup("D", Word16ElementType, SingleWriteMode, elements)});
        CAddressTableDlg dialog(Doc(), m_editor->frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        CAddressListCtrl& list = *dialog.List();
        QWidget* rows = list.viewport();

        QTest::mousePress(rows, Qt::LeftButton, {}, CellCentre(list, 2, 0));
        // Holding the button two pixels above the viewport's bottom edge asks the list to scroll
        // down.
        QTest::mouseMove(rows, QPoint(CellCentre(list, 2, 0).x(), rows->height() - 2));
        QVERIFY(list.ScrollDownRequested());
        const std::size_t dragged = list.SelectedRows().size();
        // QTRY_VERIFY keeps processing events while the mouse stays still, until the selection has
        // grown by two or more rows.
        QTRY_VERIFY(list.SelectedRows().size() >= dragged + 2);
        QVERIFY(list.verticalScrollBar()->value() > 0);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(CellCentre(list, 2, 0).x(), rows->height() - 2));
        // Releasing the button ends the scroll request.
        QVERIFY(!list.ScrollDownRequested());
        const std::vector<int> selected = list.SelectedRows();
        // The selection is contiguous from row 2, the row where the press started.
        for (std::size_t i = 0; i < selected.size(); ++i)
            QCOMPARE(selected[i], int(i) + 2);
    }

    void saveAsksAndWritesAndSaveAsMakesAnotherDevice()
    {
        UseDevice({MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}})});
        // Listing the device among the names makes Save As refuse its own name.
        Doc().DeviceNames = {kDevice};
        CAddressTableDlg dialog(Doc(), m_editor->frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The blanks around D1 test that Save trims names.
        TypeIntoCell(dialog, 1, 1, " D1 ");
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::SaveCommand)); // ends the edit only
        QVERIFY(!dialog.List()->CurrentEditor());
        QVERIFY(Ui().shown.isEmpty());

        // Save asks first, answered Yes, and then confirms, answered OK. The element is stored as
        // D1 without its blanks.
        Ui().answers = {IdYes, IdOk};
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::SaveCommand));
        QCOMPARE(Ui().shown, (QStringList{UiText(61232), UiText(61235)}));
        const AddressTable saved = {MakeGroup("D", Word16ElementType, SingleWriteMode, {{"D0", 0, 0}, {"D1", 0, 0}})};
        QVERIFY(Doc().AddressTable == saved);
        CheckDeviceFile(kDevice, saved);

        // The device's own name is taken; a new one gets a file of its own.
        Ui().shown.clear();
        // The Save As dialog is OK'd once with its starting name, which is refused, then with Copy
        // typed in blanks, which is accepted in trimmed form.
        Ui().dialogs = {[](QDialog& d) {
            d.show();
            ClickOk(d);
            Type(d.findChild<QLineEdit*>("name"), " Copy ");
            ClickOk(d);
            return d.result();
        }};
        ChooseFromMenuBar(dialog, dialog.MenuAction(CAddressTableDlg::SaveAsCommand));
        QCOMPARE(Ui().shown, (QStringList{UiText(61282), UiText(61235)}));
        CheckDeviceFile("Copy", saved);
        // init removes only the test device's file, so this copy is removed here.
        QFile::remove(QString::fromStdString(DeviceTablePath("Copy")));
        // Cancel after a save keeps the saved table in the document.
        ClickCancel(dialog);
        QVERIFY(Doc().AddressTable == saved);
    }

    void newElementFieldsBringBackWhatTheyRefuse()
    {
        const AddressTable groups = {MakeGroup("D", Word16ElementType, 1, {{"D0", 0, 0}, {"D1", 1, 0}}),
                                     MakeGroup("M", BitElementType, WordBitMode)};
        CNewElementDlg dialog(groups, 0, nullptr);
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>("name");
        auto* count = dialog.findChild<QLineEdit*>("count");
        auto* start = dialog.findChild<QLineEdit*>("startNumber");
        auto* address = dialog.findChild<QLineEdit*>("startAddress");
        QCOMPARE(dialog.findChild<QComboBox*>("group")->currentText(), QStringLiteral("D"));
        auto* position = dialog.findChild<CSpinEdit*>("position");
        auto* interval = dialog.findChild<CSpinEdit*>("interval");
        // Position starts at 2, and count stays disabled until batch mode is turned on.
        QCOMPARE(position->Value(), 2);
        QVERIFY(!count->isEnabled());
        // A field drops the keystroke that would take it out of range and keeps what was typed
        // before it, so 70000 stops at 7000.
        Type(position->Edit(), QStringLiteral("70000"));
        QCOMPARE(position->Value(), 7000);

        // The filter drops = and ; from the name, and g and x from the address.
        QTest::keyClicks(name, QStringLiteral("A=B;C"));
        QCOMPARE(name->text(), QStringLiteral("ABC"));
        QTest::keyClicks(address, QStringLiteral("1g2.x3"));
        QCOMPARE(address->text(), QStringLiteral("12.3"));
        Type(address, QStringLiteral("10000"));
        QCOMPARE(address->text(), QStringLiteral("1000"));

        ClickButton(dialog.findChild<QCheckBox*>("batch"));
        Type(interval->Edit(), QStringLiteral("12"));
        // An interval of 0 is refused without a message, keeping 12.
        Type(interval->Edit(), QStringLiteral("0"));
        QCOMPARE(interval->Value(), 12);
        QVERIFY(Ui().shown.isEmpty());
        Type(count, QStringLiteral("10001"));
        QCOMPARE(count->text(), QStringLiteral("1000"));
        // 10001 loses its last digit, and the range 0 to 10000 is shown.
        QCOMPARE(Ui().shown, QStringList{QStringFromGbk(RangePromptText(0, 10000))});
        Ui().shown.clear();
        Type(count, QStringLiteral("2"));
        // 65535 stops at 6553, with its own message.
        Type(start, QStringLiteral("65535"));
        QCOMPARE(start->text(), QStringLiteral("6553"));
        QCOMPARE(Ui().shown, QStringList{UiText(61278)});
        // Choosing base2 rewrites 6553 as 1999, the same value in hexadecimal. The typed ff is
        // shown upper-case, and base0 then rewrites it as 377, which is 255 in octal.
        ClickButton(dialog.findChild<QRadioButton*>("base2"));
        QCOMPARE(start->text(), QStringLiteral("1999"));
        Type(start, QStringLiteral("ff"));
        QCOMPARE(start->text(), QStringLiteral("FF"));
        ClickButton(dialog.findChild<QRadioButton*>("base0"));
        QCOMPARE(start->text(), QStringLiteral("377"));
        // The base changes add no message to the one already shown.
        QCOMPARE(Ui().shown.size(), 1);

        // Leaving batch mode makes it one element without a number again.
        ClickButton(dialog.findChild<QCheckBox*>("batch"));
        const NewElementRequest request = dialog.Request();
        // Leaving batch mode resets count and start number, while the name, interval and position
        // typed earlier stay.
        QCOMPARE(request.count, 1);
        QVERIFY(request.startNumber.empty());
        QCOMPARE(request.name, std::string("ABC"));
        QCOMPARE(request.interval, 12);
        QCOMPARE(request.position, 7000);
    }

    void newGroupAnswersFollowTheType()
    {
        CNewGroupDlg dialog({}, nullptr);
        dialog.show();
        auto* type = dialog.findChild<QComboBox*>("type");
        // Selects the entry at index item of the type combo box.
        const auto choose = [&](int item) { ChooseEntry(type, item); };
        Type(dialog.findChild<QLineEdit*>("name"), QStringLiteral("G"));
        // Type entry 1 selects answer3 and hides the single-write check box.
        choose(1);
        QVERIFY(dialog.findChild<QRadioButton*>("answer3")->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox*>("writesSingle")->isVisible());
        // Type entry 0 selects answer0 and disables the interval.
        choose(0);
        QVERIFY(dialog.findChild<QRadioButton*>("answer0")->isChecked());
        auto* interval = dialog.findChild<CSpinEdit*>("interval");
        QVERIFY(!interval->isEnabled());
        // Type entry 2 enables the interval and disables answer1.
        choose(2);
        QVERIFY(interval->isEnabled());
        QVERIFY(!dialog.findChild<QRadioButton*>("answer1")->isEnabled());
        // Typing 3 leaves the value at 2 and shows the prompt for the range 1 to 2.
        Type(interval->Edit(), QStringLiteral("3"));
        QCOMPARE(interval->Value(), 2);
        QCOMPARE(Ui().shown, QStringList{QStringFromGbk(RangePromptText(1, 2))});
        Type(interval->Edit(), QStringLiteral("1"));
        ClickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Entry 2 with interval 1 gives a Word32 group in coil mode with interval32 of 1, the same
        // result NewGroupAccess gives for those answers.
        QCOMPARE(dialog.ElementType(), int(Word32ElementType));
        QCOMPARE(dialog.Access().accessMode, int(CoilOrMultiWriteMode));
        QCOMPARE(dialog.Access().interval32, 1);
    }

    // An element added to the open project's table (from the project tree,
    // typed into the grid, confirmed with OK) is a change of the project:
    // opening another project first asks to save it, and Yes saves it with
    // the table that holds the element.
    void aTableEditMakesOpenAskToSaveTheProject()
    {
        ScriptedEditor editor;
        editor.document.DeviceName = kDevice;
        editor.document.ProtocolLibraryName = "ModBus Slave.dll";
        editor.document.TableEditable = 1;
        editor.document.AddressTable = {MakeGroup("R", Word16ElementType, SingleWriteMode, {{"RUN", 0x10, 0}})};
        // The device file must match the document before the project is saved and opened.
        QVERIFY(editor.document.WriteAddressTable(DeviceTablePath(kDevice)));
        QTemporaryDir folder;
        const QString project = folder.filePath("project.opf");
        const QString other = folder.filePath("other.opf");
        editor.ui->files = {other, project};
        editor.frame->ExecuteCommand(Cmd::FileSave);
        // After these two saves, both project files exist on disk, so each can be opened below.
        editor.frame->ExecuteCommand(Cmd::FileSaveAs);
        editor.ui->files = {project};
        // A freshly opened project starts unmodified.
        QCOMPARE(OpenProjectWithDialog(*editor.frame), project);
        QCOMPARE(editor.document.ProjectModified, 0);

        editor.ui->dialogs = {[&](QDialog& d) {
            auto& dialog = dynamic_cast<CAddressTableDlg&>(d);
            dialog.show();
            // Row 1 gets RUN2 at address 11, below the existing RUN.
            TypeIntoCell(dialog, 1, 1, "RUN2");
            TypeIntoCell(dialog, 1, 2, "11");
            ClickOk(dialog); // ends the cell edit
            ClickOk(dialog);
            return dialog.result();
        }};
        // Clicking the address root in the project tree opens the table dialog, which the scripted
        // lambda above runs.
        editor.Click(editor.Tree().AddressRoot());
        QCOMPARE(editor.ui->dialogsRun, 1);
        QCOMPARE(editor.document.AddressTable.at(0).elements.size(), std::size_t(2));
        // Unlike the direct opening in the first test, an edit made through the tree marks the
        // project modified.
        QCOMPARE(editor.document.ProjectModified, 1);

        editor.ui->shown.clear();
        editor.ui->files = {other};
        // Yes answers the prompt to save the modified project before the other one opens.
        editor.ui->answers = {IdYes};
        QCOMPARE(OpenProjectWithDialog(*editor.frame), other);
        QCOMPARE(editor.ui->shown, (QStringList{"文件已修改,是否保存?", "保存工程完成!"}));
        const std::string saved = ReadTestFile(project.toStdString()).value_or("");
        // The saved project holds the element as its name, an equals sign, its address and a
        // semicolon.
        QVERIFY(saved.find("RUN2=11;") != std::string::npos);
    }

    void aDeviceThatIsNotEditableIsReadOnlyFromTheTree()
    {
        ScriptedEditor editor; // File New binds the shipped device
        editor.document.TableEditable = 0; // as its file's CANEDIT 0 would
        const std::string path = DeviceTablePath(editor.document.DeviceName);
        // The file's bytes are kept so they can be compared after the dialog closes.
        const auto before = ReadTestFile(path);
        QVERIFY(before);
        const AddressTable table = editor.document.AddressTable;
        QVERIFY(!table.empty());

        // What the editor showed: the four editing commands, the others,
        // the tabs, and whether a click opened a cell editor.
        std::vector<bool> editing;
        std::vector<bool> others;
        int tabs = -1;
        // Starts true, so if the dialog never ran, the check below fails.
        bool cellEdited = true;
        editor.ui->dialogs = {[&](QDialog& d) {
            auto& dialog = dynamic_cast<CAddressTableDlg&>(d);
            for (int command : {CAddressTableDlg::NewGroupCommand, CAddressTableDlg::DeleteGroupCommand,
                                CAddressTableDlg::NewElementCommand, CAddressTableDlg::DeleteElementCommand})
                editing.push_back(dialog.MenuAction(command)->isEnabled());
            for (int command : {CAddressTableDlg::SaveCommand, CAddressTableDlg::SaveAsCommand,
                                CAddressTableDlg::ExitCommand})
                others.push_back(dialog.MenuAction(command)->isEnabled());
            tabs = dialog.Tabs()->count();
            dialog.show();
            CAddressListCtrl* list = dialog.List();
            // A click on the name cell of row 0 must open no editor.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCentre(*list, 0, 1));
            cellEdited = list->CurrentEditor() != nullptr;
            ClickOk(dialog);
            return dialog.result();
        }};
        editor.Click(editor.Tree().AddressRoot());
        QCOMPARE(editing, std::vector<bool>(4, false));
        QCOMPARE(others, std::vector<bool>(3, true));
        QCOMPARE(tabs, static_cast<int>(table.size()));
        QVERIFY(!cellEdited);
        QVERIFY(editor.document.AddressTable == table);
        // The bytes on disk must equal those read before the dialog opened.
        QCOMPARE(ReadTestFile(path), before);
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class.
QTEST_MAIN(AddressTableDlgTest)
#include "AddressTableDlgTest.moc"
