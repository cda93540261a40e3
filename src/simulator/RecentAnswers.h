#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

// The answers taken lately, for telling a repeated one: a line or device
// that sends an answer twice puts the copy on the line when another request
// is out, where it may come before that request's own answer and fit it as
// well (a read of as many words carries no address).
class RecentAnswers {
public:
    using Clock = std::chrono::steady_clock;

    // How long a copy may trail its answer, and how many answers are kept.
    static constexpr auto kCopyWindow = std::chrono::milliseconds(1000);
    static constexpr std::size_t kKept = 8;

    void Took(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer, Clock::time_point at);
    // Whether `answer`, fitting `command`, repeats one taken lately for
    // another command: then it may be its copy rather than `command`'s own.
    bool MayRepeat(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
        Clock::time_point now) const;
    void Clear() { m_taken.clear(); }

private:
    struct Taken {
        std::vector<std::uint8_t> command;
        std::vector<std::uint8_t> answer;
        Clock::time_point at;
    };
    std::deque<Taken> m_taken;
};
