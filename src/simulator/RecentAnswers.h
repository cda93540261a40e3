#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// The answers that came lately, for telling a repeated one: a line or
// device that sends an answer twice puts the copy on the line when another
// request is out, where it may come before that request's own answer and
// fit it as well (a read of as many words carries no address). Answers
// passed over or left untold count as well as those taken: their copies
// are no more the next request's.
class RecentAnswers {
public:
    using Clock = std::chrono::steady_clock;

    // How long a copy may trail its answer, and how many answers are kept.
    static constexpr auto kCopyWindow = std::chrono::milliseconds(1000);
    static constexpr std::size_t kKept = 8;

    // `answer` came at `at`, in the exchange of `command` or as the late
    // answer of `command`.
    void Saw(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer, Clock::time_point at);
    // Whether `answer`, fitting `command`, repeats one that came lately for
    // another command: then it may be its copy rather than `command`'s own.
    bool MayRepeat(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
        Clock::time_point now) const;
    // The length of an answer that came lately, repeated at the front of
    // `bytes`: a copy of it; 0 when none is there.
    std::size_t CopyAtFront(std::span<const std::uint8_t> bytes, Clock::time_point now) const;
    void Clear() { m_seen.clear(); }

private:
    struct Seen {
        std::vector<std::uint8_t> command;
        std::vector<std::uint8_t> answer;
        Clock::time_point at;
    };
    std::deque<Seen> m_seen;
};
