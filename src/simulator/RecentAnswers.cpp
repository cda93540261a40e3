/*
 * Keeps the latest answers with the request each came for and when it came, so that bytes on the
 * line can be checked against them within kCopyWindow.
 */
#include "simulator/RecentAnswers.h"

#include <algorithm>

void RecentAnswers::Saw(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
    Clock::time_point at)
{
    // At most kKept are held; the oldest is dropped to make room.
    if (m_seen.size() == kKept)
        m_seen.pop_front();
    m_seen.push_back({{command.begin(), command.end()}, {answer.begin(), answer.end()}, at});
}

bool RecentAnswers::MayRepeat(std::span<const std::uint8_t> command, std::span<const std::uint8_t> answer,
    Clock::time_point now) const
{
    return std::ranges::any_of(m_seen, [&](const Seen& seen) {
        // An earlier answer to the same command does not count; only one that came for a different
        // command makes `answer` a possible copy.
        return now - seen.at <= kCopyWindow && std::ranges::equal(seen.answer, answer)
            && !std::ranges::equal(seen.command, command);
    });
}

std::size_t RecentAnswers::CopyAtFront(std::span<const std::uint8_t> bytes, Clock::time_point now) const
{
    const auto copy = std::ranges::find_if(m_seen, [&](const Seen& seen) {
        // Empty answers are skipped because they would match any bytes. The bytes must already
        // hold the whole answer, and the oldest match in the window gives the length.
        return now - seen.at <= kCopyWindow && !seen.answer.empty() && bytes.size() >= seen.answer.size()
            && std::ranges::equal(seen.answer, bytes.first(seen.answer.size()));
    });
    return copy == m_seen.end() ? 0 : copy->answer.size();
}
