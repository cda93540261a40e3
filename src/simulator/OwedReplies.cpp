#include "simulator/OwedReplies.h"

#include <algorithm>

void OwedReplies::Owe(std::span<const std::uint8_t> command)
{
    // A request owed already answers alike: one more copy of it adds nothing
    // to tell by (while the link is down, each pass tries the same one).
    const auto same = [command](const std::vector<std::uint8_t>& owed) { return std::ranges::equal(owed, command); };
    if (!m_check || std::ranges::any_of(m_owed, same))
        return;
    if (m_owed.size() == kMaxOwed)
        m_owed.pop_front();
    m_owed.emplace_back(command.begin(), command.end());
}

int OwedReplies::AnswerLength(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes) const
{
    if (command.empty())
        return -1;
    int refused = 0;
    return m_check(command.data(), static_cast<int>(command.size()), bytes.data(), static_cast<int>(bytes.size()),
        &refused);
}

LineFront OwedReplies::Classify(std::span<const std::uint8_t> command, std::span<const std::uint8_t> bytes)
{
    if (!m_check || bytes.empty())
        return {LineFront::Incomplete, 0};
    const int own = AnswerLength(command, bytes);
    bool earlierMayFollow = false;
    for (std::size_t k = 0; k < m_owed.size(); ++k) {
        const std::vector<std::uint8_t>& owed = m_owed[k];
        const int length = AnswerLength(owed, bytes);
        earlierMayFollow = earlierMayFollow || length == 0;
        if (length <= 0)
            continue;
        // The oldest request owed that these bytes answer: the device
        // dropped the ones before it.
        const bool sameRequest = std::ranges::equal(owed, command);
        m_owed.erase(m_owed.begin(), m_owed.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        if (own > 0)
            return {sameRequest ? LineFront::AnswerOrCopy : LineFront::EarlierOrAnswer, own};
        return {LineFront::Earlier, length};
    }
    if (own > 0) {
        m_owed.clear();
        return {LineFront::Answer, own};
    }
    if (own == 0 || earlierMayFollow)
        return {LineFront::Incomplete, 0};
    return {LineFront::Unknown, 0};
}
