#pragma once

#include "transfer/ProtocolEntryPoints.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// What the bytes at the front of the line are to the request that is out.
struct LineFront {
    enum Kind {
        Answer,        // its answer; nothing earlier is owed any more
        AnswerOrCopy,    // its answer, or the late one of an earlier copy of it: its own may follow
        EarlierOrAnswer, // the late answer of an earlier request of the same form, or its own
        Earlier,         // the late answer of an earlier request, to be passed over
        Incomplete,    // more bytes must come to tell
        Unknown,       // no request's answer (garbled, or a device's own)
    };
    Kind kind = Incomplete;
    int length = 0; // of the answer at the front
};

// The requests whose exchanges ended without their answer, which the device
// may still answer, oldest first (a request owed already is not owed twice:
// its copies answer alike). A device answers its requests one at a time, in
// the order they came, so the answer at the front of the line is that of the
// oldest request owed whose answer it can be, and once the request out is
// answered, nothing before it will be. A reply that fits the request out
// (station, function code, byte count, echoed address and value, check) and
// also an earlier request owed (a read of another address with as many
// words, as a read's reply carries no address) is told as such: whose it is,
// the exchange decides (AnswerExchange). At most kMaxOwed are kept, the
// oldest forgotten.
class OwedReplies {
public:
    static constexpr std::size_t kMaxOwed = 8;

    explicit OwedReplies(CheckReplyFn check = nullptr)
        : m_check(check)
    {
    }

    // The library's reply check; without one nothing is ever owed or told.
    CheckReplyFn Check() const { return m_check; }

    // The exchange of `command` ended without its answer.
    void Owe(std::span<const std::uint8_t> command);
    void Clear() { m_owed.clear(); }
    bool Empty() const { return m_owed.empty(); }

    // What `bytes`, the front of the line, are while `command` is out (empty
    // when none is). An earlier request's answer is no longer owed, nor is
    // any request before it; its answer, the request out's, owes nothing.
    LineFront Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes);

private:
    // The answer's length at the front of `bytes`, 0 when more must come,
    // -1 when they are not the answer to `command`.
    int AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const;

    CheckReplyFn m_check;
    std::deque<std::vector<std::uint8_t>> m_owed;
};
