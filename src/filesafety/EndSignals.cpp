#include "filesafety/EndSignals.h"

#include "filesafety/FileLock.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Where the handler writes; -1 while no object listens.
std::atomic<int> s_writeEnd{-1};

void OnEndSignal(int signal)
{
    const int savedErrno = errno;
    // A save or open that waits for another program's lock gives up now,
    // so that the event loop gets the signal at once.
    EndLockWaits();
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the event loop: this one is
    // dropped.
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd.load(), &number, 1);
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(std::function<void(int signal)> received)
    : m_received(std::move(received))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their handlers: the program ends as before
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    s_writeEnd = m_writeEnd;
    m_notifier = new QSocketNotifier(static_cast<qintptr>(m_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that waits for a lock ends (EINTR). Every other
    // call that may be interrupted goes on by itself.
    action.sa_flags = 0;
    // A signal that the program was started with ignored stays ignored:
    // `nohup vx50 p.opf &` is meant to outlive its terminal, and a shell's
    // `vx50 p.opf &` is not meant to end by the keyboard.
    for (std::size_t k = 0; k < std::size(kSignals); ++k)
        m_taken[k] = ::sigaction(kSignals[k], nullptr, &m_earlier[k]) == 0 && m_earlier[k].sa_handler != SIG_IGN
            && ::sigaction(kSignals[k], &action, nullptr) == 0;
}

EndSignals::~EndSignals()
{
    if (m_readEnd < 0)
        return;
    for (std::size_t k = 0; k < std::size(kSignals); ++k)
        if (m_taken[k])
            ::sigaction(kSignals[k], &m_earlier[k], nullptr);
    s_writeEnd = -1;
    delete m_notifier;
    ::close(m_writeEnd);
    ::close(m_readEnd);
}

void EndSignals::ReadSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t k = 0; k < count; ++k)
            m_received(numbers[k]);
    }
}
