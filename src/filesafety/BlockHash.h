#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The 64-bit hashes that copies of old bytes (OldBytesCopy.h) keep of what a
// write leaves and of themselves. Both take their bytes in any pieces:
// Add("ab"), Add("c") gives what Add("abc") gives.

// xxHash64 (seed 0): four lanes of 64-bit words, a multiply and a rotation a
// word, so that a block of 4096 bytes costs a few hundred cycles.
class WordHash {
public:
    WordHash();
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    static constexpr std::size_t kStripe = 32; // a word for each lane
    // Takes the whole stripes at the start of `bytes`; how many bytes.
    std::size_t TakeStripes(const char* bytes, std::size_t size);

    std::uint64_t m_lanes[4];
    std::uint64_t m_length = 0;
    unsigned char m_pending[kStripe];
    std::size_t m_pendingBytes = 0;
};

// FNV-1a, a byte at a time: the hash of the copies that earlier versions
// made, which still go back.
class ByteHash {
public:
    void Add(std::string_view bytes)
    {
        for (const char c : bytes)
            m_value = (m_value ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037u;
};
