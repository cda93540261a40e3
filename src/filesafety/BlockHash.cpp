/*
 * Computes a 64-bit hash over bytes fed in pieces. Add counts every byte, runs each whole 32-byte
 * stripe through the four lanes via TakeStripes, and keeps a shorter tail in m_pending. Value
 * finishes from that state without changing it, so it can be called between Adds. It merges the
 * lanes only once at least one stripe was taken, then mixes in the length, the pending tail and a
 * final shift and multiply.
 */
#include "filesafety/BlockHash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5u;

// Words are read little-endian on every host, as the hash is defined.
template <class Word>
std::uint64_t LittleEndianWord(const void* at)
{
    Word value;
    // memcpy reads a word that may be unaligned without breaking aliasing rules. On a big-endian
    // host the value is rebuilt from the bytes, highest address first.
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        const auto* bytes = static_cast<const unsigned char*>(at);
        value = 0;
        for (std::size_t k = sizeof value; k-- > 0;)
            value = static_cast<Word>(value << 8 | bytes[k]);
    }
    return value;
}

std::uint64_t Word64(const void* at) { return LittleEndianWord<std::uint64_t>(at); }
std::uint64_t Word32(const void* at) { return LittleEndianWord<std::uint32_t>(at); }

std::uint64_t Round(std::uint64_t lane, std::uint64_t word)
{
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t MergeLane(std::uint64_t hash, std::uint64_t lane)
{
    return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

} // namespace

// The lanes start from the seed-0 values; 0 - kPrime1 wraps modulo 2^64.
WordHash::WordHash() : m_lanes{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

std::size_t WordHash::TakeStripes(const char* bytes, std::size_t size)
{
    // The lanes in locals: the bytes may alias the members.
    std::uint64_t a = m_lanes[0], b = m_lanes[1], c = m_lanes[2], d = m_lanes[3];
    std::size_t at = 0;
    for (; at + kStripe <= size; at += kStripe) {
        a = Round(a, Word64(bytes + at));
        b = Round(b, Word64(bytes + at + 8));
        c = Round(c, Word64(bytes + at + 16));
        d = Round(d, Word64(bytes + at + 24));
    }
    m_lanes[0] = a, m_lanes[1] = b, m_lanes[2] = c, m_lanes[3] = d;
    // The count taken is always a multiple of 32: for 70 bytes, two stripes (64 bytes) are taken
    // and 6 remain.
    return at;
}

void WordHash::Add(std::string_view bytes)
{
    m_length += bytes.size();
    // A tail left by an earlier Add is filled first. For example, 20 pending bytes plus 50 new
    // ones: 12 complete a stripe, the next 32 form another, and 6 stay pending.
    if (m_pendingBytes > 0) {
        const std::size_t taken = std::min(bytes.size(), kStripe - m_pendingBytes);
        std::memcpy(m_pending + m_pendingBytes, bytes.data(), taken);
        m_pendingBytes += taken;
        bytes.remove_prefix(taken);
        if (m_pendingBytes < kStripe)
            return;
        TakeStripes(reinterpret_cast<const char*>(m_pending), kStripe);
        m_pendingBytes = 0;
    }
    bytes.remove_prefix(TakeStripes(bytes.data(), bytes.size()));
    std::memcpy(m_pending, bytes.data(), bytes.size());
    m_pendingBytes = bytes.size();
}

std::uint64_t WordHash::Value() const
{
    std::uint64_t hash = kPrime5;
    // Below one stripe the lanes were never used, so the hash starts from kPrime5 instead.
    if (m_length >= kStripe) {
        const std::uint64_t* lane = m_lanes;
        hash = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) + std::rotl(lane[3], 18);
        for (int k = 0; k < 4; ++k)
            hash = MergeLane(hash, lane[k]);
    }
    hash += m_length;
    std::size_t at = 0;
    // The tail goes in by 8 bytes, then 4, then single bytes: 13 pending bytes take one 8-byte
    // step, one 4-byte step and one single-byte step.
    for (; at + 8 <= m_pendingBytes; at += 8)
        hash = std::rotl(hash ^ Round(0, Word64(m_pending + at)), 27) * kPrime1 + kPrime4;
    if (at + 4 <= m_pendingBytes) {
        hash = std::rotl(hash ^ Word32(m_pending + at) * kPrime1, 23) * kPrime2 + kPrime3;
        at += 4;
    }
    for (; at < m_pendingBytes; ++at)
        hash = std::rotl(hash ^ m_pending[at] * kPrime5, 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}
