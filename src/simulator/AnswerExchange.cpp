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
// How much later than it came a loaded machine may read an answer: the
// exchanging thread, or the line's far end, waits that long for a core now
// and then. An answer read within the prompt time and this still came when
// the command's own would.
constexpr auto kLoadedMachine = std::chrono::milliseconds(30);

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

// What came on the line since the last exchange, before the next command
// goes out: the late answers of earlier requests are passed over with their
// requests, and copies of answers that came lately (RecentAnswers). Anything
// at all shows that the line carries answers that are not the request out's;
// anything else, that one may come that no request owed accounts for. While
// one may, a copy may as well be such an answer alike to one that came
// lately (a register often holds the same value): it keeps track lost.
void PassOverWhatWaits(CPanelSerial& serial, LineHistory& history)
{
    if (serial.PendingInput() <= 0)
        return;
    std::vector<std::uint8_t> line;
    while (ReadMore(serial, line, Clock::now())) {
    }
    const Clock::time_point now = Clock::now();
    history.owed.SawStray(now);
    bool copies = false;
    for (;;) {
        const LineFront front = history.owed.Classify({}, line, now);
        std::size_t length = 0;
        if (front.kind == LineFront::Earlier) {
            length = static_cast<std::size_t>(front.length);
            history.recent.Saw(front.owed, std::span(line).first(length), now);
        } else {
            length = history.recent.CopyAtFront(line, now);
            copies = copies || length > 0;
        }
        if (length == 0)
            break;
        line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(length));
    }
    if (!line.empty() || (copies && history.owed.LostTrackLately(now)))
        history.owed.LoseTrack(now);
}

// The first answer on the line that fits the command, while it may still be
// another's: a request owed's, a copy of one taken lately for another
// command, or one that came later than the device's prompt time.
struct Candidate {
    std::vector<std::uint8_t> answer;
    LineFront::Kind kind = LineFront::Answer;
    std::vector<std::uint8_t> owed; // the request owed it may answer
    bool mayRepeat = false;         // the same bytes were taken lately for another command
    bool prompt = false;            // it came within the device's prompt time
    Clock::time_point followUntil;  // how long a second answer is looked for behind it
};

// One exchange's reading of the line once its command went out.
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
        , m_strayLately(history.owed.StrayLately(sent))
        , m_lostTrackLately(history.owed.LostTrackLately(sent))
    {
    }

    SimulationPort::Reply Run(std::vector<std::uint8_t> line);

private:
    // Before the first answer is learnt, every answer counts as prompt for
    // the request out, and none for a request owed. A loaded machine's
    // delay is allowed for only while every answer to come is a request
    // owed's: else one read later than the prompt time may be an answer
    // that no request owed accounts for.
    bool IsPrompt(Clock::time_point at) const
    {
        return !m_prompt || at - m_sent <= *m_prompt + (m_lostTrackLately ? Clock::duration::zero() : kLoadedMachine);
    }
    // Behind a prompt answer a second is looked for during the prompt time;
    // behind a later one, as long as the device may take to answer a
    // request that waited behind it.
    Clock::time_point FollowUntil(bool prompt, Clock::time_point at) const
    {
        const AnswerTimes::Duration time = m_prompt.value_or(AnswerTimes::Duration::zero());
        return std::min(m_deadline, at + (prompt ? time : std::max<AnswerTimes::Duration>(time, kBehindLate)));
    }
    // Bytes alone on the line, as long as the command's answer, that came
    // when its answer would while the line showed nothing else lately: its
    // answer spoilt (garbled, another station's), told at once. Anything
    // else may be a stray with the command's own answer behind it.
    bool IsSpoiltAnswer(const std::vector<std::uint8_t>& line, Clock::time_point at) const
    {
        return !m_passedOver && line.size() == static_cast<std::size_t>(m_replyLength) && IsPrompt(at)
            && !m_strayLately && !m_lostTrackLately && m_serial.PendingInput() <= 0
            && m_history.recent.CopyAtFront(line, at) == 0;
    }
    Clock::time_point ReadUntil() const
    {
        if (m_candidate)
            return m_candidate->followUntil;
        return m_stray ? m_strayFollowUntil : m_deadline;
    }

    // An answer that fits the command at the front of the line.
    std::optional<SimulationPort::Reply> Fits(const LineFront& front, std::span<const std::uint8_t> answer);
    // The answer taken. With `learn`, for an answer that came first on the
    // line and that no request owed could have, how soon it came tells how
    // soon the device answers, when it is as long as the port waited for (a
    // shorter one, a refusal, ended only with the line's silence after it).
    SimulationPort::Reply Take(std::span<const std::uint8_t> answer, bool learn = false);
    // The candidate with nothing behind it.
    SimulationPort::Reply Decide(const Candidate& candidate);
    // The candidate was the late answer of the request owed it may answer.
    void PassOver(const Candidate& candidate);
    // An answer that came, and whose it is nobody can tell: a data error.
    SimulationPort::Reply Untold(std::span<const std::uint8_t> answer);
    // Nothing fits and no more came.
    SimulationPort::Reply Unanswered(const std::vector<std::uint8_t>& line);

    CPanelSerial& m_serial;
    LineHistory& m_history;
    std::span<const std::uint8_t> m_command;
    int m_replyLength;
    Clock::time_point m_sent;
    Clock::time_point m_deadline;
    std::optional<AnswerTimes::Duration> m_prompt;
    // A stray came lately, or in this exchange: how soon an answer came does
    // not tell it from a request owed's or a copy.
    bool m_strayLately;
    // An answer may still come that no request owed accounts for.
    bool m_lostTrackLately;
    std::optional<Candidate> m_candidate;
    // Bytes that were nobody's answer, and until when an answer is looked
    // for behind them.
    std::optional<std::vector<std::uint8_t>> m_stray;
    Clock::time_point m_strayFollowUntil;
    bool m_passedOver = false; // an earlier request's answer came first
    // The answer passed over was the late one of an earlier copy of the
    // command itself.
    bool m_passedOverOwnCopy = false;
};

SimulationPort::Reply AnswerSearch::Take(std::span<const std::uint8_t> answer, bool learn)
{
    const Clock::time_point now = Clock::now();
    if (learn && !m_stray && !m_passedOver && answer.size() == static_cast<std::size_t>(m_replyLength))
        m_history.times.Took(now - m_sent);
    m_history.recent.Saw(m_command, answer, now);
    return ReplyOf(kSerialOk, answer);
}

std::optional<SimulationPort::Reply> AnswerSearch::Fits(const LineFront& front,
    std::span<const std::uint8_t> answer)
{
    const Clock::time_point now = Clock::now();
    const bool mayRepeat = m_history.recent.MayRepeat(m_command, answer, now);
    if (m_candidate) {
        // A second answer that fits, that no request owed can have, behind a
        // copy or behind one that came later than the command's own would,
        // is the command's own: the device answers each request once, in
        // order, and every answer to come is a request owed's. Behind a
        // prompt one that a request owed may have, or where it may be a copy
        // itself, only the same bytes say nothing wrong; unless they may be
        // another command's answer: two of them are copies, at least one,
        // and the command's own may still follow.
        const bool same = std::ranges::equal(answer, m_candidate->answer);
        if (same && mayRepeat) {
            m_strayLately = true;
            m_history.owed.SawStray(now);
            return std::nullopt;
        }
        const bool firstIsAnother = m_candidate->mayRepeat || !m_candidate->prompt;
        if (!same) {
            m_history.owed.SawStray(now);
            // No request owed accounted for the first, nor was it a copy.
            if (m_candidate->kind == LineFront::Answer && !m_candidate->mayRepeat)
                m_history.owed.LoseTrack(now);
        }
        if (!same && (!firstIsAnother || mayRepeat || m_lostTrackLately)) {
            m_history.recent.Saw(m_command, m_candidate->answer, now);
            return Untold(answer);
        }
        return Take(answer);
    }
    // An answer that no request owed can have, that repeats none and came
    // when the command's own would is its own, also behind a stray. Behind
    // an earlier request's answer, one that a request owed may have came
    // when the device sent the answer before it, which tells nothing of
    // whose it is: the device answers in order, so it is as late as that.
    // So is any answer there while one may come that no request owed
    // accounts for: a burst of late answers carries such ones as well.
    const bool prompt = IsPrompt(now)
        && !(m_passedOver && (front.kind == LineFront::EarlierOrAnswer || m_lostTrackLately));
    if (front.kind == LineFront::Answer && !mayRepeat && prompt)
        return Take(answer, true);
    // Behind the late answer of an earlier copy of the command, an answer
    // that no request owed can have is the same read's, as the device
    // answers in order, while every answer still to come is a request
    // owed's: taken at once. Should it be a second copy's, the command's own
    // comes next as a look-alike of this one, which the next read passes
    // over (RecentAnswers).
    if (front.kind == LineFront::Answer && !mayRepeat && m_passedOverOwnCopy && !m_lostTrackLately)
        return Take(answer);
    const bool earlierOwed = front.kind != LineFront::Answer;
    const bool tellsOwn = !earlierOwed || (m_prompt && !m_strayLately);
    // Before the prompt time is learnt, every answer counts as prompt; but
    // one that may be a request owed's and came later than the device may
    // take behind a late answer may be that late answer, and the command's
    // own is looked for behind it as long: without it the read would be a
    // data error.
    const bool lateBeforeLearnt = !m_prompt && front.kind == LineFront::EarlierOrAnswer && now - m_sent > kBehindLate;
    // An answer that may be an earlier copy's gives the same read's value
    // (Decide): the command's own is not waited for behind it, only taken
    // when it is on the line already; unless it came later than the prompt
    // time while an answer may come that no request owed accounts for.
    const bool sameRead = front.kind == LineFront::AnswerOrCopy && (prompt || !m_lostTrackLately);
    m_candidate = Candidate{{answer.begin(), answer.end()}, front.kind, front.owed, mayRepeat, prompt && tellsOwn,
        sameRead ? now : FollowUntil(prompt && !lateBeforeLearnt, now)};
    return std::nullopt;
}

SimulationPort::Reply AnswerSearch::Decide(const Candidate& candidate)
{
    // Behind bytes that were nobody's answer, the command's own was spoilt:
    // what came later, or may be a copy, is another's.
    if (m_stray) {
        m_history.owed.LoseTrack(Clock::now());
        return ReplyOf(kSerialOk, {});
    }
    if (candidate.kind == LineFront::Answer) {
        // A look-alike of another command's answer, or one that came later
        // than the command's own would, is the device's answer that happens
        // to be alike, or slow; unless late answers or copies came lately,
        // or one may come that no request owed accounts for: then it may be
        // one, and whose it is nobody can tell. The device
        // answered something in the command's time, so it owes nothing:
        // owing it would make the next reads of its form wait and fail
        // behind an answer that never comes.
        if ((!candidate.prompt || candidate.mayRepeat) && (m_strayLately || m_lostTrackLately))
            return Untold(candidate.answer);
        return Take(candidate.answer);
    }
    // An answer that came when the command's own would is its own, and the
    // device has passed over the request owed. Where that was an earlier
    // copy of the same command, the answer may as well be the copy's, which
    // came as the command went out: the command stays owed, as the one sent
    // now, behind the requests sent since the copy. A later one is the
    // request owed's, and the command's own is still to come.
    m_history.owed.AnsweredThrough(candidate.owed);
    if (candidate.prompt) {
        if (candidate.kind == LineFront::AnswerOrCopy)
            m_history.owed.Owe(m_command);
        return Take(candidate.answer);
    }
    m_history.owed.Owe(m_command);
    // An earlier copy's answer gives the same read's value, while no answer
    // may come that no request owed accounts for.
    if (candidate.kind == LineFront::AnswerOrCopy && !m_lostTrackLately)
        return Take(candidate.answer);
    // It may as well have been the command's own: a copy of it is neither
    // request's answer.
    const Clock::time_point now = Clock::now();
    m_history.recent.Saw(candidate.owed, candidate.answer, now);
    m_history.recent.Saw(m_command, candidate.answer, now);
    return ReplyOf(kSerialOk, {});
}

void AnswerSearch::PassOver(const Candidate& candidate)
{
    const Clock::time_point now = Clock::now();
    m_history.owed.AnsweredThrough(candidate.owed);
    m_history.owed.SawStray(now);
    m_history.recent.Saw(candidate.owed, candidate.answer, now);
}

SimulationPort::Reply AnswerSearch::Untold(std::span<const std::uint8_t> answer)
{
    const Clock::time_point now = Clock::now();
    m_history.recent.Saw(m_command, answer, now);
    m_history.owed.LoseTrack(now);
    return ReplyOf(kSerialOk, {});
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
        const auto answer = std::span<const std::uint8_t>(line).first(static_cast<std::size_t>(front.length));
        switch (front.kind) {
        case LineFront::Answer:
        case LineFront::AnswerOrCopy:
        case LineFront::EarlierOrAnswer:
            if (m_candidate && front.kind != LineFront::Answer) {
                // Another answer that a request owed may have: the first was
                // the oldest one's, and this one is told again without it.
                PassOver(*m_candidate);
                m_passedOverOwnCopy = m_candidate->kind == LineFront::AnswerOrCopy;
                m_candidate.reset();
                m_passedOver = true;
                break;
            }
            if (m_candidate && m_candidate->kind != LineFront::Answer)
                PassOver(*m_candidate);
            if (std::optional<SimulationPort::Reply> reply = Fits(front, answer))
                return *reply;
            line.erase(line.begin(), line.begin() + front.length);
            break;
        case LineFront::Earlier:
            m_history.recent.Saw(front.owed, answer, Clock::now());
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
            // without one they were its answer, a data error; at once where
            // nothing lately could have put a stray there (IsSpoiltAnswer).
            if (m_candidate)
                return Decide(*m_candidate);
            if (!m_stray) {
                const Clock::time_point now = Clock::now();
                if (IsSpoiltAnswer(line, now))
                    return ReplyOf(kSerialOk, line);
                m_stray.emplace(line);
                m_strayFollowUntil = FollowUntil(IsPrompt(now), now);
            }
            line.erase(line.begin());
            if (line.empty() && !ReadMore(m_serial, line, ReadUntil()))
                return Unanswered(line);
            break;
        }
    }
}

} // namespace

SimulationPort::Reply ExchangeForItsAnswer(CPanelSerial& serial, LineHistory& history,
    std::span<const std::uint8_t> command, int replyLength)
{
    PassOverWhatWaits(serial, history);
    const int commandLength = static_cast<int>(command.size());
    const Clock::time_point sent = Clock::now();
    const auto deadline = sent + std::chrono::milliseconds(serial.ReplyTimeoutMs(commandLength, replyLength));
    // The command goes out without the port's draining of the line: a late
    // answer that lands as it goes out is read and told with the rest,
    // never dropped unseen while its request stays owed.
    if (!serial.IsOpen() || serial.Write(command.data(), commandLength, MsUntil(deadline)) != commandLength) {
        history.owed.Owe(command);
        return ReplyOf(serial.IsOpen() ? kSerialWriteFailed : kSerialNotOpen, {});
    }
    AnswerSearch search(serial, history, command, replyLength, sent, deadline);
    return search.Run({});
}
