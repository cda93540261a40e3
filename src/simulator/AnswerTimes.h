#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

// How soon the device answers, learned from the answers that could be no
// other request's. An answer that comes within the prompt time of its
// request is taken to be that request's own, not an earlier request's that
// is still owed: a late answer comes when its own request's lateness says,
// whatever request is out, while the device answers the one out within its
// usual time. Before the first answer nothing counts as prompt.
class AnswerTimes {
public:
    using Duration = std::chrono::steady_clock::duration;

    // The answers remembered: a slow answer now and then widens the prompt
    // time for as many answers after it.
    static constexpr std::size_t kRemembered = 16;

    void Took(Duration answeredAfter);
    // Twice the slowest answer remembered, and a little more for the
    // scheduler's jitter; none before the first answer.
    std::optional<Duration> Prompt() const;
    void Clear() { m_count = 0; }

private:
    std::array<Duration, kRemembered> m_times{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};
