#include "simulator/RecentAnswers.h"

#include <algorithm>

void RecentAnswers::Took(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
    Clock::time_point at)
{
    if (m_taken.size() == kKept)
        m_taken.pop_front();
    m_taken.push_back({{command.begin(), command.end()}, {answer.begin(), answer.end()}, at});
}

bool RecentAnswers::MayRepeat(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
    Clock::time_point now) const
{
    return std::ranges::any_of(m_taken, [&](const Taken& taken) {
        return now - taken.at <= kCopyWindow && std::ranges::equal(taken.answer, answer)
            && !std::ranges::equal(taken.command, command);
    });
}
