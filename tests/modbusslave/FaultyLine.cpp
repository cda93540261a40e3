/*
 * Cuts the byte stream a Modbus RTU slave writes into whole replies and gives each the fault the
 * schedule picks for its number, all under one mutex. Take gathers bytes in m_partial and hands
 * each complete reply to Apply. Apply asks the schedule for the running reply count, then changes,
 * drops, copies or delays the frame and queues it in m_waiting by its due time. The relay calls
 * NextDue to know when to wake and Due to collect what should go out. An in-order delay moves
 * m_heldUntil forward, and Send queues later replies behind it.
 */
#include "modbusslave/FaultyLine.h"

#include "transfer/Crc16.h"

namespace {

// The length of the RTU reply at the front of `bytes`, 0 when more must come
// to tell or to complete it.
std::size_t ReplyLength(const std::vector<std::uint8_t>& bytes)
{
    // Station, function code and, for a read, the byte count must all be present before the length
    // can be known.
    if (bytes.size() < 3)
        return 0;
    std::size_t length = 0;
    // A set high bit marks an exception reply: station, code, exception code and two CRC bytes. A
    // read (functions 1 to 4) of two registers has byte count 4, so its length is 3 + 4 + 2 = 9.
    if (bytes[1] & 0x80)
        length = 5;
    else if (bytes[1] <= 4)
        length = 3 + bytes[2] + 2;
    else
        length = 8; // writes echo their head
    // A reply not yet complete gives 0, so Take keeps its bytes and waits for more.
    return bytes.size() >= length ? length : 0;
}

void Seal(std::vector<std::uint8_t>& frame)
{
    // The length passed leaves out the last two bytes, so the frame must already end with two
    // bytes for the CRC.
    AppendCrc16(frame.data(), frame.size() - 2);
}

} // namespace

void FaultyLine::SetSchedule(ReplySchedule schedule)
{
    std::lock_guard lock(m_mutex);
    m_schedule = std::move(schedule);
    // Restarting the count makes the schedule's argument 0 for the first reply after this call.
    m_replies = 0;
}

void FaultyLine::Take(const std::uint8_t* bytes, std::size_t size, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    // One read may bring part of a reply or several replies; the loop cuts off each complete one
    // and leaves the rest for the next call.
    m_partial.insert(m_partial.end(), bytes, bytes + size);
    for (std::size_t length = ReplyLength(m_partial); length > 0; length = ReplyLength(m_partial)) {
        Frame frame(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(length));
        m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(length));
        Apply(std::move(frame), now);
    }
}

void FaultyLine::Send(Frame frame, Clock::time_point at)
{
    // No reply may go out before an in-order delay ends. The multimap keeps frames with equal
    // times in the order they were added, which keeps their order of sending.
    m_waiting.emplace(std::max(at, m_heldUntil), std::move(frame));
}

void FaultyLine::Apply(Frame frame, Clock::time_point now)
{
    // Without a schedule every reply passes unchanged. The count also grows for dropped replies.
    const ReplyFault fault = m_schedule ? m_schedule(m_replies) : ReplyFault{};
    ++m_replies;
    const auto lag = std::chrono::milliseconds(fault.delayMs);
    switch (fault.kind) {
    case ReplyFault::None:
        Send(std::move(frame), now);
        break;
    case ReplyFault::Drop:
        break;
    case ReplyFault::Garble:
        // Flipping bits of the last CRC byte makes the client's CRC check fail.
        frame.back() ^= 0x5A;
        Send(std::move(frame), now);
        break;
    case ReplyFault::OtherStation:
        frame[0] = static_cast<std::uint8_t>(frame[0] + 1);
        // The new CRC covers the changed station, so only the address is wrong.
        Seal(frame);
        Send(std::move(frame), now);
        break;
    case ReplyFault::Exception:
        // Only a read's: the slave carried a write out, which its refusal
        // would deny.
        if (frame[1] <= 4)
            frame = {frame[0], static_cast<std::uint8_t>(frame[1] | 0x80), 4, 0, 0};
        // Five bytes: station, code with its high bit set, exception code 4 and room for the CRC.
        // A write's reply is only resealed.
        Seal(frame);
        Send(std::move(frame), now);
        break;
    case ReplyFault::Double:
        // With copies 2 and delayMs 30, the reply goes now, or once any in-order hold ends, and
        // two copies follow at now + 30.
        Send(frame, now);
        // The copies keep nothing behind them waiting.
        for (int copy = 0; copy < fault.copies; ++copy)
            m_waiting.emplace(now + lag, frame);
        break;
    case ReplyFault::Delay:
        if (fault.inOrder) {
            // Send then queues this frame at the new m_heldUntil, and every later reply no earlier
            // than that.
            m_heldUntil = std::max(m_heldUntil, now + lag);
            Send(std::move(frame), now);
        } else {
            // Bypassing Send and m_heldUntil lets later replies go out first.
            m_waiting.emplace(now + lag, std::move(frame));
        }
        break;
    }
}

std::vector<FaultyLine::Frame> FaultyLine::Due(Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    std::vector<Frame> due;
    // The map is ordered by due time, so frames leave earliest first until one is not yet due.
    while (!m_waiting.empty() && m_waiting.begin()->first <= now) {
        due.push_back(std::move(m_waiting.begin()->second));
        m_waiting.erase(m_waiting.begin());
    }
    return due;
}

std::optional<FaultyLine::Clock::time_point> FaultyLine::NextDue() const
{
    std::lock_guard lock(m_mutex);
    if (m_waiting.empty())
        return std::nullopt;
    return m_waiting.begin()->first;
}

int FaultyLine::Replies() const
{
    std::lock_guard lock(m_mutex);
    return m_replies;
}
