// The panel-settings dialog between writes to the panel emulated on a
// pseudo-terminal: a control register that Write refuses is refused again
// after an OK that chose nothing, and the register the user then picks is
// the one the panel gets; the time-out that OK accepts is the one the panel
// gets with the communication time accepted beside it.

#include "StringIds.h"
#include "settings/ui/CPanelSettingsDlg.h"
#include "support/DialogTesting.h"
#include "support/IsolatedSettings.h"
#include "support/PanelImageOf.h"
#include "support/PanelOnComPort.h"
#include "support/ScriptedEditor.h"
#include "transfer/PanelFrames.h"
#include "transfer/image/ImageLayout.h"
#include "widgets/CSpinEdit.h"
#include "widgets/CElementNameCombo.h"
#include "widgets/UiText.h"

#include <QLabel>
#include <QtTest>

#include <cstdint>
#include <optional>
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

// Types `text` over the number field `name` of `dialog`: a click into it,
// Ctrl+A, the keys.
void TypeOver(QDialog& dialog, const char* name, const QString& text)
{
    QLineEdit* edit = NamedChild<CSpinEdit>(dialog, name)->Edit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// The most tries of the communication time that the header's byte holds.
constexpr int MostTries = 255;

// The panel's time-out that a header gives: the communication time times
// its tries.
int PanelTimeout(const std::vector<std::uint8_t>& header)
{
    return header[CommTimeAt] * header[RetriesAt];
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

    // A project read from a panel holds the panel's time-out, which may be
    // longer than the dialog lets the user type (up to 255 tries of 50 ms).
    // The user types another communication time and leaves the time-out:
    // OK accepts only what the panel then gets, the time-out in whole
    // communication times (ten at least), and otherwise names the time-out
    // with the dialog open and the project as it was. Every communication
    // time, over a spread of stored time-outs.
    void theTimeoutOkAcceptsIsTheOnePanelGets()
    {
        ScriptedEditor editor;
        PanelSettings& panel = editor.document.Panel;
        QCOMPARE(UiText(IdsTimeoutBad), QStringLiteral("超时时间错误!"));

        // The case as found: 50 ms x 255 tries, the communication time set
        // to 10. The panel would have got 2,550 ms.
        panel.CommTime = 50;
        panel.Timeout = 12750;
        editor.ui->shown.clear();
        QVERIFY(RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings, [&](CPanelSettingsDlg& dialog) {
            TypeOver(dialog, "commTime", QStringLiteral("10"));
            ClickOk(dialog);
            QVERIFY(dialog.isVisible());
            QCOMPARE(editor.ui->shown, QStringList{UiText(IdsTimeoutBad)});
            QLineEdit* timeout = NamedChild<CSpinEdit>(dialog, "timeout")->Edit();
            QCOMPARE(QApplication::focusWidget(), timeout);
            QCOMPARE(timeout->text(), QStringLiteral("12750"));
            QTest::keyClicks(timeout, QStringLiteral("1000"));
            ClickOk(dialog);
        }));
        QCOMPARE(panel.CommTime, 10);
        QCOMPARE(panel.Timeout, 1000);
        QCOMPARE(Write(editor), QStringLiteral("写下位机完成!"));
        QCOMPARE(PanelTimeout(m_port.panel.StoredArea(kFirstHeaderBlock)), 1000);

        // Time-outs a panel can hold: tries of 10 to 50 ms, 10 to 255 of them.
        const int stored[] = {100, 300, 1000, 1010, 1500, 2550, 2560, 5000, 9990, 12750};
        for (const int timeout : stored) {
            for (int commTime = kShortestCommTime; commTime <= kLongestCommTime; ++commTime) {
                const QByteArray name =
                    QByteArray::number(timeout) + " ms at " + QByteArray::number(commTime) + " ms";
                panel.CommTime = commTime == kLongestCommTime ? kShortestCommTime : kLongestCommTime;
                panel.Timeout = timeout;
                const PanelSettings before = panel;
                editor.ui->shown.clear();
                bool refused = false;
                const bool accepted = RunDialogCommand<CPanelSettingsDlg>(editor, Cmd::PanelSettings,
                    [&](CPanelSettingsDlg& dialog) {
                        TypeOver(dialog, "commTime", QString::number(commTime));
                        ClickOk(dialog);
                        refused = dialog.isVisible();
                        if (refused)
                            ClickCancel(dialog);
                    });
                QVERIFY2(accepted != refused, name);
                if (refused) {
                    QVERIFY2(editor.ui->shown == QStringList{UiText(IdsTimeoutBad)}, name);
                    QVERIFY2(panel == before, name);
                    // No count of tries the panel holds reaches it.
                    QVERIFY2(MostTries * commTime < timeout, name);
                    continue;
                }
                QVERIFY2(editor.ui->shown.isEmpty(), name);
                QVERIFY2(panel.CommTime == commTime && panel.Timeout == timeout, name);
                const std::optional<PanelImageAreas> image =
                    PanelImageOf(editor.document, editor.View().ProtocolFunctions, *editor.ui);
                QVERIFY2(image, name);
                const int tries = std::max((timeout + commTime - 1) / commTime, kFewestRetries);
                QVERIFY2(image->header[CommTimeAt] == commTime, name);
                QVERIFY2(PanelTimeout(image->header) == tries * commTime,
                    name + ": the panel gets " + QByteArray::number(PanelTimeout(image->header)));
            }
        }
    }

private:
    IsolatedSettings m_settings{QStringLiteral("PanelSettingsWriteTest")};
    QTemporaryDir m_program;
    PanelOnComPort m_port{6};
};

QTEST_MAIN(PanelSettingsWriteTest)
#include "PanelSettingsWriteTest.moc"
