// The simulate command in the editor on the offscreen platform, against a
// libmodbus slave: the layout switch, live values on the simulated display
// (saved as a picture), the stop, and closing the window during a pass or
// while a key's exchange waits.

#include "emulator/ComPortOverride.h"
#include "model/UnnumberedElements.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/elements/PanelKeys.h"
#include "modbusslave/ModbusSlave.h"
#include "pages/ui/CScreenPropertyDlg.h"
#include "shell/ui/CElementListDlg.h"
#include "shell/CommandIds.h"
#include "shell/ViewLayout.h"
#include "shell/ui/ProjectOpen.h"
#include "simulator/KeypadFace.h"
#include "simulator/SimulationControl.h"
#include "simulator/ui/CKeypadDlg.h"
#include "support/ScriptedEditor.h"
#include "support/SimulationProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Station = 1;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SimulationWindowTest : public QObject {
    Q_OBJECT

private:
    // The shipped "ModBus Slave" device, its port pointed at the slave.
    struct Setup {
        ModbusSlave slave{Station};
        ScriptedEditor editor;
        ComPortOverride port{editor.document.ProjectComPort, slave.ClientPath()};

        // Starts on a screen of one register, the first reply late: the
        // first pass waits for it.
        void StartWithALateReply()
        {
            PlaceBound(editor.document, std::make_shared<CRegisterElement>(), "Register", "R10", {4, 4, 40, 16});
            editor.document.CommitWorkingElements();
            slave.ReplyLate(600);
            editor.frame->ExecuteCommand(Cmd::Simulate);
        }

        // Starts on a screen of one register (which shows 55) and `keys`
        // function keys, numbers 0 up, each setting the coil `firstCoil` +
        // its number; returns once the register shows.
        void StartWithCoilKeys(int keys, int firstCoil)
        {
            CVX50TextDoc& doc = editor.document;
            auto reg = PlaceBound(doc, std::make_shared<CRegisterElement>(), "Register", "R10", {4, 4, 40, 16});
            for (int key = 0; key < keys; ++key) {
                auto bound = PlaceBound(doc, std::make_shared<CFuncKeyElement>(), "Coil",
                    "C" + std::to_string(firstCoil + key), {120, 40, 32, 16});
                bound->SetKey(key);
                bound->SetAction(CFuncKeyElement::SetCoil);
            }
            doc.CommitWorkingElements();
            slave.SetRegister(10, 55);
            editor.frame->ExecuteCommand(Cmd::Simulate);
            QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(reg->GetEntryText()), QString("00055"), 5000);
        }

        // Clicks the middle of `key` on the keypad window.
        void Click(int key)
        {
            const KeyArea area = KeyPressArea(key);
            QTest::mouseClick(editor.View().KeypadWindow, Qt::LeftButton, {},
                QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
        }
    };

    // One element of each kind that shows live values, on the working list.
    struct LiveElements {
        std::shared_ptr<CRegisterElement> reg;
        std::shared_ptr<CRegisterElement> wide;
        std::shared_ptr<CLampElement> lamp;
        std::shared_ptr<CTextElement> text;
        std::shared_ptr<CGraphElement> bar;
        std::shared_ptr<CGraphElement> curve;
    };
    static LiveElements PlaceLiveElements(CVX50TextDoc& doc)
    {
        LiveElements placed;
        placed.reg = PlaceBound(doc, std::make_shared<CRegisterElement>(), "Register", "R10", {4, 4, 40, 16});
        placed.wide = PlaceBound(doc, std::make_shared<CRegisterElement>(), "Register32", "RR20", {4, 28, 80, 16});
        placed.wide->WordSize = 32;
        placed.wide->Digits = 10;
        placed.lamp = PlaceBound(doc, std::make_shared<CLampElement>(), "Coil", "C3", {52, 4, 16, 16});
        placed.text = PlaceBound(doc, std::make_shared<CTextElement>(1), "Register", "R11", {76, 4, 64, 16});
        placed.text->AddState("STOPPED", "0");
        placed.text->AddState("RUNNING", "1");
        placed.bar = PlaceBound(doc, std::make_shared<CGraphElement>(0), "Register", "R12", {172, 8, 16, 48});
        placed.bar->FullScale = 100;
        placed.curve = PlaceBound(doc, std::make_shared<CGraphElement>(1), "Register", "R13", {92, 24, 72, 36});
        placed.curve->FullScale = 100;
        placed.curve->SampleInterval = 1;
        return placed;
    }

private slots:
    void simulatedDisplayShowsLiveValues()
    {
        Setup s;
        CVX50TextDoc& doc = s.editor.document;
        const LiveElements placed = PlaceLiveElements(doc);
        const auto& [reg, wide, lamp, text, bar, curve] = placed;
        doc.CommitWorkingElements();
        s.slave.SetRegister(10, 4321);
        s.slave.SetRegister(20, 0x0001); // high word first: 0x000186A0 = 100000
        s.slave.SetRegister(21, 0x86A0);
        s.slave.SetCoil(3, true);
        s.slave.SetRegister(11, 1);
        s.slave.SetRegister(12, 70);

        CMainFrame& frame = *s.editor.frame;
        CVX50TextView& view = s.editor.View();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(frame.Simulating, 1);
        QVERIFY(frame.Action(Cmd::Simulate)->isChecked());
        QCOMPARE(s.editor.Canvas().geometry(), QRect(103, 155, 373, 130));
        QVERIFY(view.KeypadWindow->isVisible());
        QVERIFY(s.editor.VisiblePages().empty());
        QVERIFY(!frame.ScreenDataWindow->isVisible());
        QVERIFY(!frame.IsCommandEnabled(Cmd::FileSave));

        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(reg->GetEntryText()), QString("04321"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(wide->GetEntryText()), QString("0000100000"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(lamp->GetState(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(text->ShownEntry(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bar->Live().CurrentValue.load(), 70, 5000);
        // The curve collects a sample every 5 ticks.
        for (int value : {20, 90, 40, 60}) {
            s.slave.SetRegister(13, static_cast<std::uint16_t>(value));
            const int samples = static_cast<int>(curve->Live().PolledSamples.Values().size());
            QTRY_VERIFY_WITH_TIMEOUT(static_cast<int>(curve->Live().PolledSamples.Values().size()) > samples, 5000);
        }

        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QVERIFY(QDir().mkpath(folder));
        const QImage display = s.editor.Canvas().grab().toImage();
        QVERIFY(display.save(folder + "/simulated-display.png", "PNG"));
        QVERIFY(frame.grab().save(folder + "/simulated-window.png", "PNG"));
        // The display's own colour, not the editor's white.
        QCOMPARE(display.pixelColor(1, display.height() - 2), QColor(170, 212, 71));

        frame.ExecuteCommand(Cmd::Simulate);
        QTRY_COMPARE_WITH_TIMEOUT(frame.Simulating, 0, 5000);
        const ViewLayout editorLayout = ComputeViewLayout(view.width(), view.height(), false);
        QCOMPARE(s.editor.Canvas().geometry(), editorLayout.canvas);
        QVERIFY(!view.KeypadWindow->isVisible());
        QVERIFY(frame.ScreenDataWindow->isVisible());
        QVERIFY(view.ScreenPage->isVisible());
        QVERIFY(!frame.Simulation().Port().IsOpen());
        QVERIFY(s.editor.ui->shown.isEmpty());
    }

    void closingDuringAPassWaitsForTheStop()
    {
        Setup s;
        s.StartWithALateReply();
        CMainFrame& frame = *s.editor.frame;
        QVERIFY(frame.Simulation().PassRunning());

        // The close returns while the pass still waits for its late reply:
        // it did not wait for the stop.
        QVERIFY(!frame.close());
        QVERIFY(frame.Simulation().PassRunning());
        QVERIFY(frame.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), 5000);
        QCOMPARE(frame.Simulating, 0);
        QVERIFY(!frame.Simulation().Port().IsOpen());
    }

    // Twenty keys clicked while no link error showed, the device silent from
    // the first; then Stop, or closing the window, and the device answers
    // again. The simulation ends within the exchange under way without the
    // window waiting, the keypad takes no click after the request, and none
    // of the keys reaches the device.
    void stopAndClosingDropTheKeysClickedBefore()
    {
        constexpr int Keys = 20;
        constexpr int FirstCoil = 100;
        for (const bool closing : {false, true}) {
            Setup s;
            s.StartWithCoilKeys(Keys, FirstCoil);
            if (QTest::currentTestFailed())
                return;
            CMainFrame& frame = *s.editor.frame;
            int beeps = 0;
            frame.Simulation().Keypad().SetBeeper([&beeps] { ++beeps; });
            const auto click = [&s](int key) { s.Click(key); };

            s.slave.SetSilent(true);
            for (int key = 0; key < Keys; ++key)
                click(key);
            QCOMPARE(beeps, 1); // the others wait for the first one's exchange
            QTRY_VERIFY_WITH_TIMEOUT(s.slave.Requests().back().function == 5, 5000);

            // The stop returns while the key's exchange still waits for its
            // reply: the window did not wait for it.
            const int sentBeforeTheStop = s.slave.RequestCount();
            if (closing)
                QVERIFY(!frame.close());
            else
                frame.ExecuteCommand(Cmd::Simulate);
            QVERIFY(frame.Simulation().PassRunning());
            click(KeyF1);
            click(0);
            QCOMPARE(beeps, 1);
            // The line's quiet wait after a failed exchange, then the reply's
            // time-out: the longest an exchange under way can take. The
            // simulation ends with that exchange: no other request follows it.
            const int oneExchange =
                CSerial::kLateReplyWindowMs + frame.Simulation().Port().Serial().ReplyTimeoutMs(8, 8);
            QTRY_COMPARE_WITH_TIMEOUT(frame.Simulating, 0, 10 * oneExchange);
            QCOMPARE(s.slave.RequestCount(), sentBeforeTheStop);
            QCOMPARE(frame.isVisible(), !closing);
            QVERIFY(!frame.Simulation().Port().IsOpen());

            s.slave.SetSilent(false);
            QTest::qWait(500);
            const std::vector<ModbusSlave::Request> requests = s.slave.Requests();
            QCOMPARE(std::count_if(requests.begin(), requests.end(),
                         [](const ModbusSlave::Request& r) { return r.function == 5; }),
                1);
            for (int key = 0; key < Keys; ++key)
                QVERIFY(!s.slave.Coil(FirstCoil + key));
        }
    }

    // The device stops answering with a key clicked behind the pass's
    // exchange, or nothing; once that exchange has failed (the link error shows), the
    // port waits for a late reply before the next one. Closing the window
    // then ends the simulation at once, and nothing more reaches the device,
    // also once it answers again.
    void closingWhileTheLineSettlesSendsNothing()
    {
        constexpr int KeyCoil = 100;
        for (const bool keyClicked : {false, true}) {
            const QByteArray name = keyClicked ? "a key clicked" : "no key";
            Setup s;
            s.StartWithCoilKeys(1, KeyCoil);
            if (QTest::currentTestFailed())
                return;
            CMainFrame& frame = *s.editor.frame;

            s.slave.SetSilent(true);
            const int answered = s.slave.RequestCount();
            QTRY_VERIFY_WITH_TIMEOUT(s.slave.RequestCount() > answered, 5000);
            if (keyClicked)
                s.Click(0);
            QTRY_VERIFY_WITH_TIMEOUT(frame.Simulation().DisplayFlags().linkTimedOut, 5000);
            QTest::qWait(300);
            s.slave.SetSilent(false);
            const std::vector<ModbusSlave::Request> sent = s.slave.Requests();

            QElapsedTimer clock;
            clock.start();
            QVERIFY2(!frame.close(), name);
            QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), 10000);
            const qint64 closed = clock.elapsed();
            QCOMPARE(frame.Simulating, 0);
            QTest::qWait(300);
            QVERIFY2(s.slave.Requests() == sent, name);
            QVERIFY2(!s.slave.Coil(KeyCoil), name);
            QVERIFY2(closed < 300, qPrintable(QString::number(closed)));
        }
    }

    // A project opened from its file and simulated against values that
    // change, on its main screen while another screen was edited, then
    // stopped: the simulation is no edit. The project is not modified, and
    // a save writes the file's bytes again (no live value goes into it).
    void aSimulationLeavesTheProjectUnmodified()
    {
        Setup s;
        CVX50TextDoc& doc = s.editor.document;
        PlaceLiveElements(doc);
        doc.CommitWorkingElements();
        s.editor.NewScreen(2);
        PlaceBound(doc, std::make_shared<CRegisterElement>(), "Register", "R14", {4, 4, 40, 16});
        doc.CommitWorkingElements();
        // As placing them would.
        NumberUnnumberedElements(doc);
        QTemporaryDir folder;
        const QString path = folder.filePath("project.opf");
        s.editor.ui->files = {path};
        s.editor.frame->ExecuteCommand(Cmd::FileSave);
        s.editor.frame->ExecuteCommand(Cmd::FileNew);
        QVERIFY(OpenProjectInto(*s.editor.frame, path));
        QCOMPARE(QString::fromStdString(doc.ProjectPath), path);
        QCOMPARE(doc.CurrentScreenNumber, 2);
        QCOMPARE(doc.ProjectModified, 0);
        const QByteArray saved = FileBytes(path);
        QVERIFY(!saved.isEmpty());

        CMainFrame& frame = *s.editor.frame;
        frame.ExecuteCommand(Cmd::Simulate);
        QCOMPARE(frame.Simulating, 1);
        QCOMPARE(doc.CurrentScreenNumber, 1);
        const auto shown = [&doc](int index) {
            return static_cast<CRegisterElement&>(*doc.GetWorkingElements()[index].element).GetEntryText();
        };
        for (const int value : {4321, 77, 65535}) {
            s.slave.SetRegister(10, static_cast<std::uint16_t>(value));
            s.slave.SetRegister(11, static_cast<std::uint16_t>(value & 1));
            s.slave.SetRegister(12, static_cast<std::uint16_t>(value % 100));
            s.slave.SetRegister(13, static_cast<std::uint16_t>(value % 90));
            s.slave.SetRegister(21, static_cast<std::uint16_t>(value));
            s.slave.SetCoil(3, value & 1);
            QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(shown(0)),
                QString::number(value).rightJustified(5, '0'), 5000);
        }
        QCOMPARE(doc.ProjectModified, 0);
        frame.ExecuteCommand(Cmd::Simulate);
        QTRY_COMPARE_WITH_TIMEOUT(frame.Simulating, 0, 5000);
        QCOMPARE(doc.CurrentScreenNumber, 2);
        QCOMPARE(doc.ProjectModified, 0);

        s.editor.ui->shown.clear();
        frame.ExecuteCommand(Cmd::FileSave);
        QCOMPARE(s.editor.ui->shown, QStringList{"保存工程完成!"});
        QCOMPARE(FileBytes(path), saved);
    }

    void destroyingTheWindowDuringAPassNeitherHangsNorCrashes()
    {
        Setup s;
        s.StartWithALateReply();
        QVERIFY(s.editor.frame->Simulation().PassRunning());
        s.editor.frame.reset();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(SimulationWindowTest)
#include "SimulationWindowTest.moc"
