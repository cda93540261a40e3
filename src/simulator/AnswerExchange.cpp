#include "simulator/AnswerExchange.h"

#include "transfer/PanelSerial.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one exchange reads at most: a babbling line is not read for ever.
constexpr std::size_t kMaxLine = 4 * SimulationPort::kBufferSize;

int MsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// Appends what comes on the line next, once its first byte has come by
// `deadline`; false when none came.
bool ReadMore(CPanelSerial& serial, std::vector<std::uint8_t>& line, Clock::time_point deadline)
{
    if (line.size() >= kMaxLine)
        return false;
    std::array<std::uint8_t, SimulationPort::kBufferSize> chunk{};
    int count = serial.Read(chunk.data(), 1, MsUntil(deadline));
    if (count <= 0)
        return false;
    const int waiting = std::min(serial.PendingInput(), static_cast<int>(chunk.size()) - 1);
    if (waiting > 0)
        count += std::max(0, serial.Read(chunk.data() + 1, waiting, 0));
    line.insert(line.end(), chunk.begin(), chunk.begin() + count);
    return true;
}

SimulationPort::Reply ReplyOf(ErrType error, std::span<const std::uint8_t> bytes)
{
    SimulationPort::Reply reply;
    reply.error = error;
    reply.received = static_cast<int>(std::min(bytes.size(), reply.bytes.size()));
    std::copy_n(bytes.begin(), reply.received, reply.bytes.begin());
    return reply;
}

// The answers of earlier requests that came since the last exchange (the
// port drops whatever waits when the next command goes out).
void PassOverLateAnswers(CPanelSerial& serial, OwedReplies& owed)
{
    if (owed.Empty() || serial.PendingInput() <= 0)
        return;
    std::vector<std::uint8_t> line;
    while (ReadMore(serial, line, Clock::now())) {
    }
    for (LineFront front = owed.Classify({}, line); front.kind == LineFront::Earlier;
         front = owed.Classify({}, line))
        line.erase(line.begin(), line.begin() + front.length);
}

} // namespace

SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, OwedReplies& owed,
    std::span<const std::uint8_t> command, int replyLength)
{
    PassOverLateAnswers(serial, owed);
    const int commandLength = static_cast<int>(command.size());
    const auto deadline = Clock::now() + std::chrono::milliseconds(serial.ReplyTimeoutMs(commandLength, replyLength));
    SimulationPort::Reply first;
    first.error = serial.CommandSend(command.data(), commandLength, first.bytes.data(), replyLength);
    first.received = serial.ReceivedCount();
    if (first.error != kSerialOk) {
        owed.Owe(command);
        return first;
    }
    std::vector<std::uint8_t> line(first.bytes.begin(), first.bytes.begin() + first.received);
    // An answer that an earlier copy of the command may have had: its own,
    // the fresher, may follow.
    std::optional<std::vector<std::uint8_t>> early;
    for (bool reading = true; reading;) {
        const LineFront front = owed.Classify(command, line);
        const auto answer = std::span(line).first(static_cast<std::size_t>(front.length));
        switch (front.kind) {
        case LineFront::Answer:
            return ReplyOf(kSerialOk, answer);
        case LineFront::AnswerOrCopy:
            early.emplace(answer.begin(), answer.end());
            [[fallthrough]];
        case LineFront::Earlier:
            line.erase(line.begin(), line.begin() + front.length);
            break;
        case LineFront::Incomplete:
            reading = ReadMore(serial, line, deadline);
            break;
        case LineFront::Unknown:
            reading = false;
            break;
        }
    }
    if (early)
        return ReplyOf(kSerialOk, *early);
    owed.Owe(command);
    return ReplyOf(line.empty() ? kSerialNoReply : kSerialOk, line);
}
