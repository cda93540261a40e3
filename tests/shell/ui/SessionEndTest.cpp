// The editor ended by a signal, as a logout ends it: a real editor in a child
// process (this program, started again in the child's role) simulates
// against a libmodbus slave, and so holds the slave's port with its lock
// file. SIGTERM, SIGHUP and SIGINT end it through the editor's own event
// loop, which stops the simulation and closes the port: the lock file goes,
// and another user's editor opens the port. A signal that the editor was
// started with ignored (as `nohup` and a shell's `&` start it) stays
// ignored. A SIGTERM after a failed exchange, while the port waits for a
// late reply, sends nothing more.

#include "emulator/ComPortOverride.h"
#include "modbusslave/ModbusSlave.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/PanelKeys.h"
#include "shell/CommandIds.h"
#include "shell/ui/SessionEnd.h"
#include "simulator/KeypadFace.h"
#include "simulator/SimulationControl.h"
#include "simulator/ui/CKeypadDlg.h"
#include "support/ScriptedEditor.h"
#include "support/SimulationProject.h"
#include "support/UnprivilegedUser.h"
#include "transfer/PanelSerial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Station = 1;
constexpr char ChildRole[] = "--simulate-until-signal";
constexpr char EditorRole[] = "--edit-until-signal";
// The coil that the child's F1 sets.
constexpr int KeyCoil = 100;

// The child's role: the editor simulating against the slave whose terminal
// is `slavePath`, until its event loop ends; "simulating" on the standard
// output once it holds the port, and "link error" once the display shows
// it. Each line on its standard input clicks F1 on the keypad.
int SimulateUntilSignal(const QString& slavePath)
{
    ScriptedEditor editor;
    const ComPortOverride port{editor.document.ProjectComPort, slavePath.toStdString()};
    PlaceBound(editor.document, std::make_shared<CRegisterElement>(), "Register", "R10", {4, 4, 40, 16});
    auto key = PlaceBound(editor.document, std::make_shared<CFuncKeyElement>(), "Coil",
        "C" + std::to_string(KeyCoil), {120, 40, 32, 16});
    key->SetKey(KeyF1);
    key->SetAction(CFuncKeyElement::SetCoil);
    editor.document.CommitWorkingElements();
    CMainFrame& frame = *editor.frame;
    frame.ExecuteCommand(Cmd::Simulate);
    if (frame.Simulating != 1)
        return 2;
    // Said from the event loop, which listens for the signals by then.
    QTimer::singleShot(0, [] {
        std::puts("simulating");
        std::fflush(stdout);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
            input.setEnabled(false);
            return;
        }
        const KeyArea area = KeyPressArea(KeyF1);
        QTest::mouseClick(editor.View().KeypadWindow, Qt::LeftButton, {},
            QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!frame.Simulation().DisplayFlags().linkTimedOut)
            return;
        std::puts("link error");
        std::fflush(stdout);
        watch.stop();
    });
    watch.start(5);
    return RunUntilSessionEnds(frame);
}

// The child's role: the editor with a new project, until its event loop
// ends; "editing" on the standard output once it listens.
int EditUntilSignal()
{
    ScriptedEditor editor;
    QTimer::singleShot(0, [] {
        std::puts("editing");
        std::fflush(stdout);
    });
    return RunUntilSessionEnds(*editor.frame);
}

// The lock file that the serial port class keeps for the device at
// `devicePath`, in the first of its lock folders that holds one; empty when
// there is none.
QString LockFileOf(const QString& devicePath)
{
    QString name = devicePath.mid(QStringLiteral("/dev/").size());
    name.replace(u'/', u'_');
    for (const QString& folder : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
             QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QDir::tempPath()}) {
        const QString path = folder + QStringLiteral("/LCK..") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void aSignalEndsTheSimulationAndFreesThePort()
    {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            const QByteArray name = QByteArray("signal ") + QByteArray::number(signal);
            ModbusSlave slave{Station};
            const QString path = QString::fromStdString(slave.ClientPath());
            // Another user may open the terminal: only a lock keeps them out.
            QCOMPARE(::chmod(slave.ClientPath().c_str(), 0666), 0);

            QProcess editor;
            editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            editor.start(QCoreApplication::applicationFilePath(), {ChildRole, path});
            QVERIFY2(editor.waitForReadyRead(30000), name);
            QCOMPARE(editor.readLine().trimmed(), QByteArray("simulating"));
            QTRY_VERIFY_WITH_TIMEOUT(slave.RequestCount() > 0, 10000);
            QVERIFY2(!LockFileOf(path).isEmpty(), name);

            QCOMPARE(::kill(static_cast<pid_t>(editor.processId()), signal), 0);
            QVERIFY2(editor.waitForFinished(10000), name);
            QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
            QCOMPARE(editor.exitCode(), 128 + signal);
            QVERIFY2(LockFileOf(path).isEmpty(), name);
            bool opened = false;
            QVERIFY(AsUnprivilegedUser([&] {
                CPanelSerial port;
                opened = port.InitComm(path, 19200, 8, 0, 1.0f, 2048, 2048);
            }));
            QVERIFY2(opened, name);
        }
    }

    // The editor started with one signal ignored: that signal, sent while
    // it edits, leaves it running; another one then ends it.
    void aSignalIgnoredAtStartStaysIgnored()
    {
        const struct {
            int ignored;
            int ending;
        } cases[] = {{SIGHUP, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGHUP}};
        for (const auto& sent : cases) {
            const QByteArray name = QByteArray("ignored signal ") + QByteArray::number(sent.ignored);
            QProcess editor;
            editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const int ignored = sent.ignored;
            editor.setChildProcessModifier([ignored] { std::signal(ignored, SIG_IGN); });
            editor.start(QCoreApplication::applicationFilePath(), {EditorRole});
            QVERIFY2(editor.waitForReadyRead(30000), name);
            QCOMPARE(editor.readLine().trimmed(), QByteArray("editing"));

            const auto pid = static_cast<pid_t>(editor.processId());
            QCOMPARE(::kill(pid, sent.ignored), 0);
            QVERIFY2(!editor.waitForFinished(1000), name);
            QCOMPARE(::kill(pid, sent.ending), 0);
            QVERIFY2(editor.waitForFinished(10000), name);
            QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
            QCOMPARE(editor.exitCode(), 128 + sent.ending);
        }
    }

    // The device stops answering with F1 clicked behind the pass's exchange,
    // or nothing; once that exchange has failed, the port waits for a late
    // reply before the next one. A SIGTERM then ends the editor at once, and
    // nothing more reaches the device, also once it answers again.
    void aSignalWhileTheLineSettlesSendsNothing()
    {
        for (const bool keyClicked : {false, true}) {
            const QByteArray name = keyClicked ? "F1 clicked" : "no key";
            ModbusSlave slave{Station};
            QProcess editor;
            editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            editor.start(QCoreApplication::applicationFilePath(),
                {ChildRole, QString::fromStdString(slave.ClientPath())});
            QVERIFY2(editor.waitForReadyRead(30000), name);
            QCOMPARE(editor.readLine().trimmed(), QByteArray("simulating"));
            QTRY_VERIFY_WITH_TIMEOUT(slave.RequestCount() > 0, 10000);

            slave.SetSilent(true);
            const int answered = slave.RequestCount();
            QTRY_VERIFY_WITH_TIMEOUT(slave.RequestCount() > answered, 5000);
            if (keyClicked) {
                editor.write("click\n");
                QVERIFY2(editor.waitForBytesWritten(5000), name);
            }
            QVERIFY2(editor.waitForReadyRead(10000), name);
            QCOMPARE(editor.readLine().trimmed(), QByteArray("link error"));
            QTest::qWait(300);
            slave.SetSilent(false);
            const std::vector<ModbusSlave::Request> sent = slave.Requests();

            QElapsedTimer clock;
            clock.start();
            QCOMPARE(::kill(static_cast<pid_t>(editor.processId()), SIGTERM), 0);
            QVERIFY2(editor.waitForFinished(10000), name);
            const qint64 ended = clock.elapsed();
            QCOMPARE(editor.exitCode(), 128 + SIGTERM);
            QTest::qWait(300);
            QVERIFY2(slave.Requests() == sent, name);
            QVERIFY2(!slave.Coil(KeyCoil), name);
            // Before the line's wait and an exchange after it could have
            // ended, the editor's own end included (slow with the sanitizers
            // on a busy machine).
            const int longestExchange = CSerial::kLateReplyWindowMs + CPanelSerial().ReplyTimeoutMs(8, 8);
            QVERIFY2(ended < longestExchange, qPrintable(QString::number(ended)));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], ChildRole) == 0)
        return SimulateUntilSignal(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && qstrcmp(argv[1], EditorRole) == 0)
        return EditUntilSignal();
    SessionEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SessionEndTest.moc"
