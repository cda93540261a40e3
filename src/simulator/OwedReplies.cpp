#include "simulator/OwedReplies.h"

#include <algorithm>

void OwedReplies::Owe(std::span<const std::uint8_t> command, Clock::time_point at)
{
    if (!m_check)
        return;
    // A request owed already answers alike: one more copy of it adds nothing
    // to tell by (while the link is down, each pass tries the same one), but
    // it is owed as long as its latest copy.
    const auto same = std::ranges::find_if(m_owed, [command](const Owed& owed) {
        return std::ranges::equal(owed.command, command);
    });
    if (same != m_owed.end()) {
        same->at = at;
        return;
    }
    if (m_owed.size() == kMaxOwed) {
        m_owed.pop_front();
        LoseTrack(at);
    }
    m_owed.push_back({{command.begin(), command.end()}, at});
}

int OwedReplies::AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const
{
    if (command.empty())
        return -1;
    int refused = 0;
    return m_check(command.data(), static_cast<int>(command.size()), bytes.data(), static_cast<int>(bytes.size()),
        &refused);
}

void OwedReplies::AnsweredThrough(std::span<const std::uint8_t> owed)
{
    const auto found = std::ranges::find_if(m_owed,
        [owed](const Owed& entry) { return std::ranges::equal(entry.command, owed); });
    if (found == m_owed.end())
        return;
    // The requests before it were passed over, or their answers come later.
    if (found != m_owed.begin())
        LoseTrack(Clock::now());
    m_owed.erase(m_owed.begin(), found + 1);
}

LineFront OwedReplies::Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes,
    Clock::time_point now)
{
    if (!m_check || bytes.empty())
        return {LineFront::Incomplete, 0, {}};
    std::erase_if(m_owed, [now](const Owed& owed) { return now - owed.at > kOwedFor; });
    const int own = AnswerLength(command, bytes);
    bool earlierMayFollow = false;
    for (std::size_t k = 0; k < m_owed.size(); ++k) {
        const int length = AnswerLength(m_owed[k].command, bytes);
        earlierMayFollow = earlierMayFollow || length == 0;
        if (length <= 0)
            continue;
        if (own > 0) {
            const bool sameRequest = std::ranges::equal(m_owed[k].command, command);
            return {sameRequest ? LineFront::AnswerOrCopy : LineFront::EarlierOrAnswer, own, m_owed[k].command};
        }
        // The oldest request owed that these bytes answer: the device
        // dropped the ones before it.
        const std::vector<std::uint8_t> answered = m_owed[k].command;
        AnsweredThrough(answered);
        SawStray(now);
        return {LineFront::Earlier, length, answered};
    }
    if (own > 0)
        return {LineFront::Answer, own, {}};
    if (own == 0 || earlierMayFollow)
        return {LineFront::Incomplete, 0, {}};
    return {LineFront::Unknown, 0, {}};
}
