#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// What the line does to one reply of the slave on its way to the client.
struct ReplyFault {
    enum Kind {
        None,
        Drop,         // lost
        Garble,       // its CRC spoilt
        OtherStation, // sent as another station's (whole, with its CRC)
        Exception,    // a read's: the slave's refusal in its place (exception 4)
        Double,       // sent again `copies` times, `delayMs` after it
        Delay,        // sent `delayMs` late
    };
    Kind kind = None;
    int delayMs = 0;
    // Delay: the replies after it wait behind it, as a device that answers
    // in order; else they overtake it.
    bool inOrder = true;
    int copies = 1;
};

// The fault of the reply numbered `n`, 0 the first after the schedule is set.
using ReplySchedule = std::function<ReplyFault(int n)>;

// The slave's side of the relay: cuts what the slave sends into Modbus RTU
// replies and hands each on as the schedule says. Thread-safe.
class FaultyLine {
public:
    using Clock = std::chrono::steady_clock;
    using Frame = std::vector<std::uint8_t>;

    // Counts the replies from 0 again.
    void SetSchedule(ReplySchedule schedule);
    // Bytes the slave sent at `now`.
    void Take(const std::uint8_t* bytes, std::size_t size, Clock::time_point now);
    // The replies due by `now`, in the order they go out.
    std::vector<Frame> Due(Clock::time_point now);
    // When the next reply held back is due.
    std::optional<Clock::time_point> NextDue() const;
    // Replies the slave sent since the schedule was set.
    int Replies() const;

private:
    void Send(Frame frame, Clock::time_point at);
    void Apply(Frame frame, Clock::time_point now);

    mutable std::mutex m_mutex;
    ReplySchedule m_schedule;
    int m_replies = 0;
    Frame m_partial;
    // Due time and order of sending: the replies waiting to go out.
    std::multimap<Clock::time_point, Frame> m_waiting;
    // In-order delays hold every later reply back until then.
    Clock::time_point m_heldUntil{};
};
