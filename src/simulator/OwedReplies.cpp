#include "simulator/OwedReplies.h"

#include <algorithm>
#include <optional>

std::deque<OwedReplies::Owed>::iterator OwedReplies::Find(std::span<const std::uint8_t> command)
{
    return std::ranges::find_if(m_owed, [command](const Owed& owed) { return std::ranges::equal(owed.command, command); });
}

void OwedReplies::Owe(std::span<const std::uint8_t> command, Clock::time_point at, bool answered)
{
    if (!m_check)
        return;
    // A request owed already answers alike: one more copy of it adds nothing
    // to tell by (while the link is down, each pass tries the same one), but
    // it is owed as long as its latest copy.
    if (const auto same = Find(command); same != m_owed.end()) {
        same->at = std::max(same->at, at);
        same->answered = answered;
        return;
    }
    if (m_owed.size() == kMaxOwed)
        m_owed.pop_front();
    m_owed.push_back({{command.begin(), command.end()}, at, answered});
}

void OwedReplies::OweAlongside(std::span<const std::uint8_t> command, std::span<const std::uint8_t> other)
{
    if (const auto found = Find(other); found != m_owed.end())
        Owe(command, found->at, true);
}

int OwedReplies::AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const
{
    if (command.empty())
        return -1;
    int refused = 0;
    return m_check(command.data(), static_cast<int>(command.size()), bytes.data(), static_cast<int>(bytes.size()),
        &refused);
}

LineFront OwedReplies::Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes,
    Clock::time_point now)
{
    if (!m_check || bytes.empty())
        return {LineFront::Incomplete, 0};
    std::erase_if(m_owed, [now](const Owed& owed) { return now - owed.at > kOwedFor; });
    const int own = AnswerLength(command, bytes);
    bool earlierMayFollow = false;
    bool sameOwed = false;
    bool unanswered = false;
    int earlierLength = 0;
    std::vector<std::size_t> fitting;
    std::optional<std::size_t> other; // the request owed, other than `command`, that they fit the longest
    for (std::size_t k = 0; k < m_owed.size(); ++k) {
        const int length = AnswerLength(m_owed[k].command, bytes);
        earlierMayFollow = earlierMayFollow || length == 0;
        if (length <= 0)
            continue;
        earlierLength = length;
        fitting.push_back(k);
        if (std::ranges::equal(m_owed[k].command, command))
            sameOwed = true;
        else {
            unanswered = unanswered || !m_owed[k].answered;
            if (!other || m_owed[k].at > m_owed[*other].at)
                other = k;
        }
    }
    const int ahead = static_cast<int>(fitting.size());
    if (own > 0 && other)
        return {LineFront::EarlierOrAnswer, own, ahead, m_owed[*other].command, unanswered};
    if (own > 0)
        return {sameOwed ? LineFront::AnswerOrCopy : LineFront::Answer, own, ahead};
    if (!fitting.empty()) {
        // An earlier request's answer: the one request owed it fits has it;
        // of several, nothing tells which.
        if (fitting.size() == 1)
            m_owed.erase(m_owed.begin() + static_cast<std::ptrdiff_t>(fitting.front()));
        SawStray(now);
        return {LineFront::Earlier, earlierLength};
    }
    if (own == 0 || earlierMayFollow)
        return {LineFront::Incomplete, 0};
    return {LineFront::Unknown, 0};
}
