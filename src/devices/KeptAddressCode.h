#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// An address code (group index, word address, bit code) as a record stored
// it, kept by a record that no group of the table could take: it is written
// back as it was read, so that the record binds again on a PC whose table
// has its group.
struct KeptAddressCode {
    std::uint8_t groupIndex = 0xFF;
    std::uint8_t bitCode = 0;
    std::uint16_t wordAddress = 0;

    bool operator==(const KeptAddressCode&) const = default;
};

// The code a record keeps (`kept`) where it names no address, `group` and
// `element` empty: written in place of its names' code. Null otherwise.
inline const KeptAddressCode* KeptCodeOf(
    std::string_view group, std::string_view element, const std::optional<KeptAddressCode>& kept)
{
    return kept && group.empty() && element.empty() ? &*kept : nullptr;
}

// The code of a stored group index, word address and bit code, each as the
// record's bytes hold it.
inline KeptAddressCode StoredCode(int groupIndex, int wordAddress, int bitCode)
{
    return {static_cast<std::uint8_t>(groupIndex), static_cast<std::uint8_t>(bitCode),
        static_cast<std::uint16_t>(wordAddress)};
}
