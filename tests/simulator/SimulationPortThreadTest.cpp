// The simulation's port against a libmodbus slave: exchanges queued from
// other threads are made by the worker between two of its own, each caller
// gets its own whole reply, also behind a late one, a spoilt reply costs
// its read alone and no wait, another register's answer right behind a
// late one is not taken while track of the requests owed is lost, a read
// sent again is owed behind the reads sent since its first copy and takes
// that copy's late answer at once, a copy of an answer nobody could tell
// is no read's value, and a reply the buffer cannot take is not asked for.

#include "modbusslave/ModbusSlave.h"
#include "simulator/DeviceCommand.h"
#include "simulator/SimulationPort.h"
#include "transfer/ProtocolLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Station = 1;

class SimulationPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadProtocolLibrary("ModBus Slave.dll", ProtocolUse::CompileOrSimulate, protocol));
        ASSERT_TRUE(port.Serial().InitComm(QString::fromStdString(slave.ClientPath()), 115200, 8, 0, 1.0f, 2048,
            2048));
        port.CheckRepliesWith(protocol.CheckReply);
        for (int a = 0; a < 200; ++a)
            slave.SetRegister(a, static_cast<std::uint16_t>(a * 3 + 1));
    }

    // Whether `reply` carries registers `first` to `first + count - 1`.
    bool Carries(const DeviceCommand& read, const SimulationPort::Reply& reply, int first, int count)
    {
        const DeviceReply data = ReplyTo(protocol, read, reply);
        bool right = reply.error == kSerialOk && reply.received == read.ReplyLength()
            && ReplyPassesCheck(reply.Received(), true);
        for (int k = 0; right && k < count; ++k)
            right = ReplyWord(data, read.dataPosition + 2 * k) == (first + k) * 3 + 1;
        return right;
    }

    // Exchanges `read` of register `first` a few times: the port learns how
    // soon the device answers.
    void LearnAnswerTime(const DeviceCommand& read, int first)
    {
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(Carries(read, port.Exchange(read.Bytes(), read.ReplyLength()), first, 1));
    }

    // Exchanges `command` once `at` milliseconds have passed since `start`.
    SimulationPort::Reply ExchangeAt(Clock::time_point start, int at, const DeviceCommand& command)
    {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(at));
        return port.Exchange(command.Bytes(), command.ReplyLength());
    }

    ModbusSlave slave{Station};
    ProtocolFunctionTable protocol;
    SimulationPort port;
};

TEST_F(SimulationPortTest, ExchangesQueuedFromOtherThreadsComeBetweenTheWorkersOwn)
{
    // Two threads queue reads of their own registers, a different count each
    // time, while the worker reads its own and makes the queued ones before
    // each of its exchanges.
    std::atomic<int> queuedWrong = 0;
    std::atomic<int> answered = 0;
    const auto queuer = [&](int first) {
        for (int i = 0; i < 40; ++i) {
            const int count = 1 + i % 7;
            const DeviceCommand read = BuildReadRegister(protocol, Station, first, count);
            port.QueueExchange(read.Bytes(), read.ReplyLength(),
                [&, read, first, count](const SimulationPort::Reply& reply) {
                    queuedWrong += Carries(read, reply, first, count) ? 0 : 1;
                    ++answered;
                });
        }
    };
    std::atomic<bool> queuersDone = false;
    int ownWrong = 0;
    int ownReads = 0;
    std::thread worker([&] {
        while (!queuersDone || port.ExchangesQueued()) {
            port.RunQueuedExchanges();
            const int count = 1 + ownReads % 7;
            const DeviceCommand read = BuildReadRegister(protocol, Station, 150, count);
            ownWrong += Carries(read, port.Exchange(read.Bytes(), read.ReplyLength()), 150, count) ? 0 : 1;
            ++ownReads;
        }
    });
    std::thread a(queuer, 10);
    queuer(100);
    a.join();
    queuersDone = true;
    worker.join();

    EXPECT_EQ(answered, 80);
    EXPECT_EQ(queuedWrong, 0);
    EXPECT_EQ(ownWrong, 0);
    EXPECT_EQ(slave.RequestCount(), 80 + ownReads);
}

// An exchange whose reply comes after its time-out and after the line's
// wait that follows it (the slave answers in order: the next request waits
// behind it, and its answer comes a moment after the late one). The next
// exchange, made as the worker makes it, takes its own answer only,
// whatever the late one is: longer than its own, a refusal, or the echo of
// a write to the same register with another value. No answer has yet shown
// how soon the device answers.
TEST_F(SimulationPortTest, AnExchangeTakesItsOwnAnswerBehindALateOne)
{
    const int late = CSerial::kLateReplyWindowMs + port.Serial().ReplyTimeoutMs(8, 8) + 500;
    // Every other reply on the line is the one right behind a late one.
    slave.SetReplySchedule([](int n) { return n % 2 == 1 ? ReplyFault{ReplyFault::Delay, 20} : ReplyFault{}; });
    struct Case {
        const char* what;
        DeviceCommand late;
        int lateFunction, lateAddress;
        DeviceCommand next;
    };
    const Case cases[] = {
        {"a coil's echo before a read", BuildWriteSingleBit(protocol, Station, 5, true), 5, 5,
            BuildReadRegister(protocol, Station, 20, 1)},
        {"a refused read before a read", BuildReadRegister(protocol, Station, ModbusSlave::TableSize + 5, 1), 3,
            ModbusSlave::TableSize + 5, BuildReadRegister(protocol, Station, 20, 1)},
        {"another value's echo before a write", BuildWriteRegister(protocol, Station, 30, {0x11, 0x11}, 0), 6,
            30, BuildWriteRegister(protocol, Station, 30, {0x22, 0x22}, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slave.ReplyLateTo(c.lateFunction, c.lateAddress, late);
        EXPECT_EQ(port.Exchange(c.late.Bytes(), c.late.ReplyLength()).error, kSerialNoReply);
        const std::optional<SimulationPort::Reply> reply = port.ExchangeUnlessStopped(c.next.Bytes(),
            c.next.ReplyLength());
        ASSERT_TRUE(reply);
        EXPECT_EQ(VerdictOn(protocol, c.next, *reply), ReplyVerdict::Answer);
        if (c.next.bytes[1] == 3)
            EXPECT_TRUE(Carries(c.next, *reply, 20, 1));
    }
    // The register holds what the later write wrote.
    EXPECT_EQ(slave.Register(30), 0x2222);
}

TEST_F(SimulationPortTest, AGarbledOrMisaddressedReplyIsItsReadsDataErrorAtOnce)
{
    // Every other reply comes this late, in order, so that the device's
    // usual answering time is long: a read that waited for an answer behind
    // the spoilt bytes would wait about twice as long again.
    constexpr int SlowMs = 200;
    const ReplyFault::Kind faults[] = {ReplyFault::Garble, ReplyFault::OtherStation};
    for (const ReplyFault::Kind fault : faults) {
        SCOPED_TRACE(fault == ReplyFault::Garble ? "garbled" : "another station's");
        slave.SetReplySchedule([fault](int n) {
            return n == 4 ? ReplyFault{fault} : ReplyFault{ReplyFault::Delay, SlowMs, true};
        });
        for (int n = 0; n < 7; ++n) {
            const DeviceCommand read = BuildReadRegister(protocol, Station, 20 + n, 1);
            const auto start = std::chrono::steady_clock::now();
            const SimulationPort::Reply reply = port.Exchange(read.Bytes(), read.ReplyLength());
            const auto took = std::chrono::steady_clock::now() - start;
            if (n != 4) {
                EXPECT_TRUE(Carries(read, reply, 20 + n, 1)) << "read " << n;
                continue;
            }
            EXPECT_EQ(reply.error, kSerialOk);
            EXPECT_EQ(VerdictOn(protocol, read, reply), ReplyVerdict::NotItsAnswer);
            EXPECT_LT(took, std::chrono::milliseconds(SlowMs));
        }
    }
}

TEST_F(SimulationPortTest, AnAnswerRightBehindALateOneIsNotTakenByItsTimeWhileTrackIsLost)
{
    // The device is slow (so that its usual time is long), a copy that
    // comes too late to be told for one loses track of the requests owed,
    // and later, as a read goes out and within its usual time, a request
    // owed's late answer comes with another too-late copy right behind it:
    // a copy of another register's answer that fits the read.
    constexpr int SlowMs = 400;
    const int timeout = port.Serial().ReplyTimeoutMs(8, 9);
    const DeviceCommand own = BuildReadRegister(protocol, Station, 20, 1);
    const DeviceCommand lostTrack = BuildReadRegister(protocol, Station, 25, 1);
    const DeviceCommand owed = BuildReadRegister(protocol, Station, 40, 2);
    const DeviceCommand copied = BuildReadRegister(protocol, Station, 30, 1);
    // Both copies come more than a second after their originals, too late
    // to be told for copies. Milliseconds after the lost-track read's
    // answer: its copy, the owed read, the copied read, then the read, 150 ms
    // before the owed read's answer and 250 ms before the copy; the read's
    // own answer comes 400 ms after it.
    const int copyAfter = 1100;
    const int owedAt = copyAfter + 200;
    const int copiedAt = owedAt + timeout + CSerial::kLateReplyWindowMs;
    const int readAt = copiedAt + copyAfter - 250;
    const int owedLate = readAt + 150 - owedAt;
    slave.SetReplySchedule([&](int n) {
        switch (n) {
        case 3:
            return ReplyFault{ReplyFault::Double, copyAfter};
        case 4:
            return ReplyFault{ReplyFault::Delay, owedLate, false};
        case 5:
            return ReplyFault{ReplyFault::Double, copyAfter};
        default:
            return ReplyFault{ReplyFault::Delay, SlowMs, true};
        }
    });
    ASSERT_NO_FATAL_FAILURE(LearnAnswerTime(own, 20));
    ASSERT_TRUE(Carries(lostTrack, port.Exchange(lostTrack.Bytes(), lostTrack.ReplyLength()), 25, 1));
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(ExchangeAt(start, owedAt, owed).error, kSerialNoReply);
    const std::optional<SimulationPort::Reply> copiedReply = port.ExchangeUnlessStopped(copied.Bytes(),
        copied.ReplyLength());
    ASSERT_TRUE(copiedReply);
    ASSERT_TRUE(Carries(copied, *copiedReply, 30, 1));

    const SimulationPort::Reply reply = ExchangeAt(start, readAt, own);
    EXPECT_TRUE(Carries(own, reply, 20, 1) || VerdictOn(protocol, own, reply) != ReplyVerdict::Answer)
        << "the read took another register's answer";
}

// A device that answers in order but late, each reply on its own: a read
// is sent again just before its first copy's answer comes, so that the
// answer comes within the device's usual time for the copy sent now. The
// copy still owed is the one sent now, behind a read of another register
// sent between the two: when their late answers come one behind the other
// as a third read goes out, the first is passed over as the resent read's,
// the second as the other register's, and the third read takes its own.
TEST_F(SimulationPortTest, AResentReadIsOwedBehindTheReadsSentSinceItsFirstCopy)
{
    // The device is slow, so that its usual time is long and the answers'
    // times are told apart on a loaded machine.
    constexpr int SlowMs = 200;
    const int timeout = port.Serial().ReplyTimeoutMs(8, 7);
    const DeviceCommand learn = BuildReadRegister(protocol, Station, 20, 1);
    const DeviceCommand resent = BuildReadRegister(protocol, Station, 50, 1);
    const DeviceCommand between = BuildReadRegister(protocol, Station, 10, 1);
    const DeviceCommand third = BuildReadRegister(protocol, Station, 30, 1);
    // When each request goes out, in milliseconds from the first copy of
    // the resent read (after an exchange without an answer the line settles
    // first), and how late the device answers it.
    const int settle = CSerial::kLateReplyWindowMs;
    const int resentFirstAt = 0;
    const int betweenFirstAt = timeout + settle + 50;
    const int resentAgainAt = 2 * timeout + 2 * settle + 100;
    const int betweenAgainAt = resentAgainAt + 700;
    const int thirdAt = betweenAgainAt + 700;
    const int late[] = {
        resentAgainAt + 100 - resentFirstAt, // the first copy's answer, as the copy goes out again
        betweenAgainAt + 100 - betweenFirstAt,
        thirdAt + 50 - resentAgainAt,        // the second copies' answers, as the third read goes out
        thirdAt + 60 - betweenAgainAt,
    };
    slave.SetReplySchedule([&late](int n) {
        const int lateOne = n - 3;
        return ReplyFault{ReplyFault::Delay, lateOne >= 0 && lateOne < 4 ? late[lateOne] : SlowMs, true};
    });
    ASSERT_NO_FATAL_FAILURE(LearnAnswerTime(learn, 20));

    const Clock::time_point start = Clock::now();
    ASSERT_EQ(ExchangeAt(start, resentFirstAt, resent).error, kSerialNoReply);
    ASSERT_EQ(ExchangeAt(start, betweenFirstAt, between).error, kSerialNoReply);
    EXPECT_TRUE(Carries(resent, ExchangeAt(start, resentAgainAt, resent), 50, 1));
    // The other register's second answer differs from its first, so that it
    // is no look-alike of an answer taken lately.
    const std::uint16_t betweenValue = slave.Register(10);
    slave.SetRegister(10, 0x4321);
    const SimulationPort::Reply betweenReply = ExchangeAt(start, betweenAgainAt, between);
    EXPECT_EQ(ReplyWord(ReplyTo(protocol, between, betweenReply), between.dataPosition).value_or(-1), betweenValue);

    const SimulationPort::Reply reply = ExchangeAt(start, thirdAt, third);
    EXPECT_TRUE(Carries(third, reply, 30, 1))
        << "the third read took " << ReplyWord(ReplyTo(protocol, third, reply), third.dataPosition).value_or(-1);
}

// A read sent again gets its first copy's answer later than the device's
// usual time, its own still to come: the copy's answer is the same read's
// value, taken without waiting behind it, and the read's own answer, when
// it comes, is passed over for the next read.
TEST_F(SimulationPortTest, AResentReadTakesItsFirstCopysLateAnswerAtOnce)
{
    // A slow device, so that its usual time is long: the read would wait as
    // long again behind the copy's answer.
    constexpr int SlowMs = 200;
    const int timeout = port.Serial().ReplyTimeoutMs(8, 7);
    const DeviceCommand resent = BuildReadRegister(protocol, Station, 50, 1);
    const DeviceCommand next = BuildReadRegister(protocol, Station, 30, 1);
    const int resentAgainAt = timeout + CSerial::kLateReplyWindowMs + 50;
    const int copyAfter = 600; // after the read went out again
    const int ownAfter = 1500;
    const int nextAt = resentAgainAt + ownAfter - 100;
    slave.SetReplySchedule([&](int n) {
        const int late = n == 3 ? resentAgainAt + copyAfter : n == 4 ? ownAfter : SlowMs;
        return ReplyFault{ReplyFault::Delay, late, true};
    });
    ASSERT_NO_FATAL_FAILURE(LearnAnswerTime(next, 30));

    const Clock::time_point start = Clock::now();
    ASSERT_EQ(port.Exchange(resent.Bytes(), resent.ReplyLength()).error, kSerialNoReply);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(resentAgainAt));
    const Clock::time_point sent = Clock::now();
    EXPECT_TRUE(Carries(resent, port.Exchange(resent.Bytes(), resent.ReplyLength()), 50, 1));
    EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(copyAfter + SlowMs));

    EXPECT_TRUE(Carries(next, ExchangeAt(start, nextAt, next), 30, 1));
}

// A read's answer comes so late that it may as well be a dropped request's,
// so nobody can tell whose it is; the line doubles it, and the copy comes
// as the dropped read goes out again: it is a look-alike, never that read's
// value.
TEST_F(SimulationPortTest, ACopyOfAnAnswerNobodyCouldTellIsNoReadsValue)
{
    constexpr int SlowMs = 200;
    const DeviceCommand dropped = BuildReadRegister(protocol, Station, 50, 1);
    const DeviceCommand slow = BuildReadRegister(protocol, Station, 10, 1);
    const DeviceCommand between = BuildReadRegister(protocol, Station, 30, 1);
    // Milliseconds from the slow read: its answer, the read between (which
    // clears the slow read's debt), the dropped read again, and the copy
    // of the slow read's answer as that one goes out.
    const int slowAnswerAfter = 600;
    const int betweenAt = 1100;
    const int droppedAgainAt = 1800;
    const int copyAfter = droppedAgainAt + 50 - slowAnswerAfter;
    slave.SetReplySchedule([&](int n) {
        switch (n) {
        case 3:
            return ReplyFault{ReplyFault::Drop};
        case 4:
            return ReplyFault{ReplyFault::Double, copyAfter};
        default:
            return ReplyFault{ReplyFault::Delay, SlowMs, true};
        }
    });
    ASSERT_NO_FATAL_FAILURE(LearnAnswerTime(between, 30));
    ASSERT_EQ(port.Exchange(dropped.Bytes(), dropped.ReplyLength()).error, kSerialNoReply);
    std::this_thread::sleep_for(std::chrono::milliseconds(CSerial::kLateReplyWindowMs));

    slave.ReplyLateTo(3, 10, slowAnswerAfter);
    const Clock::time_point start = Clock::now();
    EXPECT_NE(VerdictOn(protocol, slow, ExchangeAt(start, 0, slow)), ReplyVerdict::Answer)
        << "the slow answer may as well be the dropped read's";
    EXPECT_TRUE(Carries(between, ExchangeAt(start, betweenAt, between), 30, 1));
    const SimulationPort::Reply reply = ExchangeAt(start, droppedAgainAt, dropped);
    EXPECT_TRUE(Carries(dropped, reply, 50, 1))
        << "the read took " << ReplyWord(ReplyTo(protocol, dropped, reply), dropped.dataPosition).value_or(-1);
}

TEST_F(SimulationPortTest, ReplyLongerThanTheBufferIsNotAskedFor)
{
    const DeviceCommand read = BuildReadRegister(protocol, Station, 0, 1);
    EXPECT_EQ(port.Exchange(read.Bytes(), SimulationPort::kBufferSize + 1).error, kSerialBadArgument);
    EXPECT_EQ(slave.RequestCount(), 0);
    EXPECT_EQ(port.Exchange(read.Bytes(), read.ReplyLength()).error, kSerialOk);
    EXPECT_EQ(slave.RequestCount(), 1);
}

} // namespace
