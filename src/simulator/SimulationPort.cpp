#include "simulator/SimulationPort.h"

#include "simulator/AnswerExchange.h"

#include <thread>

SimulationPort::Reply SimulationPort::Exchange(std::span<const std::uint8_t> command, int replyLength)
{
    Reply reply;
    if (replyLength < 1 || replyLength > kBufferSize || command.size() > static_cast<std::size_t>(kBufferSize)) {
        reply.error = kSerialBadArgument;
        return reply;
    }
    if (m_line.owed.Check()) {
        // After a failed exchange the line settles before the next one, as
        // the port's own exchanges wait; the late answers that come
        // meanwhile are passed over with their requests, and the whole
        // time-out is left to the exchange's own answer.
        if (const std::optional<Clock::time_point> settled = SettledAt())
            std::this_thread::sleep_until(*settled);
        reply = ExchangeForItsAnswer(m_serial, m_line, command, replyLength);
    } else {
        reply.error = m_serial.CommandSend(command.data(), static_cast<int>(command.size()), reply.bytes.data(),
            replyLength);
        reply.received = m_serial.ReceivedCount();
    }
    std::lock_guard lock(m_queueMutex);
    if (reply.error == kSerialOk)
        m_failedAt.reset();
    else
        m_failedAt = Clock::now();
    return reply;
}

std::optional<SimulationPort::Reply> SimulationPort::ExchangeUnlessStopped(std::span<const std::uint8_t> command,
    int replyLength)
{
    {
        std::unique_lock lock(m_queueMutex);
        if (!AwaitSettledLine(lock))
            return std::nullopt;
    }
    return Exchange(command, replyLength);
}

std::optional<SimulationPort::Clock::time_point> SimulationPort::SettledAt() const
{
    std::lock_guard lock(m_queueMutex);
    return SettledAtLocked();
}

std::optional<SimulationPort::Clock::time_point> SimulationPort::SettledAtLocked() const
{
    if (!m_failedAt)
        return std::nullopt;
    return *m_failedAt + std::chrono::milliseconds(CSerial::kLateReplyWindowMs);
}

bool SimulationPort::AwaitSettledLine(std::unique_lock<std::mutex>& lock)
{
    // The port itself drains the line after a failed exchange before it
    // sends; waiting for the same moment here lets the stop cut it short.
    if (const std::optional<Clock::time_point> settled = SettledAtLocked())
        m_stopWake.wait_until(lock, *settled, [this] { return m_stopped; });
    return !m_stopped;
}

void SimulationPort::Close()
{
    m_serial.Close();
    m_line.Clear();
    std::lock_guard lock(m_queueMutex);
    m_failedAt.reset();
    m_stopped = false;
}

void SimulationPort::QueueExchange(std::span<const std::uint8_t> command, int replyLength,
    std::function<void(const Reply&)> answered, ExchangeHold hold)
{
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back({{command.begin(), command.end()}, replyLength, std::move(answered), std::move(hold)});
}

bool SimulationPort::ExchangesQueued() const
{
    std::lock_guard lock(m_queueMutex);
    return !m_queue.empty();
}

void SimulationPort::Stop()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
        m_stopped = true;
    }
    m_stopWake.notify_all();
}

bool SimulationPort::RunQueuedExchanges()
{
    bool answered = true;
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(m_queueMutex);
            if (m_queue.empty() || !AwaitSettledLine(lock) || m_queue.empty())
                return answered;
            next = std::move(m_queue.front());
            m_queue.pop_front();
            // The exchange goes out now: a press owes its release from here
            // on, a release settles it.
            if (next.hold.release)
                m_owedRelease = std::move(next.hold.release);
            else if (next.hold.letsGo)
                m_owedRelease.reset();
        }
        const Reply reply = Exchange(next.command, next.replyLength);
        answered = answered && reply.error == kSerialOk;
        next.answered(reply);
    }
}

bool SimulationPort::ReleaseOwed() const
{
    std::lock_guard lock(m_queueMutex);
    return m_owedRelease.has_value();
}

void SimulationPort::ForgetRelease()
{
    std::lock_guard lock(m_queueMutex);
    m_owedRelease.reset();
}

void SimulationPort::MakeOwedRelease()
{
    std::optional<ExchangeRequest> release;
    {
        std::lock_guard lock(m_queueMutex);
        release.swap(m_owedRelease);
    }
    if (release)
        Exchange(release->command, release->replyLength);
}
