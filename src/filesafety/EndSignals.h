#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <iterator>

class QSocketNotifier;

// Turns the signals by which a session ends a program (SIGTERM at a logout,
// SIGHUP when its terminal goes, SIGINT from the keyboard) into a call on
// the thread that made this object, from its event loop, so that the
// program can end as it does when the user ends it: its ports closed, and
// with them their lock files, which another user could not remove. The
// handler itself only writes the signal's number into a pipe, one of the
// few things a signal handler may do; the pipe's reading end wakes the
// event loop.
//
// A signal that is ignored when the object is made stays ignored. One object
// at a time. Its destruction gives the signals the handlers they had before.
class EndSignals : public QObject {
public:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

    // `received` gets the number of each signal that comes.
    explicit EndSignals(std::function<void(int signal)> received);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void ReadSignals();

    std::function<void(int)> m_received;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_earlier[std::size(kSignals)] {};
    bool m_taken[std::size(kSignals)] {}; // whether this object handles it
};
