// Device selection on the offscreen platform, the way a new user meets it:
// File New asks for the device, a new device is created with the Modbus
// library and filled in the address-table editor, an element placed on the
// canvas is bound to it, and the saved project opens bound to it again.
// Cancel puts back the device the dialog opened with.

#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "devices/DeviceKeys.h"
#include "devices/NewGroupRules.h"
#include "devices/ui/CAddressTableDlg.h"
#include "devices/ui/CDeviceInfoDlg.h"
#include "devices/ui/CDeviceSelectDlg.h"
#include "filesafety/FileIo.h"
#include "model/elements/CLampElement.h"
#include "pages/ui/CLampPropertyDlg.h"
#include "shell/ui/ProjectOpen.h"
#include "support/AddressTableScripts.h"
#include "support/DialogTesting.h"
#include "support/PageTesting.h"
#include "support/ScriptedEditor.h"
#include "widgets/CElementNameCombo.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Drives the device dialog, the device-information dialog and the address-table editor through the
// scripted interface of a test editor, whose queued handlers in ui.dialogs answer the modal
// dialogs in the order they open. ScriptNewDevice queues the new-device path. Each test runs a
// frame command, then checks the document, the device's table file and, once, a saved and reopened
// project. initTestCase runs first and builds a temporary program folder holding the shipped
// device, a Modbus library and an empty library file. Items returns a combo box's item texts in
// order, or an empty list for an empty box.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// The new-device road of the device dialog: New Device, the device
// information dialog named `name` (whose protocol list lands in
// `protocols`), then the address-table editor with a bit group of four
// elements, where `inEditor` runs before OK; the device dialog then ends with
// `finish` (its OK or Cancel).
void ScriptNewDevice(ScriptedGuiUserInterface& ui, const QString& name, QStringList& protocols,
                     std::function<void(CDeviceSelectDlg&)> finish,
                     std::function<void(CAddressTableDlg&)> inEditor = [](CAddressTableDlg&) {})
{
    // Every test that scripts the device dialog clears confirmDevice before queueing its handlers.
    ui.confirmDevice = false;
    // Handlers in the order the dialogs open. The device dialog's handler stays inside its New
    // Device click while the information dialog, the editor and the group and batch dialogs run,
    // so it finishes only after them.
    ui.dialogs = {
        [finish](QDialog& dialog) {
            auto& select = dynamic_cast<CDeviceSelectDlg&>(dialog);
            select.show();
            QTest::mouseClick(select.findChild<QPushButton*>("newDevice"), Qt::LeftButton);
            SavePicture(&select, "DeviceSelectDlg.png");
            finish(select);
            // Returns Accepted or Rejected to the command, depending on whether finish clicked OK
            // or Cancel.
            return select.result();
        },
        [name, &protocols](QDialog& dialog) {
            auto& info = dynamic_cast<CDeviceInfoDlg&>(dialog);
            info.show();
            // Read before typing, so the list shows which of the libraries placed by initTestCase
            // are offered to a new device.
            protocols = Items(info.findChild<QComboBox*>("protocol"));
            Type(info.findChild<QLineEdit*>("name"), name);
            SavePicture(&info, "DeviceInfoDlg.png");
            ClickOk(info);
            return info.result();
        },
        [inEditor](QDialog& dialog) {
            auto& editor = dynamic_cast<CAddressTableDlg&>(dialog);
            editor.show();
            // The group command comes first; its dialog is answered by the queued NewGroup
            // handler. Only then is there a group for the element command, whose batch dialog adds
            // the four elements.
            ChooseFromMenuBar(editor, editor.MenuAction(CAddressTableDlg::NewGroupCommand));
            ChooseFromMenuBar(editor, editor.MenuAction(CAddressTableDlg::NewElementCommand));
            // Runs while the editor is still open, so checks here see the document before the
            // editor's OK commits the table.
            inEditor(editor);
            ClickOk(editor);
            return editor.result();
        },
        NewGroup("M", 0, NoCoilCommands),
        NewBatch("M", 4, "0", "10.e"),
    };
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase once before the rest.
class DeviceSelectDlgTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, because the program folder set up in initTestCase points
    // into it; QTemporaryDir removes it on destruction.
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(UseProgramFolderWithShippedDevice(m_folder.path()));
        // Copied from the test binary's folder, this library appears in the protocol list as
        // ModBus Slave, without its lib prefix or .so suffix.
        const QString library = QStringLiteral("/Protocol/libModBus Slave.so");
        QVERIFY(QDir(m_folder.path()).mkpath("Protocol"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + library, m_folder.path() + library));
        // A library that new devices are not offered.
        QFile excluded(m_folder.path() + "/Protocol/libQM4.so");
        // Opening for writing creates an empty file. The first test expects the protocol list to
        // hold only ModBus Slave, so this library must not be offered.
        QVERIFY(excluded.open(QIODevice::WriteOnly));
    }

    // Follows the whole path: File New with the device dialog ending in OK, the written table
    // file, a lamp bound to M2, then save and reopen into a second editor.
    void newDeviceIsWrittenBoundSavedAndReopened()
    {
        GuiEditor editor;
        editor.frame->show();
        QStringList protocols;
        ScriptNewDevice(*editor.ui, "TestDev", protocols, [](CDeviceSelectDlg& select) { ClickOk(select); });
        // FileNew opens the device dialog, so every queued handler runs inside this call.
        editor.frame->ExecuteCommand(Cmd::FileNew);

        // All five handlers were used up; a leftover would mean one of the dialogs never opened.
        QCOMPARE(editor.ui->dialogs.size(), size_t(0));
        QCOMPARE(protocols, QStringList{"ModBus Slave"});
        QVERIFY(editor.View().GetCanvas());
        CVX50TextDoc& doc = editor.document;
        QCOMPARE(doc.DeviceName, std::string("TestDev"));
        QCOMPARE(doc.TableEditable, 1);
        // Panes 1 and 2 show the device name and the protocol name without any file extension.
        QCOMPARE(editor.frame->PaneText(1), QString("TestDev"));
        QCOMPARE(editor.frame->PaneText(2), QString("ModBus Slave"));

        // The device's file reads back with its keys and its elements.
        DeviceKeys keys;
        // Comparing with optional(true) fails both when the result is empty and when it holds
        // false.
        QCOMPARE(ReadDeviceKeysFile(DeviceTablePath("TestDev"), keys), std::optional<bool>(true));
        // The key file records a .dll library name even though a .so was copied; the reopened
        // document carries the same name.
        QCOMPARE(keys.dllName, std::string("ModBus Slave.dll"));
        QCOMPARE(keys.canEdit, 1);
        AddressTable table;
        QVERIFY(ReadAddressTableFile(DeviceTablePath("TestDev"), table));
        QCOMPARE(table.size(), size_t(1));
        QCOMPARE(table[0].elements.size(), size_t(4));
        // The document's table equals the file's single group of four elements.
        QVERIFY(doc.AddressTable == table);

        // A lamp placed on the canvas and bound to M2 through its page.
        editor.frame->ExecuteCommand(Cmd::ToolLamp);
        // A click at (60, 40) places the lamp chosen by the tool command; exactly one working
        // element results.
        QTest::mouseClick(editor.View().GetCanvas(), Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(doc.WorkingElements.size(), size_t(1));
        // static_pointer_cast does no check; it relies on the lamp being the only element placed.
        auto lamp = std::static_pointer_cast<CLampElement>(doc.WorkingElements[0].element);
        QWidget* page = editor.View().LampPage;
        // The page's fields are found by the label text beside them.
        auto* group = FieldOf<QComboBox>(page, "元件组名:");
        QVERIFY(group);
        ChooseEntry(group, group->findText("M"));
        auto* element = FieldOf<CElementNameCombo>(page, "元件名称:");
        QVERIFY(element);
        // Focusing and selecting all before typing replaces any name already in the combo, so the
        // text becomes exactly M2. Return on the popup view then commits it to the lamp.
        element->lineEdit()->setFocus();
        element->lineEdit()->selectAll();
        QTest::keyClicks(element->lineEdit(), "M2");
        QTest::keyClick(element->view(), Qt::Key_Return);
        QCOMPARE(lamp->GroupName, std::string("M"));
        QCOMPARE(lamp->ElementName, std::string("M2"));
        SavePicture(editor.frame.get(), "NewDeviceProject.png");

        const QString path = m_folder.filePath("bound.opf");
        // FileSave takes its target path from this queued file answer.
        editor.ui->files = {path};
        editor.frame->ExecuteCommand(Cmd::FileSave);
        // ProjectModified returns to 0 once the save has gone through.
        QCOMPARE(doc.ProjectModified, 0);

        // A separate editor, so only what was written to disk can satisfy the checks below.
        GuiEditor reopened;
        reopened.frame->show();
        QVERIFY(OpenProjectInto(*reopened.frame, path));
        QCOMPARE(reopened.document.DeviceName, std::string("TestDev"));
        QCOMPARE(reopened.document.ProtocolLibraryName, std::string("ModBus Slave.dll"));
        QVERIFY(reopened.document.AddressTable == table);
        // After opening, the lamp is read from the first screen's elements rather than from the
        // working elements.
        const auto& elements = reopened.document.GetScreens().front().Elements;
        QCOMPARE(elements.size(), size_t(1));
        const auto& back = static_cast<const CLampElement&>(*elements[0].element);
        QCOMPARE(back.GroupName, std::string("M"));
        QCOMPARE(back.ElementName, std::string("M2"));
    }

    // While the new device's editor is open, Save must show one message and commit nothing. The
    // device and its table arrive only after both OKs.
    void theNewDevicesEditorRefusesSaveUntilItCloses()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        QStringList protocols;
        bool flagSet = false;
        ScriptNewDevice(
            *editor.ui, "Fresh", protocols, [](CDeviceSelectDlg& select) { ClickOk(select); },
            [&](CAddressTableDlg& table) {
                // Captured inside the editor, where DeviceChange is expected to be 1 while the new
                // device is being made, and checked after the command returns.
                flagSet = doc.DeviceChange == 1;
                // Cleared so the comparison sees only the message raised by Save.
                editor.ui->shown.clear();
                ChooseFromMenuBar(table, table.MenuAction(CAddressTableDlg::SaveCommand));
                QCOMPARE(editor.ui->shown, QStringList{"设备名不能为空!"});
                // Nothing was committed: the project's table is still empty.
                QVERIFY(doc.AddressTable.empty());
            });
        // Cmd::Device opens the same device dialog that FileNew opened, here on an editor that is
        // already set up.
        editor.frame->ExecuteCommand(Cmd::Device);
        QVERIFY(flagSet);
        QCOMPARE(doc.DeviceChange, 0);
        QCOMPARE(doc.DeviceName, std::string("Fresh"));
        // After the editor's OK and the device dialog's OK, the table holds one group.
        QCOMPARE(doc.AddressTable.size(), std::size_t(1));
    }

    // Cancelling the information dialog ends the new-device path: no editor opens and DeviceChange
    // is back to 0.
    void cancellingTheNewDevicesInformationEndsTheFlag()
    {
        ScriptedEditor editor;
        editor.ui->confirmDevice = false;
        editor.ui->dialogs = {
            [](QDialog& dialog) {
                auto& select = dynamic_cast<CDeviceSelectDlg&>(dialog);
                select.show();
                // The click opens the information dialog, which the second handler cancels; only
                // then is the device dialog itself cancelled.
                QTest::mouseClick(select.findChild<QPushButton*>("newDevice"), Qt::LeftButton);
                ClickCancel(select);
                return select.result();
            },
            [](QDialog& dialog) {
                dialog.show();
                ClickCancel(dialog);
                return dialog.result();
            },
        };
        editor.frame->ExecuteCommand(Cmd::Device);
        // Two handlers ran, so no address-table editor opened after the information dialog was
        // cancelled.
        QCOMPARE(editor.ui->dialogsRun, 2);
        QCOMPARE(editor.document.DeviceChange, 0);
    }

    // Cancel after creating a new device restores the name, keys, table and modified flag captured
    // beforehand, while the new device's file and its name entry remain.
    void cancelAfterANewDeviceRestoresTheDevice()
    {
        ScriptedEditor editor; // bound to the device of the last choice
        CVX50TextDoc& doc = editor.document;
        // Taken before the command, so each field can later be compared with its earlier value.
        const DeviceState before = CaptureDeviceState(doc);
        const int modified = doc.ProjectModified;
        QStringList protocols;
        ScriptNewDevice(*editor.ui, "Other", protocols, [](CDeviceSelectDlg& select) { ClickCancel(select); });
        editor.frame->ExecuteCommand(Cmd::Device);

        QCOMPARE(doc.DeviceName, before.name);
        QCOMPARE(doc.ProtocolLibraryName, before.keys.dllName);
        QCOMPARE(doc.TableEditable, before.keys.canEdit);
        QCOMPARE(doc.CommBufferLength, before.keys.commBuffLength);
        QCOMPARE(doc.HighFront, before.keys.highFront);
        QVERIFY(doc.AddressTable == before.table);
        QCOMPARE(doc.ProjectModified, modified);
        // The new device stays: its file and its entry.
        QVERIFY(QFile::exists(QString::fromStdString(DeviceTablePath("Other"))));
        // The new device's name is appended as the last entry of DeviceNames.
        QCOMPARE(doc.DeviceNames.back(), std::string("Other"));
    }

    // An OK on a device whose table cannot be used keeps the dialog open with one message. The
    // later Cancel must leave the name, library, table and station unchanged.
    void aFailedOkThenCancelLeavesTheProject()
    {
        ScriptedEditor editor;
        CVX50TextDoc& doc = editor.document;
        // The file holds the keys and an empty address section. With that content, choosing Broken
        // and pressing OK is expected to fail with the message checked below.
        QVERIFY(WriteFileAtomically(DeviceTablePath("Broken"), "CANEDIT:1;\r\n[ADDRESS]\r\n"));
        const DeviceState before = CaptureDeviceState(doc);
        editor.ui->confirmDevice = false;
        bool stayedOpen = false;
        editor.ui->dialogs = {[&stayedOpen](QDialog& dialog) {
            dialog.show();
            ChooseText(dialog.findChild<QComboBox*>("device"), "Broken");
            // Set to 9 before the failed OK. DefaultStation staying at 1 shows that neither the
            // failure nor Cancel applied it.
            dialog.findChild<QSpinBox*>("station")->setValue(9);
            ClickOk(dialog);
            // Read between the two clicks: still visible and not accepted means the failed OK left
            // the dialog open.
            stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            ClickCancel(dialog);
            return dialog.result();
        }};
        editor.frame->ExecuteCommand(Cmd::Device);
        QVERIFY(stayedOpen);
        QCOMPARE(editor.ui->shown, QStringList{"没选设备或地址表文件出错!"});
        QCOMPARE(doc.DeviceName, before.name);
        QCOMPARE(doc.ProtocolLibraryName, before.keys.dllName);
        QVERIFY(doc.AddressTable == before.table);
        QCOMPARE(doc.DefaultStation, 1);
        // Removed so Broken does not stay in the shared program folder for the slots that follow.
        QFile::remove(QString::fromStdString(DeviceTablePath("Broken")));
    }

    // Typing 21 one-byte characters keeps 20, which is the byte limit named by the slot; the
    // buffer-length box starts at 30.
    void deviceNamesKeepToTwentyBytes()
    {
        GuiEditor editor;
        CDeviceInfoDlg info(editor.document);
        auto* name = info.findChild<QLineEdit*>("name");
        Type(name, QString(21, u'a'));
        QCOMPARE(name->text(), QString(20, u'a'));
        QCOMPARE(info.findChild<QSpinBox*>("bufferLength")->value(), 30);
    }
};

// QTEST_MAIN creates the application and runs every slot; the .moc include supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_MAIN(DeviceSelectDlgTest)
#include "DeviceSelectDlgTest.moc"
