// What the bytes at the front of the line are to the request out, with the
// Modbus library's reply check: a device answers in order, so a late answer
// is the oldest owed request's that it can be; one that only an earlier
// request's answer could be is passed over, one that would fit the request
// out as well is told as such, and a request is owed for a bounded time.

#include "simulator/DeviceCommand.h"
#include "simulator/OwedReplies.h"
#include "transfer/Crc16.h"
#include "transfer/ProtocolLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int Station = 1;

Bytes Sealed(Bytes payload)
{
    payload.resize(payload.size() + 2);
    AppendCrc16(payload.data(), payload.size() - 2);
    return payload;
}

Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class OwedRepliesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadProtocolLibrary("ModBus Slave.dll", ProtocolUse::CompileOrSimulate, protocol));
        ASSERT_NE(protocol.CheckReply, nullptr);
    }

    Bytes Command(const DeviceCommand& built) const
    {
        const std::span<const std::uint8_t> bytes = built.Bytes();
        return {bytes.begin(), bytes.end()};
    }
    Bytes Read(int address, int words = 1, int station = Station) const
    {
        return Command(BuildReadRegister(protocol, station, address, words));
    }
    Bytes CoilWrite(int address, bool on) const { return Command(BuildWriteSingleBit(protocol, Station, address, on)); }
    Bytes CoilRead(int address) const { return Command(BuildReadBit(protocol, Station, address, 16)); }

    // The device's answer to a read of `words` registers, each `value`.
    static Bytes ReadAnswer(int words, std::uint8_t value, int station = Station)
    {
        Bytes payload{static_cast<std::uint8_t>(station), 3, static_cast<std::uint8_t>(2 * words)};
        payload.resize(payload.size() + 2 * static_cast<std::size_t>(words), value);
        return Sealed(payload);
    }
    static Bytes Echo(const Bytes& write) { return Sealed({write.begin(), write.begin() + 6}); }
    static Bytes Refusal(int function) { return Sealed({Station, static_cast<std::uint8_t>(function | 0x80), 2}); }

    ProtocolFunctionTable protocol;
};

TEST_F(OwedRepliesTest, TheLineIsReadAsTheDeviceAnswersInOrder)
{
    const Bytes r10 = Read(10);
    const Bytes r20 = Read(20);
    using K = LineFront::Kind;
    struct Case {
        const char* what;
        std::vector<Bytes> owed;
        Bytes out;
        Bytes line;
        std::vector<K> fronts; // the line read front by front
        bool owedAfter;
    };
    const Case cases[] = {
        {"nothing owed", {}, r20, ReadAnswer(1, 0x22), {K::Answer}, false},
        {"another read of as many words, then its own", {r10}, r20, ReadAnswer(1, 0x11) + ReadAnswer(1, 0x22),
            {K::EarlierOrAnswer, K::Answer}, false},
        {"a look-alike of another request owed: whose it is, order cannot tell", {r10}, r20, ReadAnswer(1, 0x22),
            {K::EarlierOrAnswer}, false},
        {"an earlier copy's, then its own", {r10}, r10, ReadAnswer(1, 0x11) + ReadAnswer(1, 0x12),
            {K::AnswerOrCopy, K::Answer}, false},
        {"a write's echo before a read's answer", {CoilWrite(5, true)}, r20,
            Echo(CoilWrite(5, true)) + ReadAnswer(1, 0x22), {K::Earlier, K::Answer}, false},
        {"the echo of another value to the same coil", {CoilWrite(5, true)}, CoilWrite(5, false),
            Echo(CoilWrite(5, true)) + Echo(CoilWrite(5, false)), {K::Earlier, K::Answer}, false},
        {"an earlier read's refusal, which a read's refusal cannot tell", {r10}, r20, Refusal(3) + ReadAnswer(1, 0x22),
            {K::EarlierOrAnswer, K::Answer}, false},
        {"the oldest owed was dropped", {r10, Read(30, 2)}, r20, ReadAnswer(2, 0x33) + ReadAnswer(1, 0x22),
            {K::Earlier, K::Answer}, false},
        {"an answer none owed can have leaves them owed: a line may reorder", {r10}, CoilRead(16),
            Sealed({Station, 1, 2, 0x0F, 0xF0}), {K::Answer}, true},
        {"a beginning", {}, r20, Bytes{Station, 3, 2, 0x22}, {K::Incomplete}, false},
        {"a beginning of an owed answer", {Read(30, 2)}, r20, Bytes{Station, 3, 4}, {K::Incomplete}, true},
        {"a garbled answer", {}, r20, Bytes{Station, 3, 2, 0x22, 0x22, 0, 0}, {K::Unknown}, false},
        {"another station's answer", {}, r20, ReadAnswer(1, 0x22, Station + 1), {K::Unknown}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwedReplies owed(protocol.CheckReply);
        for (const Bytes& command : c.owed)
            owed.Owe(command);
        std::span<const std::uint8_t> line = c.line;
        std::vector<K> fronts;
        while (!line.empty() && fronts.size() < 4) {
            const LineFront front = owed.Classify(c.out, line);
            fronts.push_back(front.kind);
            // As the exchange settles it once the answer is found to be the
            // request owed's.
            owed.AnsweredThrough(front.owed);
            if (front.length == 0)
                break;
            line = line.subspan(static_cast<std::size_t>(front.length));
        }
        EXPECT_EQ(fronts, c.fronts);
        EXPECT_TRUE(line.empty() || fronts.back() == K::Incomplete || fronts.back() == K::Unknown);
        EXPECT_EQ(!owed.Empty(), c.owedAfter);
    }
}

TEST_F(OwedRepliesTest, ARequestIsOwedForABoundedTime)
{
    const auto failed = OwedReplies::Clock::now();
    const std::chrono::milliseconds owedFor = OwedReplies::kOwedFor;
    for (const std::chrono::milliseconds after : {owedFor, owedFor + std::chrono::milliseconds(1)}) {
        OwedReplies owed(protocol.CheckReply);
        owed.Owe(Read(10), failed);
        const bool stillOwed = after <= owedFor;
        EXPECT_EQ(owed.Classify(Read(20), ReadAnswer(1, 0x22), failed + after).kind,
            stillOwed ? LineFront::EarlierOrAnswer : LineFront::Answer);
        EXPECT_EQ(owed.Empty(), !stillOwed);
    }
}

// Once a request owed is dropped without its answer, an answer may come that
// no request owed accounts for: for as long as a request stays owed, the
// line cannot be counted from the requests owed.
TEST_F(OwedRepliesTest, TrackIsLostWhileAnAnswerNoRequestOwedAccountsForMayCome)
{
    const Bytes r10 = Read(10);
    const Bytes r20 = Read(20);
    {
        SCOPED_TRACE("answered in order");
        OwedReplies owed(protocol.CheckReply);
        owed.Owe(r10);
        owed.Owe(r20);
        owed.AnsweredThrough(r10);
        owed.AnsweredThrough(r20);
        EXPECT_FALSE(owed.LostTrackLately(OwedReplies::Clock::now()));
    }
    {
        SCOPED_TRACE("a later request's answer passes over an earlier one");
        OwedReplies owed(protocol.CheckReply);
        owed.Owe(r10);
        owed.Owe(Read(30, 2));
        EXPECT_EQ(owed.Classify(r20, ReadAnswer(2, 0x33)).kind, LineFront::Earlier);
        EXPECT_TRUE(owed.LostTrackLately(OwedReplies::Clock::now()));
    }
    {
        SCOPED_TRACE("the oldest of too many is forgotten");
        OwedReplies owed(protocol.CheckReply);
        for (std::size_t k = 0; k < OwedReplies::kMaxOwed; ++k)
            owed.Owe(Read(10 * static_cast<int>(k)));
        EXPECT_FALSE(owed.LostTrackLately(OwedReplies::Clock::now()));
        owed.Owe(Read(500));
        EXPECT_TRUE(owed.LostTrackLately(OwedReplies::Clock::now()));
        owed.Clear();
        EXPECT_FALSE(owed.LostTrackLately(OwedReplies::Clock::now()));
    }
    {
        SCOPED_TRACE("for as long as a request stays owed");
        OwedReplies owed(protocol.CheckReply);
        const auto at = OwedReplies::Clock::now();
        owed.LoseTrack(at);
        EXPECT_TRUE(owed.LostTrackLately(at + OwedReplies::kOwedFor));
        EXPECT_FALSE(owed.LostTrackLately(at + OwedReplies::kOwedFor + std::chrono::milliseconds(1)));
    }
}

} // namespace
