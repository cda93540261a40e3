#pragma once

class CMainFrame;

// Runs the application's event loop until the main window closes or the
// session ends the editor: SIGTERM (a logout), SIGHUP or SIGINT end it
// through CMainFrame::EndSession, with the shell's exit code 128 + the
// signal's number, so that its ports and their lock files are closed before
// it ends. The result is the event loop's.
int RunUntilSessionEnds(CMainFrame& frame);
