// The editor ended by a signal, as a logout ends it: a real editor in a child
// process (this program, started again in the child's role) simulates
// against a libmodbus slave, and so holds the slave's port with its lock
// file. SIGTERM, SIGHUP and SIGINT end it through the editor's own event
// loop, which stops the simulation and closes the port: the lock file goes,
// and another user's editor opens the port. A signal that the editor was
// started with ignored (as `nohup` and a shell's `&` start it) stays
// ignored.

#include "emulator/ComPortOverride.h"
#include "modbusslave/ModbusSlave.h"
#include "model/elements/CRegisterElement.h"
#include "shell/CommandIds.h"
#include "shell/ui/SessionEnd.h"
#include "support/ScriptedEditor.h"
#include "support/SimulationProject.h"
#include "support/UnprivilegedUser.h"
#include "transfer/PanelSerial.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>

namespace {

constexpr int Station = 1;
constexpr char ChildRole[] = "--simulate-until-signal";
constexpr char EditorRole[] = "--edit-until-signal";

// The child's role: the editor simulating against the slave whose terminal
// is `slavePath`, until its event loop ends; "simulating" on the standard
// output once it holds the port.
int SimulateUntilSignal(const QString& slavePath)
{
    ScriptedEditor editor;
    const ComPortOverride port{editor.document.ProjectComPort, slavePath.toStdString()};
    PlaceBound(editor.document, std::make_shared<CRegisterElement>(), "Register", "R10", {4, 4, 40, 16});
    editor.document.CommitWorkingElements();
    editor.frame->ExecuteCommand(Cmd::Simulate);
    if (editor.frame->Simulating != 1)
        return 2;
    std::puts("simulating");
    std::fflush(stdout);
    return RunUntilSessionEnds(*editor.frame);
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
