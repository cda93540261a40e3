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
        EarlierOrAnswer, // its answer, or the late one of another request owed: whose, nothing tells
        Earlier,         // the late answer of an earlier request, to be passed over
        Incomplete,      // more bytes must come to tell
        Unknown,         // no request's answer (garbled, or a device's own)
    };
    Kind kind = Incomplete;
    int length = 0; // of the answer at the front
    // AnswerOrCopy, EarlierOrAnswer: the requests owed whose answers it may
    // be, which may all come before the request out's own.
    int ahead = 0;
    // EarlierOrAnswer: the request owed, of those it may answer, that stays
    // owed the longest (OweAlongside), and whether one of them got no
    // answer at all (its answer may come at any moment, also within the
    // time the device takes to answer the request out).
    std::vector<std::uint8_t> owed;
    bool unanswered = false;
};

// The requests whose exchanges ended without their answer, which the device
// may still answer, oldest first (a request owed already is not owed twice:
// its copies answer alike). As a line may delay and reorder what it
// carries, a request stays owed until an answer is found to be its own and
// nobody else's, or kOwedFor has passed since its exchange failed; another
// request's answer says nothing of it. A reply that fits the request out
// (station, function code, byte count, echoed address and value, check) and
// also another request owed (a read of another address with as many words,
// as a read's reply carries no address) cannot be told: the exchange takes
// it as a data error (AnswerExchange). At most kMaxOwed are kept, the
// oldest forgotten.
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

    // The exchange of `command` ended at `at` without its answer, or with
    // an `answered` one that may have been an earlier copy's, so that its
    // own may still come.
    void Owe(std::span<const std::uint8_t> command, Clock::time_point at = Clock::now(), bool answered = false);
    // The exchange of `command` took an answer that may as well be `other`'s,
    // a request owed: its own may still come, as long as `other`'s may (no
    // longer, so that such doubts end when the failed exchange's do).
    void OweAlongside(std::span<const std::uint8_t> command, std::span<const std::uint8_t> other);
    void Clear()
    {
        m_owed.clear();
        m_strayAt.reset();
    }
    bool Empty() const { return m_owed.empty(); }

    // What `bytes`, the front of the line, are at `now` while `command` is
    // out (empty when none is). An earlier request's answer that cannot be
    // the request out's, and that only one request owed can have, settles
    // that one; an earlier copy's answer of the request out settles nothing,
    // as its own may follow.
    LineFront Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes,
        Clock::time_point now = Clock::now());
    // An answer came at `at` that was another request's (a late answer, or
    // a copy). StrayLately: the line has shown such within kStrayLately
    // before `now`; while it has, how soon an answer came tells nothing of
    // whose it is, since another stray may come at any moment.
    void SawStray(Clock::time_point at) { m_strayAt = at; }
    bool StrayLately(Clock::time_point now) const { return m_strayAt && now - *m_strayAt <= kStrayLately; }

private:
    struct Owed {
        std::vector<std::uint8_t> command;
        Clock::time_point at;
        bool answered = false; // its latest exchange took an answer
    };

    // The answer's length at the front of `bytes`, 0 when more must come,
    // -1 when they are not the answer to `command`.
    int AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const;
    std::deque<Owed>::iterator Find(std::span<const std::uint8_t> command);

    CheckReplyFn m_check;
    std::deque<Owed> m_owed;
    std::optional<Clock::time_point> m_strayAt;
};
