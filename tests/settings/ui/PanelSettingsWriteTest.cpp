// The panel-settings dialog between writes to the panel emulated on a
// pseudo-terminal: a control register that Write refuses is refused again
// after an OK that chose nothing, and the register the user then picks is
// the one the panel gets.

#include "StringIds.h"
#include "settings/ui/CPanelSettingsDlg.h"
#include "support/DialogTesting.h"
#include "support/IsolatedSettings.h"
#include "support/PanelOnComPort.h"
#include "support/ScriptedEditor.h"
#include "transfer/PanelFrames.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/UiText.h"

#include <QLabel>
#include <QtTest>

#include <cstdint>
#include <vector>

namespace {

// The last message of a write with the screens' descriptions.
QString Write(ScriptedEditor& editor)
{
    editor.ui->shown.clear();
    editor.ui->answers = {IdYes};
    editor.frame->ExecuteCommand(Cmd::WritePanel);
    return editor.ui->shown.isEmpty() ? QString() : editor.ui->shown.last();
}

// The first `count` bytes of the command whose header address is in the
// slot at `at` (low byte first), after its length byte.
std::vector<std::uint8_t> CommandAt(const std::vector<std::uint8_t>& header, std::size_t at, std::size_t count)
{
    const std::size_t offset = header[at] + 256u * header[at + 1] - 0xF000u + 1;
    return {header.begin() + static_cast<std::ptrdiff_t>(offset),
        header.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

} // namespace

class PanelSettingsWriteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.IsValid());
        QVERIFY(m_port.Start(m_program.path()));
    }

    // With the screen switched by the device and reported to it, Write
    // refuses a control element the table cannot name (61265; a read on a
    // PC whose group differs after it leaves it so) and one that has no
    // element after it to report to (61556). The dialog shows the first
    // without an element and the second as stored; OK there without a
    // choice changes nothing, and Write refuses again before the port
    // opens. The element the user then picks is the register the panel
    // reads, and the one after it the register it reports to.
    void anUnchosenControlRegisterIsRefusedThroughOk()
    {
        struct Case {
            const char* group;
            const char* element;
            const char* shown;
            int refusal;
        };
        const Case cases[] = {
            {"", "", "", IdsSettingElementAddressBad},
            {"Register", "Gone", "", IdsSettingElementAddressBad},
            {"Gone", "R10", "", IdsSettingElementAddressBad},
            {"Register", "R255", "R255", IdsReportRegisterUnbound},
        };
        QCOMPARE(UiText(IdsSettingElementAddressBad), QStringLiteral("VX系列设置元件地址有错!"));
        QCOMPARE(UiText(IdsReportRegisterUnbound),
            QStringLiteral("VX系列设置中报告当前画面号的元件不在地址表中,请在VX系列设置中重新选择元件名!"));
        for (const Case& c : cases) {
            const QByteArray name = QByteArray(c.group) + "/" + c.element;
            ScriptedEditor editor;
            PanelSettings& panel = editor.document.Panel;
            panel.AutoScreenSwitch = 1;
            panel.ReportScreen = 1;
            panel.ControlGroupName = c.group;
            panel.ControlElementName = c.element;
            const PanelSettings stored = panel;
            const std::size_t frames = m_port.panel.ReceivedFrames().size();
            QVERIFY2(Write(editor) == UiText(c.refusal), name);
            QVERIFY2(m_port.panel.ReceivedFrames().size() == frames, name);

            QVERIFY2(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings,
                         [&c](CPanelSettingsDlg& dialog) {
                             auto* element = NamedChild<CElementNameCombo>(dialog, "element");
                             QCOMPARE(element->currentText(), QString::fromLatin1(c.shown));
                             QCOMPARE(NamedChild<QLabel>(dialog, "reportRegister")->text(), QStringLiteral("对应  "));
                             ClickOk(dialog);
                         }),
                name);
            QVERIFY2(panel == stored, name);
            QVERIFY2(Write(editor) == UiText(c.refusal), name);
            QVERIFY2(m_port.panel.ReceivedFrames().size() == frames, name);

            QVERIFY2(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings,
                         [](CPanelSettingsDlg& dialog) {
                             auto* element = NamedChild<CElementNameCombo>(dialog, "element");
                             QVERIFY(PickWithKeys(element, QStringLiteral("R10")));
                             QCOMPARE(NamedChild<QLabel>(dialog, "reportRegister")->text(),
                                 QStringLiteral("对应  R11"));
                             ClickOk(dialog);
                         }),
                name);
            QVERIFY2(Write(editor) == QStringLiteral("写下位机完成!"), name);
            // Station 1 reads word 10 and writes the screen shown to word 11.
            const std::vector<std::uint8_t> header = m_port.panel.StoredArea(kFirstHeaderBlock);
            QVERIFY2(CommandAt(header, 31, 6) == std::vector<std::uint8_t>({1, 3, 0, 10, 0, 1}), name);
            QVERIFY2(CommandAt(header, 35, 6) == std::vector<std::uint8_t>({1, 6, 0, 11, 0, 0}), name);
        }
    }

private:
    IsolatedSettings m_settings{QStringLiteral("PanelSettingsWriteTest")};
    QTemporaryDir m_program;
    PanelOnComPort m_port{6};
};

QTEST_MAIN(PanelSettingsWriteTest)
#include "PanelSettingsWriteTest.moc"
