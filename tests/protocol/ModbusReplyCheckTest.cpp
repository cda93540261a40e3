// The library's reply check against a libmodbus slave's own replies to
// generated requests: each reply passes for its request, whole and only
// whole; no changed byte lets it pass; and it passes for another request
// only where nothing in it could tell the two apart.

#include "modbusslave/ModbusSlave.h"
#include "protocol/ModbusEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

constexpr int Station = 7;

struct Exchanged {
    BuiltCommand command;
    std::vector<std::uint8_t> reply;
    bool beyondTable = false; // the slave answers with an exception
};

// The check of the first `count` bytes of `bytes` as the answer to `command`.
struct Checked {
    int length = 0;
    int refused = -1;
};
Checked Check(const BuiltCommand& command, const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    Checked c;
    c.length = ModbusEntries().CheckReply(command.bytes.data(), static_cast<int>(command.bytes.size()),
        bytes.data(), static_cast<int>(count), &c.refused);
    return c;
}

bool IsRead(const BuiltCommand& command) { return command.bytes[1] == 1 || command.bytes[1] == 3; }

// Whether the reply to `a` could as well be one to `b`: the same station and
// function code, and as many data bytes for reads (whose replies carry no
// address), the same echoed head (address and value or count) for writes; a
// refusal carries the function code alone.
bool CouldAnswerBoth(const Exchanged& a, const Exchanged& b)
{
    const auto& x = a.command.bytes;
    const auto& y = b.command.bytes;
    if (x[0] != y[0] || x[1] != y[1])
        return false;
    if (a.beyondTable)
        return true;
    if (IsRead(a.command))
        return a.command.replyLength == b.command.replyLength;
    return std::equal(x.begin(), x.begin() + 6, y.begin());
}

Exchanged Generate(std::mt19937& rng, int round)
{
    const auto random = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    Exchanged e;
    // Every eighth request lies past the slave's tables (four of them: an
    // exception reply makes the slave's exchange wait for more).
    e.beyondTable = round % 8 == 7;
    const int first = e.beyondTable ? ModbusSlave::TableSize + 16 : 0;
    switch (round % 4) {
    case 0: {
        const int count = random(1, 40);
        e.command = BuildReadBit(Station, first + random(0, 200), count);
        break;
    }
    case 1:
        e.command = BuildReadRegister(Station, first + random(0, 200), random(1, 6));
        break;
    case 2:
        e.command = BuildWriteSigleBit(Station, first + random(0, 3), random(0, 1));
        break;
    default: {
        std::vector<std::uint8_t> values(2 * static_cast<std::size_t>(random(1, 2)));
        for (auto& v : values)
            v = static_cast<std::uint8_t>(random(0, 255));
        e.command = BuildWriteRegister(Station, first + random(0, 3), values);
        break;
    }
    }
    return e;
}

TEST(ModbusReplyCheck, TheSlavesRepliesPassForTheirRequestsOnly)
{
    ModbusSlave slave(Station);
    std::mt19937 rng(20250311);
    std::vector<Exchanged> exchanged;
    for (int round = 0; round < 32; ++round) {
        Exchanged e = Generate(rng, round);
        ASSERT_EQ(e.command.result, 0);
        e.reply = slave.Exchange(e.command.bytes.data(), static_cast<int>(e.command.bytes.size()),
            e.command.replyLength);
        ASSERT_FALSE(e.reply.empty());
        const std::size_t length = e.reply.size();
        SCOPED_TRACE(::testing::Message() << "round " << round << ", function " << int(e.command.bytes[1]));

        const Checked whole = Check(e.command, e.reply, length);
        EXPECT_EQ(whole.length, static_cast<int>(length));
        EXPECT_EQ(whole.refused, e.beyondTable ? 1 : 0);
        // Bytes after the answer are the next frame's.
        std::vector<std::uint8_t> followed = e.reply;
        followed.insert(followed.end(), {Station, 3});
        EXPECT_EQ(Check(e.command, followed, followed.size()).length, static_cast<int>(length));
        for (std::size_t count = 0; count < length; ++count)
            EXPECT_EQ(Check(e.command, e.reply, count).length, 0) << count << " bytes";
        for (std::size_t at = 0; at < length; ++at) {
            std::vector<std::uint8_t> changed = e.reply;
            changed[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
            EXPECT_LE(Check(e.command, changed, length).length, 0) << "byte " << at << " changed";
        }
        exchanged.push_back(std::move(e));
    }

    int lookAlikes = 0;
    for (const Exchanged& a : exchanged) {
        for (const Exchanged& b : exchanged) {
            const bool passes = Check(b.command, a.reply, a.reply.size()).length > 0;
            EXPECT_EQ(passes, CouldAnswerBoth(a, b));
            lookAlikes += passes && &a != &b ? 1 : 0;
        }
    }
    // The generated requests hold look-alikes of each kind.
    EXPECT_GT(lookAlikes, 8);
}

} // namespace
