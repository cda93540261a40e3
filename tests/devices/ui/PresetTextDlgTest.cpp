// The preset-texts dialog in a ready editor on the shipped device: opened by
// its command, edited through its boxes and grid, ended by OK or Cancel; the
// file it writes is compared with the writer's bytes for the same records.

#include "base/GbkText.h"
#include "base/ProgramPaths.h"
#include "devices/PresetTextFile.h"
#include "devices/ui/CPresetTextDlg.h"
#include "model/elements/CTextElement.h"
#include "pages/ui/CDynTextPropertyDlg.h"
#include "support/DialogTesting.h"
#include "support/PageTesting.h"
#include "support/ScriptedEditor.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"
#include "widgets/CEditListCtrl.h"
#include "widgets/InPlaceCellEdit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace {

// Tests that drive the preset-texts dialog through a scripted editor on the shipped device. Each
// test opens the dialog with its command, picks an element type and name, types into grid cells,
// and ends with OK or Cancel. It then checks the document's PresetTexts, its ProjectModified flag
// and the bytes of the device's preset file. The file is always compared with what
// FormatPresetTexts makes of the expected records, so the dialog and the writer must agree byte
// for byte.
const std::string Device = "ModBus Slave";

struct PresetTextEditor : ScriptedEditor {
    // The tests expect true when the script ends with OK and the dialog closes, and false when it
    // ends with Cancel.
    bool Run(const std::function<void(CPresetTextDlg&)>& script)
    {
        return RunDialogCommand<CPresetTextDlg>(*this, Cmd::PresetTexts, script);
    }
};

std::string FileBytes()
{
    // "<missing>" makes an absent file differ from any formatted bytes, even the empty string
    // expected once every preset is gone.
    return ReadTestFile(PresetTextPath(Device)).value_or("<missing>");
}

// Presses the cell and types `text` into the editor it opens, as a paste.
void Type(CPresetTextDlg& dialog, int row, int column, const QString& text)
{
    PressCell(dialog.Grid(), row, column);
    // The editor checked here is the one PressCell opened; in these tests column 1 holds the value
    // and column 2 the text.
    auto* editor = dialog.Grid()->CurrentEditor();
    QVERIFY(editor);
    EnterText(editor, text);
}

QString Cell(CPresetTextDlg& dialog, int row, int column)
{
    return dialog.Grid()->CellText(row, column);
}

void ChooseWord(CPresetTextDlg& dialog, const char* element)
{
    // The type is chosen before the name because the type decides which groups are offered, as
    // noElementToStoreIsRefused shows with no word group left.
    QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "elementType"), QStringLiteral("16位字元件")));
    QVERIFY(ChooseName(NamedChild<CElementNameCombo>(dialog, "elementName"), QString::fromLatin1(element)));
}

// Builds an expected record. Pair texts must already be in the stored encoding, so callers pass
// non-ASCII text through GbkFromUtf8.
PresetText Preset(std::string group, int address, int bit, int valueType,
    std::vector<std::pair<int, std::string>> pairs)
{
    PresetText p;
    p.GroupName = std::move(group);
    p.Address = address;
    p.Bit = bit;
    p.ValueType = valueType;
    for (const auto& [value, text] : pairs)
        p.Pairs.push_back({value, text});
    return p;
}

} // namespace

class PresetTextDlgTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;

private slots:
    // Runs once and points the program at a temporary folder holding the shipped device.
    void initTestCase() { QVERIFY(UseProgramFolderWithShippedDevice(m_programFolder.path())); }
    // Runs before each test, so every test starts with no preset file; the existence checks in
    // okWithoutAPressInTheGridAndCancelStoreNothing depend on this.
    void init() { QFile::remove(QString::fromStdString(PresetTextPath(Device))); }

    void signedWordPresetIsWrittenAsTheWriterWritesIt()
    {
        PresetTextEditor editor;
        // Cleared so that the check after OK shows the dialog itself set the flag.
        editor.document.ProjectModified = 0;
        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R5");
            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QStringLiteral("有符号")));
            Type(dialog, 0, 1, QStringLiteral("-1"));
            Type(dialog, 0, 2, QStringLiteral("停止"));
            Type(dialog, 1, 1, QStringLiteral("5"));
            Type(dialog, 1, 2, QStringLiteral("run"));
            // A value without a text is not stored.
            Type(dialog, 2, 1, QStringLiteral("7"));
            QVERIFY(SavePicture(&dialog, "preset-text-dialog.png"));
            QVERIFY(ShowsWholeLayout(&dialog));
            ClickOk(dialog);
        }));
        const std::vector<PresetText> expected = {
            Preset("Register", 5, 0, 2, {{0xFFFF, GbkFromUtf8("停止")}, {5, "run"}})};
        QVERIFY(editor.document.PresetTexts == expected);
        QCOMPARE(FileBytes(), FormatPresetTexts(expected));
        QCOMPARE(editor.document.ProjectModified, 1);

        // Opened again, the preset shows as it was typed.
        editor.Run([](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R5");
            QCOMPARE(Cell(dialog, 0, 1), QStringLiteral("-1"));
            QCOMPARE(Cell(dialog, 0, 2), QStringLiteral("停止"));
            QCOMPARE(NamedChild<QComboBox>(dialog, "valueType")->currentText(), QStringLiteral("有符号"));
            // Switching to HEX shows the same stored 0xFFFF as FFFF, so the value type changes
            // only how the value is shown.
            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QStringLiteral("HEX")));
            QCOMPARE(Cell(dialog, 0, 1), QStringLiteral("FFFF"));
            ClickCancel(dialog);
        });
        // Cancel after changing the value type leaves the stored records as they were.
        QVERIFY(editor.document.PresetTexts == expected);
    }

    void bitPresetHasTheTextsOfZeroAndOne()
    {
        PresetTextEditor editor;
        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            QVERIFY(ChooseName(NamedChild<CElementNameCombo>(dialog, "elementName"), QStringLiteral("C3")));
            // A bit element starts with the value 0 already in row 0.
            QCOMPARE(Cell(dialog, 0, 1), QStringLiteral("0"));
            Type(dialog, 0, 2, QStringLiteral("off"));
            // Row 1's text gives it the value 1; the values and later rows take no editor.
            Type(dialog, 1, 2, QStringLiteral("on"));
            QCOMPARE(Cell(dialog, 1, 1), QStringLiteral("1"));
            // Closes the text editor, so the later nullptr checks see only what the presses open.
            QVERIFY(dialog.Grid()->EndEdit());
            PressCell(dialog.Grid(), 2, 2);
            QCOMPARE(dialog.Grid()->CurrentEditor(), nullptr);
            PressCell(dialog.Grid(), 0, 1);
            QCOMPARE(dialog.Grid()->CurrentEditor(), nullptr);
            ClickOk(dialog);
        }));
        // Coil address 3 with value type 1; the texts are ASCII, so they need no conversion.
        const std::vector<PresetText> expected = {Preset("Coil", 3, 0, 1, {{0, "off"}, {1, "on"}})};
        QVERIFY(editor.document.PresetTexts == expected);
        QCOMPARE(FileBytes(), FormatPresetTexts(expected));
    }

    void aDynamicTextPlacedAfterOkTakesThePresetsOver()
    {
        PresetTextEditor editor;
        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            // C0 and R0 are the elements a new dynamic text is bound to by
            // its placement and by choosing the word type.
            Type(dialog, 0, 2, QStringLiteral("off"));
            Type(dialog, 1, 2, QStringLiteral("on"));
            ChooseWord(dialog, "R0");
            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QStringLiteral("有符号")));
            Type(dialog, 0, 1, QStringLiteral("-1"));
            Type(dialog, 0, 2, QStringLiteral("停止"));
            ClickOk(dialog);
        }));
        // The file is compared with the document's own records, whatever order the dialog stored
        // them in.
        QCOMPARE(FileBytes(), FormatPresetTexts(editor.document.PresetTexts));

        // The new dynamic text is the last working element, and it takes C0's preset as text and
        // value entries.
        editor.Place(Cmd::ToolDynText, {100, 60});
        const auto text =
            std::dynamic_pointer_cast<CTextElement>(editor.document.GetWorkingElements().back().element);
        QVERIFY(text);
        QCOMPARE(text->ElementName, std::string("C0"));
        QVERIFY(text->Entries() == (std::vector<DynTextEntry>{{"off", "0"}, {"on", "1"}}));

        // After SetSigned(1), pressing Down moves the type combo to its next item; the text is
        // then bound to R0 and takes R0's signed preset, shown as -1.
        text->SetSigned(1);
        auto* type = FieldOf<QComboBox>(editor.View().DynTextPage, QStringLiteral("类型:"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(text->ElementName, std::string("R0"));
        QVERIFY(text->Entries() == (std::vector<DynTextEntry>{{GbkFromUtf8("停止"), "-1"}}));
    }

    void typedValuesStayInTheirRangeAndTextsInTheirBytes()
    {
        PresetTextEditor editor;
        editor.Run([](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R1");
            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QStringLiteral("HEX")));
            PressCell(dialog.Grid(), 0, 1);
            auto* value = dialog.Grid()->CurrentEditor();
            QVERIFY(value);
            // A fifth HEX digit is refused, not wrapped round.
            QTest::keyClicks(value, "1fffF");
            QCOMPARE(value->text(), QStringLiteral("1FFF"));
            // A paste that would overflow is refused whole and leaves the earlier text.
            EnterText(value, QStringLiteral("100000000"));
            QCOMPARE(value->text(), QStringLiteral("1FFF"));
            QCOMPARE(Cell(dialog, 0, 1), QStringLiteral("1FFF"));

            QVERIFY(ChooseItem(NamedChild<QComboBox>(dialog, "valueType"), QStringLiteral("无符号")));
            PressCell(dialog.Grid(), 1, 1);
            value = dialog.Grid()->CurrentEditor();
            // 65536 exceeds the 16-bit unsigned range, which ends at 65535, so the last 6 is
            // refused and 6553 stays.
            QTest::keyClicks(value, "65536");
            QCOMPARE(value->text(), QStringLiteral("6553"));

            // Twelve Chinese characters take 24 bytes in GBK; the editor then refuses even one
            // more ASCII byte.
            Type(dialog, 1, 2, QStringLiteral("一二三四五六七八九十一二"));
            auto* text = dialog.Grid()->CurrentEditor();
            QTest::keyClicks(text, "x");
            QCOMPARE(text->text(), QStringLiteral("一二三四五六七八九十一二"));
            ClickCancel(dialog);
        });
    }

    void emptyingEveryRowRemovesThePresetAlsoFromTheFile()
    {
        PresetTextEditor editor;
        // These records are only in the document, and no file exists yet.
        editor.document.PresetTexts = {Preset("Register", 9, 0, 1, {{3, "three"}}),
                                       Preset("Coil", 0, 0, 1, {{0, "a"}, {1, "b"}})};
        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R9");
            QCOMPARE(Cell(dialog, 0, 2), QStringLiteral("three"));
            // Emptying the only text empties the R9 preset, so that preset is dropped rather than
            // stored without pairs.
            Type(dialog, 0, 2, QString());
            ClickOk(dialog);
        }));
        const std::vector<PresetText> expected = {Preset("Coil", 0, 0, 1, {{0, "a"}, {1, "b"}})};
        QVERIFY(editor.document.PresetTexts == expected);
        QCOMPARE(FileBytes(), FormatPresetTexts(expected));

        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            // With no element chosen, the dialog opens on C0, which holds the Coil preset.
            Type(dialog, 0, 2, QString());
            Type(dialog, 1, 2, QString());
            ClickOk(dialog);
        }));
        QVERIFY(editor.document.PresetTexts.empty());
        // The file still exists but is empty, not missing.
        QCOMPARE(FileBytes(), std::string());
    }

    void okWithoutAPressInTheGridAndCancelStoreNothing()
    {
        PresetTextEditor editor;
        editor.document.ProjectModified = 0;
        QVERIFY(editor.Run([](CPresetTextDlg& dialog) {
            // Nothing was typed, so OK stores no record and writes no file.
            ChooseWord(dialog, "R2");
            ClickOk(dialog);
        }));
        QVERIFY(editor.document.PresetTexts.empty());
        QVERIFY(!QFile::exists(QString::fromStdString(PresetTextPath(Device))));
        // Choosing a name marked the project modified all the same.
        QCOMPARE(editor.document.ProjectModified, 1);

        // Cancel makes Run return false and discards the typed pair.
        QVERIFY(!editor.Run([](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R2");
            Type(dialog, 0, 1, QStringLiteral("1"));
            Type(dialog, 0, 2, QStringLiteral("one"));
            ClickCancel(dialog);
        }));
        QVERIFY(editor.document.PresetTexts.empty());
        QVERIFY(!QFile::exists(QString::fromStdString(PresetTextPath(Device))));
    }

    void noElementToStoreIsRefused()
    {
        PresetTextEditor editor;
        // With the second address table entry removed, the word type offers no group, so OK has no
        // element to store under.
        editor.document.AddressTable.erase(editor.document.AddressTable.begin() + 1); // "Register"
        QVERIFY(!editor.Run([&](CPresetTextDlg& dialog) {
            ChooseItem(NamedChild<QComboBox>(dialog, "elementType"), QStringLiteral("16位字元件"));
            QCOMPARE(NamedChild<QComboBox>(dialog, "elementGroup")->count(), 0);
            PressCell(dialog.Grid(), 0, 1);
            ClickOk(dialog);
            // The refused OK leaves the dialog open; only Cancel closes it.
            QVERIFY(dialog.isVisible());
            ClickCancel(dialog);
        }));
        // ui->shown collects the messages the editor displayed, here exactly one.
        QCOMPARE(editor.ui->shown, QStringList{"组名或元件名不能为空!"});
    }

    void aFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen()
    {
        PresetTextEditor editor;
        const std::vector<PresetText> before = {Preset("Register", 1, 0, 1, {{1, "old"}})};
        editor.document.PresetTexts = before;
        QVERIFY(WritePresetTextFile(PresetTextPath(Device), before));
        const std::string beforeBytes = FileBytes();
        const QByteArray folder = QFile::encodeName(QString::fromStdString(PresetTextFolder()));
        // Lets the unprivileged user reach into the temporary folder, which QTemporaryDir creates
        // as 0700.
        QVERIFY(chmod(QFile::encodeName(m_programFolder.path()).constData(), 0755) == 0);

        QVERIFY(editor.Run([&](CPresetTextDlg& dialog) {
            ChooseWord(dialog, "R4");
            Type(dialog, 0, 1, QStringLiteral("4"));
            Type(dialog, 0, 2, QStringLiteral("four"));
            QVERIFY(chmod(folder.constData(), 0555) == 0);
            // OK is pressed as an unprivileged user because root would write into the read-only
            // folder anyway.
            QVERIFY(AsUnprivilegedUser([&] { ClickOk(dialog); }));
            QVERIFY(chmod(folder.constData(), 0755) == 0);
            QVERIFY(dialog.isVisible());
            QCOMPARE(editor.ui->shown, QStringList{"预设文件写入失败!"});
            QVERIFY(editor.document.PresetTexts == before);
            // The failed save left both the records and the file as they were before.
            QCOMPARE(FileBytes(), beforeBytes);
            // Once the folder can be written, OK goes through.
            ClickOk(dialog);
        }));
        // Restores the temporary folder to its usual private mode.
        QVERIFY(chmod(QFile::encodeName(m_programFolder.path()).constData(), 0700) == 0);
        // The earlier R1 record and the new R4 record.
        QCOMPARE(editor.document.PresetTexts.size(), std::size_t(2));
        QCOMPARE(FileBytes(), FormatPresetTexts(editor.document.PresetTexts));
    }
};

// Q_OBJECT in a .cpp file needs the generated moc file included after the class.
QTEST_MAIN(PresetTextDlgTest)
#include "PresetTextDlgTest.moc"
