#pragma once

#include <QKeySequence>

#include <functional>

// What the window system brings while a wait for another program's lock
// holds the program (FileLock.h): nothing is handled meanwhile, and a
// message shown after the wait blocks the other windows, whose input and
// closes Qt then drops.

// The system's key that closes a window: Alt+F4.
QKeySequence CloseWindowKeys();

// Delivers what came during the wait, before anything else runs: closes to
// the windows asked to close, and Alt+F4 to `closeAsked`. Other keys and
// clicks, made while the program could not answer, go unheeded, and no
// accelerator acts meanwhile.
void DeliverEventsOfAWait(const std::function<void()>& closeAsked);
