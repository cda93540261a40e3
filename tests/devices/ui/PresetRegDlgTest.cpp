// The preset-registers dialog in a ready editor on the shipped device: opened
// by its command, edited through its boxes, ended by OK or Cancel; the file
// it writes is compared with the writer's bytes for the same records.

#include "base/ProgramPaths.h"
#include "devices/PresetRegisterFile.h"
#include "devices/ui/CPresetRegDlg.h"
#include "model/elements/CRegisterElement.h"
#include "support/DialogTesting.h"
#include "support/PageTesting.h"
#include "support/ScriptedEditor.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"
#include "widgets/CStepEdit.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace {

// Tests the preset-registers dialog of a ready editor on the shipped Modbus Slave device. Each
// case opens the dialog with PresetRegEditor::Run, drives its labelled boxes and combos through
// the small helpers and ends with OK or Cancel. After OK, the test compares the document's
// PresetRegisters and the file at PresetRegisterPath(Device), the file byte for byte with
// FormatPresetRegisters for the same records. initTestCase points the program folder at a
// temporary folder, and init deletes the preset file before every case, so each case starts with
// no presets on disk.
const std::string Device = "ModBus Slave";

// Run returns RunDialogCommand's result. The tests check it with QVERIFY when the script ends in
// OK and ignore it when the script ends in Cancel.
struct PresetRegEditor : ScriptedEditor {
    bool Run(const std::function<void(CPresetRegDlg&)>& script)
    {
        return RunDialogCommand<CPresetRegDlg>(*this, Cmd::PresetRegisters, script);
    }
};

// value_or gives <missing> when the file cannot be read, and no formatted record list equals that.
// An absent file and an empty one, which reads as an empty string, therefore stay distinct.
std::string FileBytes()
{
    return ReadTestFile(PresetRegisterPath(Device)).value_or("<missing>");
}

// Boxes are found by the UTF-8 label text next to them.
QLineEdit* Box(CPresetRegDlg& dialog, const char* label)
{
    return FieldOf<QLineEdit>(&dialog, QString::fromUtf8(label));
}

void Enter(CPresetRegDlg& dialog, const char* label, const char* text)
{
    EnterText(Box(dialog, label), QString::fromUtf8(text));
}

QString Shown(CPresetRegDlg& dialog, const char* label)
{
    return Box(dialog, label)->text();
}

// A failing QVERIFY here returns only from this void helper; the test is still marked as failed.
void ChooseElement(CPresetRegDlg& dialog, const char* element)
{
    QVERIFY(ChooseName(NamedChild<CElementNameCombo>(dialog, "elementName"), QString::fromLatin1(element)));
}

void ChooseValueType(CPresetRegDlg& dialog, const char* type)
{
    QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QString::fromUtf8(type)));
}

// Builds a record in group Register that differs from others only by word address and digit count,
// with Parts 0 and ValueType 1.
PresetRegister Digits(int address, int digits)
{
    PresetRegister p;
    p.Parts = 0;
    p.GroupName = "Register";
    p.WordAddress = address;
    p.ValueType = 1;
    p.Digits = digits;
    return p;
}

} // namespace

// init runs before every slot, so each case begins without a preset file.
class PresetRegDlgTest : public QObject {
    Q_OBJECT

private:
    // Holds the program folder for the whole run; the last case changes its mode and finally sets
    // it back to 0700.
    QTemporaryDir m_programFolder;

private slots:
    void initTestCase() { QVERIFY(UseProgramFolderWithShippedDevice(m_programFolder.path())); }
    void init() { QFile::remove(QString::fromStdString(PresetRegisterPath(Device))); }

    // OK on a signed preset for R7 writes exactly the writer's bytes and marks the project
    // modified. Reopening the dialog shows R7's values, while R8 still shows the defaults.
    void signedWordPresetIsWrittenAsTheWriterWritesIt()
    {
        PresetRegEditor editor;
        editor.document.ProjectModified = 0;
        QVERIFY(editor.Run([](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R7");
            ChooseValueType(dialog, "有符号");
            // Choosing the signed type sets the upper raw box to 32767 before anything is typed.
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("32767"));
            Enter(dialog, "原始数据上限:", "1000");
            Enter(dialog, "原始数据下限:", "-1000");
            Enter(dialog, "位数:", "4");
            Enter(dialog, "小数位数:", "1");
            QVERIFY(SavePicture(&dialog, "preset-register-dialog.png"));
            QVERIFY(ShowsWholeLayout(&dialog));
            ClickOk(dialog);
        }));
        PresetRegister expected;
        expected.Parts = 2;
        expected.GroupName = "Register";
        expected.WordAddress = 7;
        expected.Digits = 4;
        expected.Decimals = 1;
        expected.ValueType = 2;
        expected.RawUpper = 1000;
        expected.RawLower = -1000;
        // The engineering range was never entered; the test expects the record to hold 32767 and
        // 0.
        expected.EngUpper = 32767;
        expected.EngLower = 0;
        QVERIFY(editor.document.PresetRegisters == std::vector<PresetRegister>{expected});
        // The file must match the writer's own formatting of the same single record.
        QCOMPARE(FileBytes(), FormatPresetRegisters({expected}));
        QCOMPARE(editor.document.ProjectModified, 1);

        // Opened again, R7 shows its preset.
        editor.Run([](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R7");
            QCOMPARE(Shown(dialog, "原始数据下限:"), QStringLiteral("-1000"));
            QCOMPARE(Shown(dialog, "小数位数:"), QStringLiteral("1"));
            QCOMPARE(NamedChild<QComboBox>(dialog, "valueType")->currentText(), QStringLiteral("有符号"));
            // R8 has no preset, so it shows the unsigned defaults 0 and 65535.
            ChooseElement(dialog, "R8");
            QCOMPARE(Shown(dialog, "原始数据下限:"), QStringLiteral("0"));
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("65535"));
            ClickCancel(dialog);
        });
    }

    // A register placed after OK on the preset for R0 takes the signed type, 4 digits, 1 decimal
    // and the raw range -1000 to 32767.
    void aRegisterPlacedAfterOkTakesThePresetOver()
    {
        PresetRegEditor editor;
        QVERIFY(editor.Run([](CPresetRegDlg& dialog) {
            // R0, the element a newly placed register is bound to, shows first.
            ChooseValueType(dialog, "有符号");
            Enter(dialog, "原始数据下限:", "-1000");
            Enter(dialog, "位数:", "4");
            Enter(dialog, "小数位数:", "1");
            ClickOk(dialog);
        }));
        // Compared with the document's own records, since only some of the fields were typed.
        QCOMPARE(FileBytes(), FormatPresetRegisters(editor.document.PresetRegisters));

        // Placed at (100, 100); the new register is the last working element.
        editor.Place(Cmd::ToolRegister, {100, 100});
        const auto reg =
            std::dynamic_pointer_cast<CRegisterElement>(editor.document.GetWorkingElements().back().element);
        QVERIFY(reg);
        QCOMPARE(reg->ElementName, std::string("R0"));
        QVERIFY(reg->IsSigned());
        QCOMPARE(reg->Digits, 4);
        QCOMPARE(reg->Decimals, 1);
        QCOMPARE(reg->RawLower, -1000);
        // Only the lower bound was typed, so the upper bound keeps the signed default of 32767.
        QCOMPARE(reg->RawUpper, 32767);
    }

    // Setting a preset back to what the element shows without one drops its record. R7 with 5
    // digits leaves only R9, and R9 with 5 digits leaves no records and an empty file.
    void settingAPresetBackToTheDefaultsRemovesItAlsoFromTheFile()
    {
        PresetRegEditor editor;
        editor.document.PresetRegisters = {Digits(7, 3), Digits(9, 2)};
        // Written first, so the file on disk matches the document before the dialog opens.
        QVERIFY(WritePresetRegisterFile(PresetRegisterPath(Device), editor.document.PresetRegisters));
        QVERIFY(editor.Run([](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R7");
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("3"));
            Enter(dialog, "位数:", "5");
            ClickOk(dialog);
        }));
        QVERIFY(editor.document.PresetRegisters == std::vector<PresetRegister>{Digits(9, 2)});
        QCOMPARE(FileBytes(), FormatPresetRegisters({Digits(9, 2)}));

        QVERIFY(editor.Run([](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R9");
            Enter(dialog, "位数:", "5");
            ClickOk(dialog);
        }));
        QVERIFY(editor.document.PresetRegisters.empty());
        // An empty string, not <missing>: the file remains but holds no records.
        QCOMPARE(FileBytes(), std::string());
    }

    // R255 is the group's last word, so a count of 2 is refused and the box shows 1. For R7 a
    // count of 2 widens the digits to 10 and the upper bound to 4294967295, and going back to 1
    // restores 5 and 65535.
    void registerCountNeedsTheNextWordAndWidensTheDefaults()
    {
        PresetRegEditor editor;
        editor.Run([](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R255"); // the last word of the group
            Enter(dialog, "寄存器个数:", "2");
            QCOMPARE(Shown(dialog, "寄存器个数:"), QStringLiteral("1"));

            ChooseElement(dialog, "R7");
            Enter(dialog, "寄存器个数:", "2");
            QCOMPARE(Shown(dialog, "寄存器个数:"), QStringLiteral("2"));
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("10"));
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("4294967295"));
            Enter(dialog, "寄存器个数:", "1");
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("5"));
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("65535"));

            // A 32-bit element keeps one register.
            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "elementType"), QStringLiteral("32位字元件")));
            // Choosing the 32-bit element type switches the group to Register32, where the count
            // stays at 1.
            QCOMPARE(NamedChild<QComboBox>(dialog, "elementGroup")->currentText(), QStringLiteral("Register32"));
            Enter(dialog, "寄存器个数:", "2");
            QCOMPARE(Shown(dialog, "寄存器个数:"), QStringLiteral("1"));
            ClickCancel(dialog);
        });
    }

    // HEX shows 4 digits, disables the decimals box and sets the upper bound to FFFF. 5 digits
    // clamp to 4, 1ffff clamps to FFFF, and 1ff is kept as 1FF. Switching to unsigned shows 5
    // digits and turns 1FF into 511.
    void hexTakesFourDigitsAndNoDecimals()
    {
        PresetRegEditor editor;
        editor.Run([](CPresetRegDlg& dialog) {
            ChooseValueType(dialog, "HEX");
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("4"));
            QVERIFY(!Box(dialog, "小数位数:")->isEnabled());
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("FFFF"));
            Enter(dialog, "位数:", "5");
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("4"));
            Enter(dialog, "原始数据上限:", "1ffff");
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("FFFF"));
            Enter(dialog, "原始数据上限:", "1ff");
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("1FF"));
            ChooseValueType(dialog, "无符号");
            QCOMPARE(Shown(dialog, "位数:"), QStringLiteral("5"));
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("511"));
            ClickCancel(dialog);
        });
    }

    // 32768 is above the signed top and reverts to 32767. -32769 is below the bottom and becomes
    // 0. A lone minus sign is left as typed, and each change sets ProjectModified.
    void rangeBoxesCheckEveryChangeAndMarkTheProjectModified()
    {
        PresetRegEditor editor;
        editor.Run([&](CPresetRegDlg& dialog) {
            ChooseValueType(dialog, "有符号");
            // Reset after the type change, so the flag checked next comes only from the range box.
            editor.document.ProjectModified = 0;
            Enter(dialog, "原始数据上限:", "32768");
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("32767"));
            QCOMPARE(editor.document.ProjectModified, 1);
            Enter(dialog, "原始数据下限:", "-32769");
            QCOMPARE(Shown(dialog, "原始数据下限:"), QStringLiteral("0"));
            Enter(dialog, "原始数据下限:", "-");
            QCOMPARE(Shown(dialog, "原始数据下限:"), QStringLiteral("-"));

            // The arrows step within the range; at its end no step is taken,
            // yet the box's check runs.
            auto* upper = FieldOf<CStepEdit>(&dialog, QStringLiteral("原始数据上限:"));
            editor.document.ProjectModified = 0;
            // At 32767 the up arrow takes no step, yet ProjectModified becomes 1, which shows the
            // box's check still ran.
            ClickArrow(upper->Edit(), +1);
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("32767"));
            QCOMPARE(editor.document.ProjectModified, 1);
            ClickArrow(upper->Edit(), -1);
            QCOMPARE(Shown(dialog, "原始数据上限:"), QStringLiteral("32766"));
            ClickCancel(dialog);
        });
        // Cancel leaves the document without any preset.
        QVERIFY(editor.document.PresetRegisters.empty());
    }

    // A failed write shows one message, keeps the dialog open and leaves the document and file
    // unchanged. A second OK, once the rights are restored, adds R4's record after R1's.
    void aFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen()
    {
        PresetRegEditor editor;
        const std::vector<PresetRegister> before = {Digits(1, 2)};
        editor.document.PresetRegisters = before;
        QVERIFY(WritePresetRegisterFile(PresetRegisterPath(Device), before));
        const QByteArray folder = QFile::encodeName(QString::fromStdString(PresetRegisterFolder()));
        // 0755 lets the unprivileged user reach the preset folder inside the program folder;
        // QTemporaryDir creates the folder with mode 0700.
        QVERIFY(chmod(QFile::encodeName(m_programFolder.path()).constData(), 0755) == 0);

        QVERIFY(editor.Run([&](CPresetRegDlg& dialog) {
            ChooseElement(dialog, "R4");
            Enter(dialog, "位数:", "3");
            // Makes the folder read-only so the write triggered by OK fails. It runs as an
            // unprivileged user because root ignores these mode bits.
            QVERIFY(chmod(folder.constData(), 0555) == 0);
            QVERIFY(AsUnprivilegedUser([&] { ClickOk(dialog); }));
            // Restored straight after the click, before any check can fail and leave the folder
            // read-only.
            QVERIFY(chmod(folder.constData(), 0755) == 0);
            QVERIFY(dialog.isVisible());
            QCOMPARE(editor.ui->shown, QStringList{"预设文件写入失败!"});
            QVERIFY(editor.document.PresetRegisters == before);
            QCOMPARE(FileBytes(), FormatPresetRegisters(before));
            ClickOk(dialog);
        }));
        QVERIFY(chmod(QFile::encodeName(m_programFolder.path()).constData(), 0700) == 0);
        // R4's record follows R1's, and the file again matches the document.
        QVERIFY(editor.document.PresetRegisters == (std::vector<PresetRegister>{Digits(1, 2), Digits(4, 3)}));
        QCOMPARE(FileBytes(), FormatPresetRegisters(editor.document.PresetRegisters));
    }
};

QTEST_MAIN(PresetRegDlgTest)
#include "PresetRegDlgTest.moc"
