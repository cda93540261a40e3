#include "simulator/SimulationWorker.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// How much nicer than the thread that starts it a worker runs: below the
// user-interface thread's priority, whatever nice value the program was
// started with.
constexpr int kWorkerNiceStep = 5;
// The nicest value the system knows.
constexpr int kNicest = 19;

} // namespace

std::thread StartLoweredThread(std::function<void()> body)
{
    return std::thread([body = std::move(body)] {
        // A new thread starts with its starter's nice value. Setting a fixed
        // value instead would raise the worker above a program started nicer
        // (and a privileged user may raise it).
        const id_t self = static_cast<id_t>(::gettid());
        errno = 0;
        const int inherited = ::getpriority(PRIO_PROCESS, self);
        if (errno == 0)
            ::setpriority(PRIO_PROCESS, self, std::min(inherited + kWorkerNiceStep, kNicest));
        body();
    });
}

SimulationWorker::SimulationWorker(std::function<void()> pass, const ThreadStarter& start)
    : m_pass(std::move(pass))
    , m_thread(start([this] { Serve(); }))
{
}

SimulationWorker::~SimulationWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool SimulationWorker::StartPass()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_passRunning)
            return false;
        m_passRunning = true;
    }
    m_wake.notify_one();
    return true;
}

bool SimulationWorker::PassRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_passRunning;
}

void SimulationWorker::Serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_passRunning || m_ending; });
        // A pass handed over runs even when the end comes meanwhile.
        if (!m_passRunning)
            return;
        lock.unlock();
        m_pass();
        lock.lock();
        m_passRunning = false;
    }
}
