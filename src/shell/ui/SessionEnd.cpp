#include "shell/ui/SessionEnd.h"

#include "filesafety/EndSignals.h"
#include "shell/ui/CMainFrame.h"

#include <QApplication>

namespace {

// The exit code a shell gives a program that a signal ended.
constexpr int kSignalExitBase = 128;

} // namespace

int RunUntilSessionEnds(CMainFrame& frame)
{
    // Listens from here on only: a signal that comes before the event loop
    // runs would find no loop to end, and the editor holds no port yet.
    const EndSignals endSignals([&frame](int signal) { frame.EndSession(kSignalExitBase + signal); });
    return QApplication::exec();
}
