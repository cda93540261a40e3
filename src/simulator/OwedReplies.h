#pragma once

#include "transfer/ProtocolEntryPoints.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

// What the bytes at the front of the line are to the request that is out.
struct LineFront {
    enum Kind {
        Answer,          // its answer, which no request owed can have
        AnswerOrCopy,    // its answer, or the late one of an earlier copy of it: its own may follow
        EarlierOrAnswer, // the late answer of an earlier request of the same form, or its own
        Earlier,         // the late answer of an earlier request, to be passed over
        Incomplete,      // more bytes must come to tell
        Unknown,         // no request's answer (garbled, or a device's own)
    };
    Kind kind = Incomplete;
    int length = 0; // of the answer at the front
    // AnswerOrCopy, EarlierOrAnswer: the request owed that it may answer, to
    // hand to AnsweredThrough once the answer is found to be its. Earlier:
    // the request it answered.
    std::vector<std::uint8_t> owed;
};

// The requests whose exchanges ended without their answer, which the device
// may still answer, oldest first (a request owed already is not owed twice:
// its copies answer alike). A device answers its requests in the order they
// came, so the answer at the front of the line is that of the oldest
// request owed whose answer it can be; as a line may reorder what it
// carries, a request stays owed, also once a later one is answered, until
// an answer is found to be its or kOwedFor has passed since its exchange
// failed. A reply that fits the request out (station, function code, byte
// count, echoed address and value, check) and also a request owed (a read
// of another address with as many words, as a read's reply carries no
// address) is told as such: whose it is, the exchange decides
// (AnswerExchange). At most kMaxOwed are kept, the oldest forgotten.
class OwedReplies {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kMaxOwed = 8;
    // Longer than any lateness a device shows and still counts as answering.
    static constexpr auto kOwedFor = std::chrono::seconds(5);
    // A time-out and the line's settling after it: the strays around one
    // that came have come by then.
    static constexpr auto kStrayLately = std::chrono::seconds(2);

    explicit OwedReplies(CheckReplyFn check = nullptr)
        : m_check(check)
    {
    }

    // The library's reply check; without one nothing is ever owed or told.
    CheckReplyFn Check() const { return m_check; }

    // The exchange of `command` ended without its answer at `at`.
    void Owe(std::span<const std::uint8_t> command, Clock::time_point at = Clock::now());
    void Clear()
    {
        m_owed.clear();
        m_strayAt.reset();
        m_lostTrackAt.reset();
    }
    bool Empty() const { return m_owed.empty(); }

    // What `bytes`, the front of the line, are at `now` while `command` is
    // out (empty when none is). An earlier request's answer that cannot be
    // the request out's is no longer owed, nor is any request before it.
    LineFront Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes,
        Clock::time_point now = Clock::now());
    // An answer was found to be `owed`'s: it is no longer owed, nor is any
    // request before it.
    void AnsweredThrough(std::span<const std::uint8_t> owed);
    // An answer came at `at` that was another request's (a late answer, or
    // a copy). StrayLately: the line has shown such within kStrayLately
    // before `now`; while it has, how soon an answer came tells nothing of
    // whose it is, since another stray may come at any moment.
    void SawStray(Clock::time_point at) { m_strayAt = at; }
    bool StrayLately(Clock::time_point now) const { return m_strayAt && now - *m_strayAt <= kStrayLately; }
    // At `at` an answer was left to come that no request owed accounts for:
    // an exchange whose answer could not be told, an answer that came and
    // was nobody's (not a look-alike of a recent one, unless track was lost
    // already), a request owed dropped unanswered. LostTrackLately: one was
    // within kOwedFor before `now`; while it was, which request the next
    // answer on the line belongs to cannot be counted from the requests owed.
    void LoseTrack(Clock::time_point at) { m_lostTrackAt = std::max(m_lostTrackAt.value_or(at), at); }
    bool LostTrackLately(Clock::time_point now) const { return m_lostTrackAt && now - *m_lostTrackAt <= kOwedFor; }

private:
    struct Owed {
        std::vector<std::uint8_t> command;
        Clock::time_point at;
    };

    // The answer's length at the front of `bytes`, 0 when more must come,
    // -1 when they are not the answer to `command`.
    int AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const;

    CheckReplyFn m_check;
    std::deque<Owed> m_owed;
    std::optional<Clock::time_point> m_strayAt;
    std::optional<Clock::time_point> m_lostTrackAt;
};
