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
// How long, at least, the device may take to answer a request that waited
// behind a late answer (its own is then looked for behind that one).
constexpr auto kBehindLate = std::chrono::milliseconds(100);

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

// Whatever came since the last exchange, before the command goes out: no
// answer of its own, but the late answers of earlier requests, which settle
// them, and copies or stray bytes, which the line shows it sends.
void PassOverWaiting(CPanelSerial& serial, OwedReplies& owed)
{
    if (serial.PendingInput() <= 0)
        return;
    std::vector<std::uint8_t> line;
    while (ReadMore(serial, line, Clock::now())) {
    }
    for (LineFront front = owed.Classify({}, line); front.kind == LineFront::Earlier;
         front = owed.Classify({}, line))
        line.erase(line.begin(), line.begin() + front.length);
    if (!line.empty())
        owed.SawStray(Clock::now());
}

// An answer that fits the command and may yet be another's, with a second
// looked for behind it: a copy of one taken lately for another command, one
// that came later than the command's own would while strays came lately
// (Answer), or the late answer of a request owed (EarlierOrAnswer), behind
// which the command's own comes once those of the requests owed ahead have.
struct Candidate {
    std::vector<std::uint8_t> answer;
    LineFront::Kind kind = LineFront::Answer;
    // EarlierOrAnswer: the request owed it may answer, and the answers of
    // requests owed that may still come before the command's own.
    std::vector<std::uint8_t> owed;
    int ahead = 0;
    Clock::time_point followUntil; // how long a further answer is looked for behind it
};

// One exchange's reading of the line, from the bytes that its command's send
// received.
class AnswerSearch {
public:
    AnswerSearch(CPanelSerial& serial, LineHistory& history, std::span<const std::uint8_t> command,
        int replyLength, Clock::time_point sent, Clock::time_point deadline)
        : m_serial(serial)
        , m_history(history)
        , m_command(command)
        , m_replyLength(replyLength)
        , m_sent(sent)
        , m_deadline(deadline)
        , m_prompt(history.times.Prompt())
    {
    }

    SimulationPort::Reply Run(std::vector<std::uint8_t> line);

private:
    // A late answer or a copy came lately: one more may come at any moment.
    bool StrayLately() const { return m_history.owed.StrayLately(Clock::now()); }
    // Before the first answer is learnt, every answer counts as prompt for
    // the request out (and none for a request owed).
    bool IsPrompt(Clock::time_point at) const { return !m_prompt || at - m_sent <= *m_prompt; }
    // Behind a prompt answer a second is looked for during the prompt time;
    // behind a later one, as long as the device may take to answer a
    // request that waited behind it.
    Clock::time_point FollowUntil(bool prompt, Clock::time_point at) const
    {
        const AnswerTimes::Duration time = m_prompt.value_or(AnswerTimes::Duration::zero());
        return std::min(m_deadline, at + (prompt ? time : std::max<AnswerTimes::Duration>(time, kBehindLate)));
    }
    Clock::time_point ReadUntil() const
    {
        if (m_candidate)
            return m_candidate->followUntil;
        return m_stray ? m_strayFollowUntil : m_deadline;
    }

    // An answer that fits the command, the first or one behind the
    // candidate; nothing while the search goes on.
    std::optional<SimulationPort::Reply> First(const LineFront& front, std::span<const std::uint8_t> answer);
    std::optional<SimulationPort::Reply> Behind(const LineFront& front, std::span<const std::uint8_t> answer);
    // The candidate with no answer behind it.
    SimulationPort::Reply Decide(const Candidate& candidate);
    // Nothing fits and no more came.
    SimulationPort::Reply Unanswered(const std::vector<std::uint8_t>& line);
    // The answer taken. With `learn`, how soon it came tells how soon the
    // device answers, when it came first on the line and is as long as the
    // port waited for (a shorter one, a refusal, ended only with the line's
    // silence after it).
    SimulationPort::Reply Take(std::span<const std::uint8_t> answer, bool learn = false);
    // Nothing that came can be shown to be the command's answer; its own
    // may still come as long as `owed`'s, a request owed.
    SimulationPort::Reply DataError(std::span<const std::uint8_t> owed = {})
    {
        if (!owed.empty())
            m_history.owed.OweAlongside(m_command, owed);
        return ReplyOf(kSerialOk, {});
    }

    CPanelSerial& m_serial;
    LineHistory& m_history;
    std::span<const std::uint8_t> m_command;
    int m_replyLength;
    Clock::time_point m_sent;
    Clock::time_point m_deadline;
    std::optional<AnswerTimes::Duration> m_prompt;
    std::optional<Candidate> m_candidate;
    // Bytes that were nobody's answer, and until when an answer is looked
    // for behind them.
    std::optional<std::vector<std::uint8_t>> m_stray;
    Clock::time_point m_strayFollowUntil;
    bool m_passedOver = false; // an earlier request's answer came first
};

SimulationPort::Reply AnswerSearch::Take(std::span<const std::uint8_t> answer, bool learn)
{
    const Clock::time_point now = Clock::now();
    if (learn && !m_stray && !m_passedOver && answer.size() == static_cast<std::size_t>(m_replyLength))
        m_history.times.Took(now - m_sent);
    m_history.recent.Took(m_command, answer, now);
    return ReplyOf(kSerialOk, answer);
}

std::optional<SimulationPort::Reply> AnswerSearch::First(const LineFront& front,
    std::span<const std::uint8_t> answer)
{
    const Clock::time_point now = Clock::now();
    const bool mayRepeat = m_history.recent.MayRepeat(m_command, answer, now);
    const bool prompt = IsPrompt(now);
    // One that shows nothing new is taken, whoever's it is.
    const bool repeats = m_history.recent.Repeats(m_command, answer);
    switch (front.kind) {
    case LineFront::AnswerOrCopy:
        // Its own or an earlier copy's gives the same read's value, unless
        // it may be a copy of another's. Its own may still come.
        m_history.owed.Owe(m_command, now, true);
        if (!mayRepeat || repeats)
            return Take(answer);
        m_history.owed.SawStray(now);
        return DataError();
    case LineFront::EarlierOrAnswer: {
        // Within the device's answering time, once it is known, it is its
        // own, unless a request owed that may have it got no answer at all,
        // or late answers or copies came lately: then a late one may land at
        // any moment, and nothing tells.
        const bool inTime = m_prompt && prompt;
        if (repeats || (inTime && !front.unanswered && !StrayLately()))
            return Take(answer);
        m_history.owed.SawStray(now);
        if (inTime)
            return DataError(front.owed);
        // Later than that it is a request owed's, and its own may follow.
        m_candidate = Candidate{{answer.begin(), answer.end()}, front.kind, front.owed, front.ahead - 1,
            FollowUntil(false, now)};
        return std::nullopt;
    }
    default:
        break;
    }
    // An answer that no request owed can have and that repeats none is its
    // own when it came within the prompt time, behind a stray too; later,
    // when no late answer or copy came lately (a slow answer of a device
    // on a clean line).
    if (!mayRepeat && (prompt || (!m_stray && !StrayLately())))
        return Take(answer, true);
    if (repeats)
        return Take(answer);
    // Behind a copy, its own comes when it would have without the copy, and
    // may be slow: it is looked for as behind a late answer.
    m_candidate = Candidate{{answer.begin(), answer.end()}, front.kind, {}, 0, FollowUntil(false, now)};
    return std::nullopt;
}

std::optional<SimulationPort::Reply> AnswerSearch::Behind(const LineFront& front,
    std::span<const std::uint8_t> answer)
{
    // More answers than the device gives: one of them is another's.
    const Clock::time_point now = Clock::now();
    m_history.owed.SawStray(now);
    Candidate& candidate = *m_candidate;
    const bool mayRepeat = m_history.recent.MayRepeat(m_command, answer, now);
    if (candidate.kind == LineFront::EarlierOrAnswer) {
        // The device answers in order: behind the late answers of the
        // requests owed ahead, its own.
        if (candidate.ahead > 0) {
            --candidate.ahead;
            candidate.followUntil = FollowUntil(false, now);
            return std::nullopt;
        }
        if (!mayRepeat || m_history.recent.Repeats(m_command, answer))
            return Take(answer);
        return DataError(candidate.owed);
    }
    // Behind a copy or a late answer that no request owed can have, the
    // one that no request owed can have either and that repeats none is
    // its own; else nothing tells.
    if (front.kind == LineFront::Answer && !mayRepeat)
        return Take(answer);
    m_history.owed.Owe(m_command);
    return DataError();
}

SimulationPort::Reply AnswerSearch::Decide(const Candidate& candidate)
{
    if (candidate.kind == LineFront::EarlierOrAnswer)
        return DataError(candidate.owed);
    // Behind bytes that were nobody's answer, the command's own was spoilt:
    // a copy, or what came later, is another's.
    if (m_stray)
        return DataError();
    // A look-alike of another command's answer, or one that came later than
    // the command's own would, is the device's answer that happens to be
    // alike, or slow; unless late answers or copies came lately: then it is
    // one, and the command's own is lost or still to come.
    if (!StrayLately())
        return Take(candidate.answer);
    m_history.owed.Owe(m_command);
    return DataError();
}

SimulationPort::Reply AnswerSearch::Unanswered(const std::vector<std::uint8_t>& line)
{
    if (m_candidate)
        return Decide(*m_candidate);
    // Bytes that were nobody's answer, alone: its answer spoilt on the line.
    if (m_stray)
        return ReplyOf(kSerialOk, *m_stray);
    if (line.empty()) {
        m_history.owed.Owe(m_command);
        return ReplyOf(kSerialNoReply, {});
    }
    // The beginning of an answer that stopped: the device answered.
    return ReplyOf(kSerialOk, line);
}

SimulationPort::Reply AnswerSearch::Run(std::vector<std::uint8_t> line)
{
    for (;;) {
        const LineFront front = m_history.owed.Classify(m_command, line);
        switch (front.kind) {
        case LineFront::Earlier:
            line.erase(line.begin(), line.begin() + front.length);
            m_passedOver = true;
            break;
        case LineFront::Incomplete:
            if (!ReadMore(m_serial, line, ReadUntil()))
                return Unanswered(line);
            break;
        case LineFront::Unknown:
            // Bytes that are nobody's answer: behind an answer they change
            // nothing. Else they are a stray on the line (a copy of another
            // kind of answer) or this command's answer spoilt: an answer
            // that fits behind them within the prompt time is its own, and
            // without one they were its answer, a data error.
            if (m_candidate)
                return Decide(*m_candidate);
            if (!m_stray) {
                const Clock::time_point now = Clock::now();
                m_stray.emplace(line);
                m_strayFollowUntil = FollowUntil(IsPrompt(now), now);
            }
            line.erase(line.begin());
            if (line.empty() && !ReadMore(m_serial, line, ReadUntil()))
                return Unanswered(line);
            break;
        default: {
            const auto answer = std::span<const std::uint8_t>(line).first(static_cast<std::size_t>(front.length));
            if (std::optional<SimulationPort::Reply> reply
                = m_candidate ? Behind(front, answer) : First(front, answer))
                return *reply;
            line.erase(line.begin(), line.begin() + front.length);
            break;
        }
        }
    }
}

} // namespace

SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, LineHistory& history,
    std::span<const std::uint8_t> command, int replyLength)
{
    PassOverWaiting(serial, history.owed);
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
    AnswerSearch search(serial, history, command, replyLength, sent, deadline);
    return search.Run({first.bytes.begin(), first.bytes.begin() + first.received});
}
