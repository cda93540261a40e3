#pragma once

#include "simulator/LineHistory.h"
#include "transfer/PanelSerial.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// The serial port of the simulation. One thread at a time uses it and no
// thread ever waits for another's exchange: the user-interface thread opens
// it before the worker starts and closes it once the worker has ended; in
// between, the worker makes every exchange on it, those of its passes and,
// between two of them, those that the keypad's keys queue. After a failed
// exchange the next one waits until a late reply has had its time on the
// line; with the protocol library's reply check, an exchange takes nothing
// but its own answer, whenever a late one comes (LineHistory, AnswerExchange).
// At the stop the queued exchanges are dropped and that wait is cut
// short with its exchange, so that the stop waits for no more than the
// exchange under way, and for the release of a momentary key whose press
// went out: an output left on by the simulation is worse than one more
// exchange.
// One exchange of the simulation, without its outcome.
struct ExchangeRequest {
    std::vector<std::uint8_t> command;
    int replyLength = 0;
};

// What an exchange means to the output that a momentary key holds.
struct ExchangeHold {
    // A press: from the moment it goes out, whatever its outcome, this
    // exchange is owed to let the output go.
    std::optional<ExchangeRequest> release;
    // The release itself: once it goes out, nothing is owed.
    bool letsGo = false;
};

class SimulationPort {
public:
    virtual ~SimulationPort() = default;

    // The command and reply buffers of one exchange.
    static constexpr int kBufferSize = 256;

    struct Reply {
        ErrType error = kSerialNotOpen;
        int received = 0; // bytes that came, also after a failure
        std::array<std::uint8_t, kBufferSize> bytes{};

        std::span<const std::uint8_t> Received() const
        {
            return {bytes.data(), static_cast<std::size_t>(received)};
        }
    };

    // The port itself, opened and closed while no worker runs.
    CPanelSerial& Serial() { return m_serial; }
    // While no worker runs: the protocol library's reply check, with which
    // each exchange takes its own answer only; null (the default) takes the
    // bytes that come for it.
    void CheckRepliesWith(CheckReplyFn check) { m_line = LineHistory(check); }
    // Closes the port; the stop, if any, has ended with it.
    void Close();
    // Also while a worker exchanges (which changes nothing that this reads).
    bool IsOpen() const { return m_serial.IsOpen(); }

    // On the worker: sends `command` and receives up to `replyLength` bytes.
    // A reply longer than the buffer is refused before anything is sent
    // (kSerialBadArgument). Every exchange, queued ones included, goes
    // through here, so a port that answers from elsewhere (the fuzz target's
    // replies) overrides it.
    virtual Reply Exchange(std::span<const std::uint8_t> command, int replyLength);
    // On the worker: Exchange, unless the stop comes first (also while the
    // line settles after a failed exchange): then nothing is sent.
    std::optional<Reply> ExchangeUnlessStopped(std::span<const std::uint8_t> command, int replyLength);

    // From any thread: queues one exchange for the worker, which hands its
    // reply to `answered` on its own thread.
    void QueueExchange(std::span<const std::uint8_t> command, int replyLength,
        std::function<void(const Reply&)> answered, ExchangeHold hold = {});
    bool ExchangesQueued() const;
    // From any thread, at the stop: the exchanges queued and not begun are
    // dropped, their outcomes never handed on, and until the port is closed
    // none begins but the owed release (MakeOwedRelease); an exchange that
    // waits for the line to settle is not made. The one under way ends as
    // it would.
    void Stop();
    // On the worker: makes the queued exchanges in the order they came,
    // those queued meanwhile included, until the stop. False when one of
    // them failed (the device did not answer), as the link is then lost.
    bool RunQueuedExchanges();

    // A momentary key's press has gone out and its release has not.
    bool ReleaseOwed() const;
    // From any thread: the press whose reply showed that it was not carried
    // out owes nothing (said before the next key queues an exchange).
    void ForgetRelease();
    // On the thread that makes the exchanges, at the stop: makes the release
    // still owed, if any (its outcome goes nowhere), and owes nothing after.
    void MakeOwedRelease();

private:
    using Clock = std::chrono::steady_clock;

    // When a late reply to the last exchange, if it failed, has had its time
    // on the line; the second with m_queueMutex held.
    std::optional<Clock::time_point> SettledAt() const;
    std::optional<Clock::time_point> SettledAtLocked() const;
    // Waits, with `lock` held on m_queueMutex, until a late reply to the
    // last exchange, if it failed, has had its time on the line, or the stop
    // comes. False once the stop has come.
    bool AwaitSettledLine(std::unique_lock<std::mutex>& lock);

    struct Queued {
        std::vector<std::uint8_t> command;
        int replyLength = 0;
        std::function<void(const Reply&)> answered;
        ExchangeHold hold;
    };

    CPanelSerial m_serial;
    // What tells the answers on the line apart; the exchanging thread's.
    LineHistory m_line;
    mutable std::mutex m_queueMutex;
    std::deque<Queued> m_queue;
    std::optional<ExchangeRequest> m_owedRelease; // under m_queueMutex
    // When the last exchange on the line failed, if it did; under m_queueMutex.
    std::optional<Clock::time_point> m_failedAt;
    bool m_stopped = false; // under m_queueMutex
    std::condition_variable m_stopWake;
};
