// The hash that copies of old bytes keep of each block: xxHash64's values,
// whatever pieces it is given its bytes in.

#include "filesafety/BlockHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// 4096 bytes, each k * 7 modulo 256.
std::string Block()
{
    std::string bytes(4096, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>(k * 7 % 256);
    return bytes;
}

std::uint64_t WordHashOf(std::string_view bytes)
{
    WordHash hash;
    hash.Add(bytes);
    return hash.Value();
}

} // namespace

// The values of the reference implementation of xxHash64 (seed 0), for
// inputs shorter than, as long as and longer than a stripe of 32 bytes.
TEST(BlockHash, WordHashIsXxHash64)
{
    const std::string block = Block();
    const struct {
        std::string bytes;
        std::uint64_t value;
    } cases[] = {
        {"", 0xEF46DB3751D8E999u},
        {"a", 0xD24EC4F1A98C6E5Bu},
        {"abc", 0x44BC2CF5AD770999u},
        {block.substr(0, 31), 0x0F187C62B1E722B7u},
        {block.substr(0, 32), 0x91B0CB0931A8C629u},
        {block.substr(0, 33), 0x931B043CF8D65B94u},
        {block.substr(0, 100), 0x8E2272C08247D5DBu},
        {block, 0xC8066D80A6FE1426u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordHashOf(c.bytes), c.value) << c.bytes.size() << " bytes";
}

// A copy's checksum takes its bytes in pieces as they are read: any two
// pieces, and pieces of every size from 1 to 40 bytes, hash as the whole.
TEST(BlockHash, PiecesHashAsTheWhole)
{
    const std::string bytes = Block().substr(0, 200);
    const std::uint64_t whole = WordHashOf(bytes);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        WordHash hash;
        hash.Add(std::string_view(bytes).substr(0, cut));
        hash.Add(std::string_view(bytes).substr(cut));
        EXPECT_EQ(hash.Value(), whole) << "cut at " << cut;
    }
    for (std::size_t piece = 1; piece <= 40; ++piece) {
        WordHash hash;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            hash.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(hash.Value(), whole) << piece << "-byte pieces";
    }
}
