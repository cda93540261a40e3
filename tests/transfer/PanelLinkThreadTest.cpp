// Exchanges with a panel emulated on a pseudo-terminal.

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "emulator/ComPortOverride.h"
#include "emulator/PanelEmulator.h"
#include "support/RecordingUserInterface.h"
#include "transfer/ComPortNames.h"
#include "transfer/ComPortNumber.h"
#include "transfer/FirmwareVersionCommand.h"
#include "transfer/PanelExchanges.h"
#include "transfer/PanelFrames.h"
#include "transfer/PanelSerial.h"
#include "transfer/PortOpenReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Fault = PanelEmulator::Fault;
using Clock = std::chrono::steady_clock;

// Elapsed whole milliseconds since `start`, truncated by `duration_cast`. It uses the steady
// clock, so a change of the wall clock cannot move the timing checks.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Each test gets its own emulator and a port opened on the emulator's pseudo-terminal. The tests
// read `ui.messages` after calls that are never given `ui`, so this member is where they look for
// what was shown.
class PanelLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `ASSERT` in `SetUp` ends the test before its body if the emulator does not start, and
        // the port is opened only once the device path exists.
        ASSERT_TRUE(panel.Start());
        // The open-failure table below varies the fourth argument as parity. Every other argument
        // here is the same as in most `InitComm` calls of these tests.
        ASSERT_TRUE(port.InitComm(QString::fromStdString(panel.DevicePath()), 19200, 8, 0, 1.0f, 2048, 2048));
    }

    // `N` comes from the array, so the whole frame is always sent. The reply buffer's current size
    // is the most the port may take, so callers size `reply` to the expected reply length first.
    template <std::size_t N>
    ErrType Exchange(const std::array<std::uint8_t, N>& frame, std::vector<std::uint8_t>& reply)
    {
        return port.CommandSend(frame.data(), static_cast<int>(N), reply.data(), static_cast<int>(reply.size()));
    }

    // Members are destroyed in reverse order, so `ui` and then `port` go before `panel`: the port
    // closes while the emulated terminal still exists.
    PanelEmulator panel;
    CPanelSerial port;
    RecordingUserInterface ui;
};

TEST_F(PanelLinkTest, FirmwareVersionIsShownInTenths)
{
    // Code 0x23 is expected as V2.3.
    panel.SetFirmwareVersion(0x23);
    EXPECT_EQ(Utf8FromGbk(QueryFirmwareVersion(port)), "下位机版本:  V2.3");
    EXPECT_TRUE(ui.messages.empty());

    // These rows fix the conversion for a code that reads like two decimal digits and for codes
    // with a nibble above 9.
    const std::pair<std::uint8_t, double> numbers[] = {{0x23, 2.3}, {0x1B, 0.1}, {0xA0, 0.0}, {0x99, 9.9}};
    for (const auto& [code, version] : numbers)
        EXPECT_DOUBLE_EQ(FirmwareVersionNumber(code), version) << int(code);
}

TEST_F(PanelLinkTest, VersionGoesIntoAReplacedTextWithoutFormattingIt)
{
    // The replacement text holds printf directives that take arguments or write through a pointer.
    OverrideStrings({{IdsFirmwareVersionFormat, "%s%s%n V%.1f"}}); // as a resource file may hold it
    panel.SetFirmwareVersion(0x23);
    const std::string version = QueryFirmwareVersion(port);
    // The default strings come back before the check runs, so a failed expectation cannot leave
    // the override in place.
    OverrideStrings({});
    // Only `%.1f` was filled. `%s` and `%n` come through as literal characters.
    EXPECT_EQ(version, "%s%s%n V2.3");
}

TEST_F(PanelLinkTest, FailedVersionQueryShowsCommunicationErrorAndGivesNoText)
{
    // A wrong code, a corrupt reply and a reply cut short are all failures;
    // a corrupt version byte must not be shown as the panel's version.
    for (Fault fault : {Fault::WrongCode, Fault::BadCrc, Fault::ShortReply, Fault::NoReply}) {
        // Cleared on each pass so that every fault is checked for exactly one message of its own.
        ui.messages.clear();
        // Without a count a fault applies to one frame, so the next query after the loop meets a
        // healthy panel.
        panel.InjectFault(kFunctionVersion, fault);
        EXPECT_EQ(QueryFirmwareVersion(port), "") << int(fault);
        EXPECT_EQ(ui.MessageIds(), std::vector<int>{61213}) << int(fault);
    }
    ui.messages.clear();
    // Every queued fault is used up by now.
    EXPECT_FALSE(QueryFirmwareVersion(port).empty()); // the panel answers again
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelLinkTest, EndTransferSucceedingAtTheThirdTryShowsNothing)
{
    // Two single faults queue up: the first try gets no reply and the second a wrong code, so only
    // the third succeeds, which is why three end frames are counted.
    panel.InjectFault(kFunctionEnd, Fault::NoReply);
    panel.InjectFault(kFunctionEnd, Fault::WrongCode);
    EXPECT_TRUE(EndTransfer(port));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(panel.FrameCount(kFunctionEnd), 3);
    // Failed tries must not close the port.
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(PanelLinkTest, EndTransferFailingThreeTimesShowsOneMessage)
{
    // A count of 3 spoils all three tries. The failure is reported once, not once per try.
    panel.InjectFault(kFunctionEnd, Fault::WrongCode, 3);
    EXPECT_FALSE(EndTransfer(port));
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61214});
    EXPECT_EQ(panel.FrameCount(kFunctionEnd), 3);
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(PanelLinkTest, MissingReplyEndsWithinTheTimeOut)
{
    panel.InjectFault(kFunctionVersion, Fault::NoReply);
    std::vector<std::uint8_t> reply(kVersionReplyLength);
    // The wait is derived from the frame and reply lengths.
    const int timeoutMs = port.ReplyTimeoutMs(kVersionFrame.size(), kVersionReplyLength);
    const auto start = Clock::now();
    EXPECT_EQ(Exchange(kVersionFrame, reply), kSerialNoReply);
    // The lower bound allows 10 ms of clock granularity. The upper bound leaves 300 ms for
    // scheduling.
    EXPECT_GE(MsSince(start), timeoutMs - 10);
    EXPECT_LT(MsSince(start), timeoutMs + 300);
    EXPECT_EQ(port.ReceivedCount(), 0);
}

TEST_F(PanelLinkTest, SlowReplyWithinTheTimeOutIsTaken)
{
    // A delay of half the latency constant stays within the reply wait.
    panel.InjectFault(kFunctionVersion, Fault::SlowReply, 1, CSerial::kReplyLatencyMs / 2);
    EXPECT_EQ(Utf8FromGbk(QueryFirmwareVersion(port)), "下位机版本:  V2.3");
}

TEST_F(PanelLinkTest, LateReplyOfAnEarlierExchangeIsNeverTakenForTheNext)
{
    const int timeoutMs = port.ReplyTimeoutMs(kVersionFrame.size(), kVersionReplyLength);
    // 100 ms past the wait, the reply comes only after the query has given up.
    panel.InjectFault(kFunctionVersion, Fault::SlowReply, 1, timeoutMs + 100);
    EXPECT_EQ(QueryFirmwareVersion(port), "");
    const auto start = Clock::now(); // wait for the late version reply
    // This polls for up to 2 s until the late bytes arrive.
    while (port.PendingInput() == 0 && MsSince(start) < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The stale bytes must really be waiting, or the end-transfer check below would prove nothing.
    ASSERT_GT(port.PendingInput(), 0);

    ui.messages.clear();
    EXPECT_TRUE(EndTransfer(port));
    // A count of 1 means the first try took the end reply and not the stale version bytes waiting
    // before it.
    EXPECT_EQ(panel.FrameCount(kFunctionEnd), 1); // first try: not the version reply
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PanelLinkTest, LateReplyComingDuringTheNextExchangeIsNotTakenForItsReply)
{
    // Each late reply comes 200 ms after its exchange gave up, while the next
    // request would be waiting for its own reply.
    panel.LoadArea(kFirstHeaderBlock, std::vector<std::uint8_t>(kBlockSize, 0xA0));
    // A different fill lets `reply[3]` show which block answered.
    panel.LoadArea(kFirstHeaderBlock + 4, std::vector<std::uint8_t>(kBlockSize, 0xA4));
    // `5` goes in the frame-size position, as `kVersionFrame.size()` does elsewhere.
    const int blockTimeoutMs = port.ReplyTimeoutMs(5, kBlockReadReplyLength);
    // Only the first block read is delayed. Its reply lands 200 ms into the second request's wait.
    panel.InjectFault(kFunctionBlockRead, Fault::SlowReply, 1, blockTimeoutMs + 200);
    std::vector<std::uint8_t> reply(kBlockReadReplyLength);
    EXPECT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock), reply), kSerialNoReply);
    ASSERT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock + 4), reply), kSerialOk);
    EXPECT_TRUE(DataReplyIsValid(reply.data(), port.ReceivedCount(), kFunctionBlockRead));
    // `reply[2]` echoes the block number, and `reply[3]` is the first data byte.
    EXPECT_EQ(reply[2], kFirstHeaderBlock + 4);
    EXPECT_EQ(reply[3], 0xA4);

    const int versionTimeoutMs = port.ReplyTimeoutMs(kVersionFrame.size(), kVersionReplyLength);
    panel.InjectFault(kFunctionVersion, Fault::SlowReply, 1, versionTimeoutMs + 200);
    EXPECT_EQ(QueryFirmwareVersion(port), "");
    // A new version code tells the second query's own answer apart from the late 0x23 reply.
    panel.SetFirmwareVersion(0x12);
    EXPECT_EQ(Utf8FromGbk(QueryFirmwareVersion(port)), "下位机版本:  V1.2");
}

TEST_F(PanelLinkTest, ExchangeAfterAFailureWaitsOnlyForTheLineToFallQuiet)
{
    panel.InjectFault(kFunctionVersion, Fault::NoReply);
    std::vector<std::uint8_t> reply(kVersionReplyLength);
    EXPECT_EQ(Exchange(kVersionFrame, reply), kSerialNoReply);
    auto start = Clock::now();
    EXPECT_EQ(Exchange(kVersionFrame, reply), kSerialOk);
    // After a failure the next exchange first waits out the late-reply window. The bounds allow 50
    // ms early and 500 ms late.
    EXPECT_GE(MsSince(start), CSerial::kLateReplyWindowMs - 50);
    EXPECT_LT(MsSince(start), CSerial::kLateReplyWindowMs + 500);

    // After a success the next exchange starts at once.
    start = Clock::now();
    EXPECT_EQ(Exchange(kVersionFrame, reply), kSerialOk);
    // No such wait follows a success, so 300 ms is ample.
    EXPECT_LT(MsSince(start), 300);
}

TEST_F(PanelLinkTest, ShortRepliesCountForThePanelPortOnly)
{
    std::vector<std::uint8_t> reply(kEndReplyLength);
    panel.InjectFault(kFunctionEnd, Fault::ShortReply);
    // For `CPanelSerial` a two-byte end reply counts as success, with `ReceivedCount` holding the
    // two bytes taken.
    EXPECT_EQ(Exchange(kEndFrame, reply), kSerialOk);
    EXPECT_EQ(port.ReceivedCount(), 2);
    EXPECT_EQ(reply[1], kFunctionEnd);

    // The copy is a plain `CSerial` built from the panel port.
    CSerial plain(port); // a copy shares the open port
    panel.InjectFault(kFunctionEnd, Fault::ShortReply);
    // The same short reply is `kSerialShortReply` for the plain class.
    EXPECT_EQ(plain.CommandSend(kEndFrame.data(), 4, reply.data(), 4), kSerialShortReply);
    EXPECT_EQ(plain.ReceivedCount(), 2);
    // `reply[2]` was not part of the short reply, so its zero shows the buffer was cleared rather
    // than left from before.
    EXPECT_EQ(reply[2], 0); // the reply buffer is cleared before each exchange
}

TEST_F(PanelLinkTest, WrittenBlocksAreStoredAndReadBack)
{
    std::vector<std::uint8_t> reply(kBlockReadReplyLength);
    // The reply vector is sized for a block-read reply, the longest used here, so it can take
    // every reply in this test.
    EXPECT_EQ(Exchange(kBeginFrame, reply), kSerialOk);
    EXPECT_EQ(reply[1], kFunctionBegin);
    EXPECT_TRUE(panel.InWrite());

    std::array<std::uint8_t, kBlockSize> data{};
    // Bytes 7, 8, 9 and so on are all distinct, so a shifted or misplaced byte shows up in the
    // comparison.
    std::iota(data.begin(), data.end(), 7);
    std::array<std::uint8_t, kBlockFrameLength> frame{};
    // The three blocks are two consecutive main blocks and the first header block.
    for (std::uint8_t block : {kFirstMainBlock, static_cast<std::uint8_t>(kFirstMainBlock + 1), kFirstHeaderBlock}) {
        BuildPageFrame(data.data(), frame.data(), block);
        // Only `kBlockWriteReplyLength` bytes are offered, less than the vector holds.
        ASSERT_EQ(port.CommandSend(frame.data(), frame.size(), reply.data(), kBlockWriteReplyLength), kSerialOk);
        EXPECT_EQ(reply[1], kFunctionBlockWrite);
        EXPECT_EQ(reply[2], block);
    }
    EXPECT_TRUE(EndTransfer(port));
    EXPECT_FALSE(panel.InWrite());
    // The two main blocks are stored back to back as one area of two block sizes.
    EXPECT_EQ(panel.StoredArea(kFirstMainBlock).size(), 2 * kBlockSize);
    EXPECT_EQ(panel.StoredBlock(kFirstHeaderBlock), data);

    EXPECT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock), reply), kSerialOk);
    EXPECT_TRUE(DataReplyIsValid(reply.data(), port.ReceivedCount(), kFunctionBlockRead));
    // The data starts at offset 3, after the function code at [1] and the block number at [2].
    EXPECT_TRUE(std::equal(data.begin(), data.end(), reply.begin() + 3));
}

TEST_F(PanelLinkTest, FaultsQueueSoThatALaterFrameFails)
{
    // Two `None` entries fill the queue ahead of `WrongCode`, so the third block read is the one
    // spoiled. The queue uses up one entry per frame.
    panel.InjectFault(kFunctionBlockRead, Fault::None, 2);
    panel.InjectFault(kFunctionBlockRead, Fault::WrongCode);
    std::vector<std::uint8_t> reply(kBlockReadReplyLength);
    std::vector<std::uint8_t> codes;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock + i), reply), kSerialOk);
        codes.push_back(reply[1]);
    }
    // Only the third code differs. The fourth reply is normal again.
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x07, 0x07, 0x7F, 0x07}));
}

TEST_F(PanelLinkTest, BlockWriteOutsideAWriteIsRefused)
{
    std::array<std::uint8_t, kBlockSize> data{};
    std::array<std::uint8_t, kBlockFrameLength> frame{};
    // No begin frame is sent, so the emulator is not in a write.
    BuildPageFrame(data.data(), frame.data(), kFirstMainBlock);
    std::vector<std::uint8_t> reply(kBlockWriteReplyLength);
    EXPECT_EQ(Exchange(frame, reply), kSerialOk);
    EXPECT_NE(reply[1], kFunctionBlockWrite);
    // `StoredBlock` tests false because nothing was stored for that block.
    EXPECT_FALSE(panel.StoredBlock(kFirstMainBlock));
}

TEST_F(PanelLinkTest, LockedPanelReadsOnlyAfterTheRightPassword)
{
    // Only 10 bytes are loaded. The checks below look at the edge between them and the padding.
    panel.LoadArea(kFirstHeaderBlock, std::vector<std::uint8_t>(10, 0x5A));
    panel.SetLock(PanelEmulator::Lock::Password, 1234);
    std::vector<std::uint8_t> reply(kBlockReadReplyLength);

    EXPECT_EQ(Exchange(kLockQueryFrame, reply), kSerialOk);
    EXPECT_EQ(reply[1], kFunctionLockQuery);
    EXPECT_EQ(reply[2], kLockAsksPassword);
    EXPECT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock), reply), kSerialOk);
    // A block read is not answered normally while the panel asks for a password.
    EXPECT_NE(reply[1], kFunctionBlockRead);

    EXPECT_EQ(Exchange(BuildPasswordFrame(4321), reply), kSerialOk);
    // The wrong password is not answered with the begin code. The right one is, and it unlocks
    // reading.
    EXPECT_NE(reply[1], kFunctionBegin);
    EXPECT_EQ(Exchange(BuildPasswordFrame(1234), reply), kSerialOk);
    EXPECT_EQ(reply[1], kFunctionBegin);

    EXPECT_EQ(Exchange(BuildBlockReadFrame(kFirstHeaderBlock), reply), kSerialOk);
    EXPECT_TRUE(DataReplyIsValid(reply.data(), kBlockReadReplyLength, kFunctionBlockRead));
    // `reply[3 + 9]` is the last loaded byte, and `reply[3 + 10]` is the first padding byte.
    EXPECT_EQ(reply[3 + 9], 0x5A);
    EXPECT_EQ(reply[3 + 10], 0x00); // the loaded block is padded with zeros

    // Refuse changes only what the lock query reports here.
    panel.SetLock(PanelEmulator::Lock::Refuse);
    EXPECT_EQ(Exchange(kLockQueryFrame, reply), kSerialOk);
    EXPECT_EQ(reply[2], kLockRefusesRead);
}

TEST_F(PanelLinkTest, DamagedFramesGetNoReply)
{
    auto frame = BuildBlockReadFrame(kFirstMainBlock);
    // Flipping the low bit of byte 4 damages the frame.
    frame[4] ^= 1;
    std::vector<std::uint8_t> reply(kBlockReadReplyLength);
    EXPECT_EQ(Exchange(frame, reply), kSerialNoReply);
    // The emulator still records the frame, so it did arrive. The silence is the panel's answer to
    // the damage.
    EXPECT_EQ(panel.ReceivedFrames().back(), std::vector<std::uint8_t>(frame.begin(), frame.end()));
}

TEST_F(PanelLinkTest, PortWorksFromAnotherThreadAndThroughItsComName)
{
    // The port opened by `SetUp` is closed so that it can be reopened by name.
    port.Close();
    ComPortOverride com12(12, panel.DevicePath());
    // `PanelPortName(12)` resolves to the emulator's device through the override made just above.
    ASSERT_TRUE(port.InitComm(PanelPortName(12), 19200, 8, 0, 1.0f, 2048, 2048));
    std::string version;
    std::thread worker([&] { version = QueryFirmwareVersion(port); });
    // The join comes before `version` is read, so there is no race on it.
    worker.join();
    EXPECT_EQ(Utf8FromGbk(version), "下位机版本:  V2.3");
}

TEST_F(PanelLinkTest, ClosedPortFailsEveryExchange)
{
    CPanelSerial copy(port);
    // Closing the copy is what closes `port`.
    copy.Close(); // closes the port for every copy
    EXPECT_FALSE(port.IsOpen());
    std::vector<std::uint8_t> reply(kEndReplyLength);
    EXPECT_EQ(Exchange(kEndFrame, reply), kSerialNotOpen);
    EXPECT_FALSE(EndTransfer(port));
    // The failed end transfer still shows exactly one message.
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61214});
}

// The message names the device (or the port name that maps to none) and
// why it did not open, after the common text.
TEST(PortOpenTest, FailuresNameTheDeviceAndWhy)
{
    PanelEmulator panel;
    ASSERT_TRUE(panel.Start());
    const QString terminal = QString::fromStdString(panel.DevicePath());
    // A second open holder keeps the terminal busy for the in-use row.
    CPanelSerial holder; // another program holding the terminal
    ASSERT_TRUE(holder.InitComm(terminal, 19200, 8, 0, 1.0f, 2048, 2048));
    struct Row {
        const char* why;
        QString portName;
        int parity;
        PortOpenError error;
        QString detail;
    };
    const Row rows[] = {
        {"no such device", "/dev/vx50-no-such-port", 0, PortOpenError::NotFound, "找不到设备 /dev/vx50-no-such-port。"},
        {"a COM number without a device", PanelPortName(32), 0, PortOpenError::NotFound,
            "\\\\.\\COM32 没有对应的串口设备。"},
        {"in use", terminal, 0, PortOpenError::Busy, terminal + " 正被其他程序使用。"},
        {"line settings refused", "/dev/null", 3, PortOpenError::Unsupported, "/dev/null 不支持所设的通信参数。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // A fresh recorder and port for each row keep the one-message check to this row alone.
        RecordingUserInterface ui;
        CPanelSerial port;
        EXPECT_FALSE(port.InitComm(row.portName, 19200, 8, row.parity, 1.0f, 2048, 2048));
        EXPECT_EQ(port.LastOpenError(), row.error);
        EXPECT_FALSE(port.IsOpen());
        // The report is built from the port's last open error.
        ReportPortOpenFailure(port);
        ASSERT_EQ(ui.messages.size(), 1u);
        // Every text is the common first line followed by the row's detail.
        EXPECT_EQ(Utf8FromGbk(ui.messages[0].gbkText), ("通信口打开失败!\n" + row.detail).toStdString());
    }
}

TEST(PortOpenTest, UnsupportedLineSettingsAreRefused)
{
    PanelEmulator panel;
    ASSERT_TRUE(panel.Start());
    CPanelSerial port;
    // Parity value 3 is refused, and so are 3.0 stop bits on the next call.
    EXPECT_FALSE(port.InitComm(QString::fromStdString(panel.DevicePath()), 19200, 8, 3, 1.0f, 2048, 2048));
    EXPECT_EQ(port.LastOpenError(), PortOpenError::Unsupported);
    EXPECT_FALSE(port.InitComm(QString::fromStdString(panel.DevicePath()), 19200, 8, 0, 3.0f, 2048, 2048));
    // This call passes one more argument than the others, and 9600, 7, 2 and 2.0 are accepted.
    EXPECT_TRUE(port.InitComm(QString::fromStdString(panel.DevicePath()), 9600, 7, 2, 2.0f, 1000, 2048, 2048));
}

// A write goes out at once when the line takes it. A line that does not take
// it all (nobody reads at the far end) ends the write at its time-out with
// the bytes that went out; once the far end reads, the whole of it goes.
TEST(PortWriteTest, AWriteTheLineCannotTakeWholeEndsAtItsTimeOut)
{
    // The pseudo-terminal master is the far end. Granting and unlocking it lets its slave, named
    // by `ptsname`, be opened.
    const int farEnd = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(farEnd, 0);
    ASSERT_EQ(::grantpt(farEnd), 0);
    ASSERT_EQ(::unlockpt(farEnd), 0);
    CSerial port;
    ASSERT_TRUE(port.InitComm(QString::fromLocal8Bit(::ptsname(farEnd)), 19200, 8, 0, 1.0f, 2048, 2048));
    // 1 MiB is more than the line takes unread, which `moved < size` then confirms.
    const std::vector<std::uint8_t> bytes(1 << 20, 0x55);
    const int size = static_cast<int>(bytes.size());

    const Clock::time_point start = Clock::now();
    // The write may last at most 200 ms.
    const int moved = port.Write(bytes.data(), size, 200);
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, size);
    // 190 ms allows 10 ms of clock slack below the 200 ms time-out.
    EXPECT_GE(MsSince(start), 190);
    EXPECT_LT(MsSince(start), 2000);

    // `drained` counts every byte read at the master.
    long long drained = 0;
    std::thread reader([&] {
        std::vector<std::uint8_t> sink(1 << 16);
        const Clock::time_point begun = Clock::now();
        // The reader expects the first write's partial bytes plus the whole second write, and it
        // gives up after 10 s.
        while (drained < moved + size && MsSince(begun) < 10000) {
            // The 100 ms poll lets the loop check its deadline even while the line is quiet.
            pollfd entry{farEnd, POLLIN, 0};
            if (::poll(&entry, 1, 100) > 0)
                drained += std::max<ssize_t>(::read(farEnd, sink.data(), sink.size()), 0);
        }
    });
    // The write succeeds whole once the reader drains the line.
    EXPECT_EQ(port.Write(bytes.data(), size, 10000), size);
    reader.join();
    EXPECT_EQ(drained, moved + size);
    // The port closes before its master end.
    port.Close();
    ::close(farEnd);
}

} // namespace

namespace {

TEST(FirmwareVersionCommandTest, OpensTheProgramsComPortAndAsksThePanel)
{
    RecordingUserInterface ui;
    PanelEmulator panel;
    ASSERT_TRUE(panel.Start());
    panel.SetFirmwareVersion(0x12);
    // COM4 resolves to the emulator's device.
    ComPortOverride com4(4, panel.DevicePath());
    // The command takes no port argument. It uses the number set here.
    SetComPortNumber(4);
    EXPECT_EQ(Utf8FromGbk(RunFirmwareVersionCommand()), "下位机版本:  V1.2");
    EXPECT_TRUE(ui.messages.empty());

    // One wrong-code reply makes the command give no text and one message.
    panel.InjectFault(kFunctionVersion, Fault::WrongCode);
    EXPECT_EQ(RunFirmwareVersionCommand(), "");
    EXPECT_EQ(ui.MessageIds(), std::vector<int>{61213});

    // COM5 resolves to a path with no device behind it.
    ComPortOverride com5(5, "/dev/vx50-no-such-port");
    SetComPortNumber(5);
    ui.messages.clear();
    EXPECT_EQ(RunFirmwareVersionCommand(), "");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(Utf8FromGbk(ui.messages[0].gbkText), "通信口打开失败!\n找不到设备 /dev/vx50-no-such-port。");
    // The number goes back to 1, since the command's port number outlives this test.
    SetComPortNumber(1);
}

} // namespace

namespace {

// Opens a device that this user may not open. As root (which may open
// anything) the attempt runs in a child process that has become "nobody".
TEST(PortOpenTest, PermissionFailureNamesTheGroupToJoin)
{
    QTemporaryDir folder;
    const QString device = folder.filePath("ttyLocked");
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file is left with no permission bits at all.
    ASSERT_TRUE(file.setPermissions({}));
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);

    // Each way of failing returns its own code from 1 to 4, and success returns 0, so the child's
    // exit status tells the parent which check failed.
    const auto attempt = [&device]() -> int {
        RecordingUserInterface ui;
        CPanelSerial port;
        if (port.InitComm(device, 19200, 8, 0, 1.0f, 2048, 2048))
            return 1;
        if (port.LastOpenError() != PortOpenError::PermissionDenied)
            return 2;
        ReportPortOpenFailure(port);
        // A message with id 0 carries its own text rather than naming a string.
        if (ui.messages.size() != 1 || ui.messages[0].stringId != 0)
            return 3;
        const std::string text = Utf8FromGbk(ui.messages[0].gbkText);
        // The checks look for the common prefix at position 0, the device path, and the owning
        // group quoted as "root".
        const bool namesEverything = text.rfind("通信口打开失败!", 0) == 0
            && text.find(device.toStdString()) != std::string::npos && text.find("\"root\"") != std::string::npos;
        return namesEverything ? 0 : 4;
    };
    // Only root can make a file that a switched-down child cannot open.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the device as another user";
    constexpr int kCannotBecomeNobody = 9;
    // The attempt runs in a child so that dropping privileges cannot affect the test process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is set first: once `setuid` has dropped root, `setgid` would no longer be
        // allowed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(kCannotBecomeNobody);
        ::_exit(attempt());
    }
    int status = 0;
    // The parent waits for this particular child, and a signal death fails the `WIFEXITED` check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A refused switch is a skip, not a failure of the open.
    if (WEXITSTATUS(status) == kCannotBecomeNobody)
        GTEST_SKIP() << "root here may not change its user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
