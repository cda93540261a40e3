/*
 * Keeps the latest answer times in a ring, overwriting the oldest, and derives the prompt time
 * from the slowest kept.
 */
#include "simulator/AnswerTimes.h"

#include <algorithm>

namespace {

constexpr auto kJitter = std::chrono::milliseconds(2);

} // namespace

void AnswerTimes::Took(Duration answeredAfter)
{
    m_times[m_next] = answeredAfter;
    m_next = (m_next + 1) % kRemembered;
    m_count = std::min(m_count + 1, kRemembered);
}

std::optional<AnswerTimes::Duration> AnswerTimes::Prompt() const
{
    if (m_count == 0)
        return std::nullopt;
    // Only filled entries count; a slowest of 10 ms gives a 22 ms prompt.
    const Duration slowest = *std::max_element(m_times.begin(), m_times.begin() + static_cast<std::ptrdiff_t>(m_count));
    return 2 * slowest + kJitter;
}
