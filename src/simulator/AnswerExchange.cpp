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
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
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

// The first answer on the line that fits the command, while it may still be
// another request's.
struct Candidate {
    std::vector<std::uint8_t> answer;
    LineFront::Kind kind = LineFront::Answer;
    bool prompt = false; // it came within the device's prompt time
    Clock::time_point followUntil;
};

// One exchange's reading of the line.
class AnswerSearch {
public:
    AnswerSearch(CPanelSerial& serial, LineHistory& history, std::span<const std::uint8_t> command,
        Clock::time_point sent, Clock::time_point deadline)
        : m_serial(serial)
        , m_history(history)
        , m_command(command)
        , m_sent(sent)
        , m_deadline(deadline)
    {
        m_prompt = history.times.Prompt();
    }

    SimulationPort::Reply Run(std::vector<std::uint8_t> line);

private:
    bool IsPrompt(Clock::time_point at) const { return m_prompt && at - m_sent <= *m_prompt; }
    // Until when a second answer is awaited behind a candidate that came at
    // `at`: the device answers a request that waited behind another within
    // its prompt time too.
    Clock::time_point FollowUntil(Clock::time_point at) const
    {
        return std::min(m_deadline, at + m_prompt.value_or(AnswerTimes::Duration::zero()));
    }
    // The answer taken; a prompt one that no earlier request could have
    // tells how soon the device answers.
    SimulationPort::Reply Take(std::span<const std::uint8_t> answer, bool learn);
    // The candidate with nothing behind it.
    SimulationPort::Reply Decide(const Candidate& candidate);

    CPanelSerial& m_serial;
    LineHistory& m_history;
    std::span<const std::uint8_t> m_command;
    Clock::time_point m_sent;
    Clock::time_point m_deadline;
    std::optional<AnswerTimes::Duration> m_prompt;
};

SimulationPort::Reply AnswerSearch::Take(std::span<const std::uint8_t> answer, bool learn)
{
    const Clock::time_point now = Clock::now();
    if (learn)
        m_history.times.Took(now - m_sent);
    m_history.recent.Took(m_command, answer, now);
    return ReplyOf(kSerialOk, answer);
}

SimulationPort::Reply AnswerSearch::Decide(const Candidate& candidate)
{
    switch (candidate.kind) {
    case LineFront::AnswerOrCopy:
        // The same read's value either way; its own answer is still to come
        // unless this one came when its own would.
        if (!candidate.prompt)
            m_history.owed.Owe(m_command);
        return Take(candidate.answer, false);
    case LineFront::EarlierOrAnswer:
        if (candidate.prompt)
            return Take(candidate.answer, false);
        m_history.owed.Owe(m_command);
        return ReplyOf(kSerialOk, {});
    default:
        // A look-alike of another command's answer, with none behind it:
        // the device's answer that happens to be alike.
        return Take(candidate.answer, false);
    }
}

SimulationPort::Reply AnswerSearch::Run(std::vector<std::uint8_t> line)
{
    std::optional<Candidate> candidate;
    for (;;) {
        const LineFront front = m_history.owed.Classify(m_command, line);
        const auto answer = std::span<const std::uint8_t>(line).first(static_cast<std::size_t>(front.length));
        switch (front.kind) {
        case LineFront::Answer:
        case LineFront::AnswerOrCopy:
        case LineFront::EarlierOrAnswer: {
            const Clock::time_point now = Clock::now();
            const bool mayRepeat = m_history.recent.MayRepeat(m_command, answer, now);
            if (candidate) {
                // A second answer that fits, behind one that may be another's,
                // is the command's own (the device answers each request
                // once), unless it may be a copy too and says otherwise.
                if (mayRepeat && !std::ranges::equal(answer, candidate->answer))
                    return ReplyOf(kSerialOk, {});
                return Take(answer, false);
            }
            if (front.kind == LineFront::Answer && !mayRepeat)
                return Take(answer, true);
            candidate = Candidate{{answer.begin(), answer.end()}, front.kind, IsPrompt(now), FollowUntil(now)};
            line.erase(line.begin(), line.begin() + front.length);
            break;
        }
        case LineFront::Earlier:
            line.erase(line.begin(), line.begin() + front.length);
            break;
        case LineFront::Incomplete:
            if (!ReadMore(m_serial, line, candidate ? candidate->followUntil : m_deadline)) {
                if (candidate)
                    return Decide(*candidate);
                if (line.empty()) {
                    m_history.owed.Owe(m_command);
                    return ReplyOf(kSerialNoReply, {});
                }
                // The beginning of an answer that stopped: the device answered.
                return ReplyOf(kSerialOk, line);
            }
            break;
        case LineFront::Unknown:
            // Bytes that are nobody's answer end the reading: behind an
            // answer they change nothing, alone they are this command's
            // answer spoilt on the line.
            if (candidate)
                return Decide(*candidate);
            return ReplyOf(kSerialOk, line);
        }
    }
}

} // namespace

SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, LineHistory& history,
    std::span<const std::uint8_t> command, int replyLength)
{
    PassOverLateAnswers(serial, history.owed);
    const int commandLength = static_cast<int>(command.size());
    const Clock::time_point sent = Clock::now();
    const auto deadline = sent + std::chrono::milliseconds(serial.ReplyTimeoutMs(commandLength, replyLength));
    SimulationPort::Reply first;
    first.error = serial.CommandSend(command.data(), commandLength, first.bytes.data(), replyLength);
    first.received = serial.ReceivedCount();
    if (first.error != kSerialOk) {
        history.owed.Owe(command);
        return first;
    }
    AnswerSearch search(serial, history, command, sent, deadline);
    return search.Run({first.bytes.begin(), first.bytes.begin() + first.received});
}
