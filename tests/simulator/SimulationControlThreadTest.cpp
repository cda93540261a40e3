// The simulation against a libmodbus RTU slave on a pseudo-terminal, through
// the editor's own port class and the program folder's Modbus protocol
// library: start, passes on the worker, screen switching, link and data
// faults, alarms, keys' exchanges among the pass's, the stop and the failed
// starts.

#include "StringIds.h"
#include "base/GbkText.h"
#include "emulator/ComPortOverride.h"
#include "model/AlarmBlocks.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"
#include "model/elements/PanelKeys.h"
#include "modbusslave/ModbusSlave.h"
#include "simulator/CoilAction.h"
#include "simulator/SimulationControl.h"
#include "support/AlarmFixtures.h"
#include "support/QueuedSimulationHost.h"
#include "support/RecordingUserInterface.h"
#include "support/SimulationProject.h"
#include "transfer/ProtocolFunctionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Station = 1;
constexpr int ComPort = 7;

// The longest exchange: the line's quiet wait after a failed one, then the
// reply's time-out.
std::chrono::milliseconds LongestExchange()
{
    CPanelSerial line;
    return std::chrono::milliseconds(CSerial::kLateReplyWindowMs + line.ReplyTimeoutMs(8, 8));
}

class Simulation : public ::testing::Test {
protected:
    Simulation()
    {
        UseModbusSlave(doc, ComPort);
        ScreenRecord second;
        second.Number = 2;
        doc.Screens.push_back(second);
    }

    // Edits screen 1 and starts; the first pass runs then.
    void Start()
    {
        doc.SetWorkingElements(doc.FindScreenByNumber(doc.CurrentScreenNumber)->Elements);
        control.OnSimulate();
    }

    // Waits until the running pass of `simulation` has ended and runs what
    // it posted.
    void FinishPass(const SimulationControl& simulation)
    {
        const auto deadline = Clock::now() + 10s;
        while (simulation.PassRunning() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_FALSE(simulation.PassRunning()) << "the pass did not end";
        host.RunPosted();
    }
    void FinishPass() { FinishPass(control); }

    // One timer tick: it starts the next pass (or completes a stop).
    void NextPass()
    {
        control.OnTimer();
        FinishPass();
    }

    std::pair<std::shared_ptr<CRegisterElement>, std::shared_ptr<CRegisterElement>> StartWithTwoRegisters();

    void UseAlarms(const std::vector<AlarmSegment>& segments)
    {
        doc.AlarmSegments = segments;
        doc.AlarmBlocks = BuildAlarmBlocks(doc.AlarmSegments, doc.AddressTable);
    }

    // A function key on screen 1 that sets coil `coil` of `station` on.
    void BindCoilKey(int key, int coil, int station = Station)
    {
        auto element = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Coil", NumberedName("C", coil),
            station);
        element->SetKey(key);
        element->SetAction(CFuncKeyElement::SetCoil);
        element->SetCoilOperation(CoilOn);
    }

    // Waits until the slave has received `count` requests in all.
    void AwaitRequests(std::size_t count)
    {
        const auto deadline = Clock::now() + 10s;
        while (slave.Requests().size() < count && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(slave.Requests().size(), count);
    }

    // The requests received from the `first` on.
    std::vector<ModbusSlave::Request> RequestsFrom(std::size_t first)
    {
        const std::vector<ModbusSlave::Request> all = slave.Requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    // The command, and the tick after the running pass.
    void Stop()
    {
        control.OnSimulate();
        FinishPass();
        control.OnTimer();
        host.RunPosted();
        ASSERT_EQ(simulating, 0);
    }

    // Ticks the timer, running what the worker posts, until the stop asked
    // for at `asked` has completed or `limit` has passed since.
    void TickUntilStopped(Clock::time_point asked, std::chrono::milliseconds limit)
    {
        while (simulating == 1 && Clock::now() - asked < limit) {
            control.OnTimer();
            host.RunPosted();
            std::this_thread::sleep_for(5ms);
        }
    }

    ModbusSlave slave{Station};
    ComPortOverride port{ComPort, slave.ClientPath()};
    RecordingUserInterface ui;
    CVX50TextDoc doc;
    ProtocolFunctionTable protocol;
    QueuedSimulationHost host;
    int simulating = 0;
    SimulationControl control{doc, protocol, host, simulating};
};

TEST_F(Simulation, ValuesOfEveryKindReachTheElements)
{
    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    auto far = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R150");
    auto wide = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg32", "D400");
    wide->WordSize = 32;
    wide->Digits = 10;
    auto coilLamp = AddBound(doc, 0, std::make_shared<CLampElement>(), "Coil", "C3");
    auto bitLamp = AddBound(doc, 0, std::make_shared<CLampElement>(), "Bits", "B18");
    auto text = AddBound(doc, 0, std::make_shared<CTextElement>(1), "Reg", "R11");
    text->AddState("idle", "0");
    text->AddState("running", "7");
    auto bar = AddBound(doc, 0, std::make_shared<CGraphElement>(0), "Reg", "R12");
    slave.SetRegister(10, 1234);
    slave.SetRegister(150, 42);
    slave.SetRegister(400, 0x0001); // high word first: 0x0001E240 = 123456
    slave.SetRegister(401, 0xE240);
    slave.SetCoil(3, true);
    slave.SetRegister(301, 0x0004); // B18: bit 2 of register 301
    slave.SetRegister(11, 7);
    slave.SetRegister(12, 300);

    Start();
    ASSERT_EQ(simulating, 1);
    EXPECT_TRUE(host.simulationLayout);
    EXPECT_EQ(host.timerMs, 50);
    FinishPass();

    EXPECT_EQ(reg->GetEntryText(), "01234");
    EXPECT_EQ(far->GetEntryText(), "00042");
    EXPECT_EQ(wide->GetEntryText(), "0000123456");
    EXPECT_EQ(coilLamp->GetState(), 0); // lit
    EXPECT_EQ(bitLamp->GetState(), 0);
    EXPECT_EQ(text->ShownEntry(), 1);
    EXPECT_EQ(bar->Live().CurrentValue, 300);
    EXPECT_FALSE(control.Shared().LinkTimeout);
    EXPECT_FALSE(control.Shared().DataError);
    EXPECT_TRUE(ui.messages.empty());

    slave.SetCoil(3, false);
    slave.SetRegister(10, 99);
    NextPass();
    EXPECT_EQ(coilLamp->GetState(), 1);
    EXPECT_EQ(reg->GetEntryText(), "00099");
    Stop();
}

TEST_F(Simulation, LowWordFirstDevices)
{
    doc.HighFront = 0;
    auto wide = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg32", "D400");
    wide->WordSize = 32;
    wide->Digits = 10;
    slave.SetRegister(400, 0xE240);
    slave.SetRegister(401, 0x0001);
    Start();
    FinishPass();
    EXPECT_EQ(wide->GetEntryText(), "0000123456");
    Stop();
}

TEST_F(Simulation, ControlRegisterSwitchesScreensAndReportsThem)
{
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ReportScreen = 1;
    doc.Panel.ClearAfterSwitch = 1;
    doc.Panel.ControlGroupName = "Reg";
    doc.Panel.ControlElementName = "R20"; // R21 reports
    auto onTwo = AddBound(doc, 1, std::make_shared<CRegisterElement>(), "Reg", "R30");
    slave.SetRegister(30, 77);
    slave.SetRegister(20, 2);

    // The first read only records: the main screen stays.
    Start();
    FinishPass();
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
    EXPECT_EQ(slave.Register(21), 1);
    EXPECT_EQ(slave.Register(20), 2);
    EXPECT_EQ(onTwo->GetEntryText(), "00000");

    // A change switches at the next pass, which reports the new screen and
    // clears the control register.
    slave.SetRegister(20, 1);
    NextPass();
    slave.SetRegister(20, 2);
    NextPass();
    EXPECT_EQ(doc.CurrentScreenNumber, 2);
    EXPECT_EQ(doc.GetWorkingElements().size(), 1u);
    EXPECT_EQ(onTwo->GetEntryText(), "00077");
    EXPECT_EQ(slave.Register(21), 2);
    EXPECT_EQ(slave.Register(20), 0);

    // A number no screen has reloads the displayed screen; the register is
    // still cleared.
    slave.SetRegister(20, 9);
    NextPass();
    EXPECT_EQ(doc.CurrentScreenNumber, 2);
    EXPECT_EQ(slave.Register(20), 0);
    EXPECT_EQ(slave.Register(21), 2);

    // The stop returns to the screen edited before the start.
    Stop();
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
    EXPECT_TRUE(doc.GetWorkingElements().empty());
}

TEST_F(Simulation, ControlElementMissingFromTheTableIsNeitherReadNorWritten)
{
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ReportScreen = 1;
    doc.Panel.ControlGroupName = "Reg";
    doc.Panel.ControlElementName = "R399"; // the last of its group: nothing to report to
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R5");
    Start();
    FinishPass();
    const int withControl = slave.RequestCount();
    EXPECT_EQ(withControl, 2); // the control register and the poll group

    doc.Panel.ControlElementName = "gone";
    NextPass();
    EXPECT_EQ(slave.RequestCount() - withControl, 1);
    EXPECT_FALSE(control.Shared().LinkTimeout);
    EXPECT_FALSE(control.Shared().DataError);
    Stop();
}

TEST_F(Simulation, SilentSlaveGivesTheLinkTimeoutAfterOneExchange)
{
    // Nine reads a pass.
    std::vector<std::shared_ptr<CRegisterElement>> regs;
    for (int k = 0; k < 9; ++k) {
        regs.push_back(AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", NumberedName("R", 20 * k)));
        slave.SetRegister(20 * k, 5);
    }
    Start();
    FinishPass();
    ASSERT_EQ(slave.RequestCount(), 9);
    EXPECT_FALSE(control.Shared().LinkTimeout);

    // The first exchange that fails shows the link error and ends the pass;
    // while the device stays silent, each pass tries one exchange.
    slave.SetSilent(true);
    for (int k = 0; k < 9; ++k)
        slave.SetRegister(20 * k, 6);
    for (int pass = 1; pass <= 2; ++pass) {
        NextPass();
        EXPECT_EQ(slave.RequestCount(), 9 + pass);
        EXPECT_TRUE(control.Shared().LinkTimeout);
        EXPECT_TRUE(control.DisplayFlags().linkTimedOut);
    }
    EXPECT_EQ(regs[0]->GetEntryText(), "00005");

    // The first pass the device answers is whole again, and clears it.
    slave.SetSilent(false);
    NextPass();
    EXPECT_EQ(slave.RequestCount(), 11 + 9);
    EXPECT_FALSE(control.Shared().LinkTimeout);
    for (const auto& reg : regs)
        EXPECT_EQ(reg->GetEntryText(), "00006");
    Stop();
}

TEST_F(Simulation, AFailedExchangeEndsThePassAndLaterValuesKeepTheirLast)
{
    // Plan order: the coil, a station nobody answers, the slave's register.
    auto lamp = AddBound(doc, 0, std::make_shared<CLampElement>(), "Coil", "C3");
    auto unanswered = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R1", 9);
    auto later = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R100");
    slave.SetCoil(3, true);
    slave.SetRegister(100, 5);
    Start();
    FinishPass();
    EXPECT_TRUE(control.Shared().LinkTimeout);
    EXPECT_EQ(lamp->GetState(), 0); // read before the failure: lit
    EXPECT_EQ(unanswered->GetEntryText(), "00000");
    EXPECT_EQ(later->GetEntryText(), "00000");
    EXPECT_EQ(slave.Requests(), (std::vector<ModbusSlave::Request>{{1, 0}}));

    // The stop clears the link state.
    Stop();
    EXPECT_FALSE(control.Shared().LinkTimeout);
    EXPECT_FALSE(control.DisplayFlags().linkTimedOut);
}

TEST_F(Simulation, AKeysExchangeThatIsNotAnsweredShowsTheLinkErrorToo)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    BindCoilKey(KeyF1, 5, 9); // a station nobody answers
    Start();
    FinishPass();
    const std::size_t before = slave.Requests().size();

    // Clicked between two passes: the next one makes the key's exchange
    // first, and tries none of its own after it failed.
    control.Keypad().PressKey(KeyF1);
    NextPass();
    EXPECT_TRUE(control.Shared().LinkTimeout);
    EXPECT_EQ(slave.Requests().size(), before);
    EXPECT_FALSE(control.Keypad().ExchangesUnderWay());
    NextPass();
    EXPECT_FALSE(control.Shared().LinkTimeout);

    // Clicked while a pass waits for its last reply: made after the pass,
    // which found the link up, and shown all the same.
    slave.ReplyLate(300);
    control.OnTimer();
    AwaitRequests(before + 2);
    control.Keypad().PressKey(KeyF1);
    FinishPass();
    EXPECT_TRUE(control.Shared().LinkTimeout);
    EXPECT_EQ(slave.Requests().size(), before + 2);
    Stop();
}

// The device carries out a key's write but its reply is lost. The keys
// clicked meanwhile, while no link error showed, are carried out in their
// turn; one clicked once the link error shows does nothing, although the
// link is back by its turn.
TEST_F(Simulation, KeysClickedBehindAnUnansweredOneAreCarriedOutInTheirTurn)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    BindCoilKey(KeyF1, 5);
    BindCoilKey(KeyF1 + 1, 6);
    Start();
    FinishPass();
    const std::size_t before = slave.Requests().size();

    slave.WithholdNextWriteReply();
    for (int click = 0; click < 9; ++click) {
        control.Keypad().PressKey(KeyF1);
        control.Keypad().ReleaseKey();
    }
    NextPass();
    ASSERT_TRUE(control.Shared().LinkTimeout);
    EXPECT_TRUE(control.Keypad().ExchangesUnderWay()); // the second click's
    control.Keypad().PressKey(KeyF1 + 1);
    control.Keypad().ReleaseKey();
    for (int pass = 0; control.Keypad().ExchangesUnderWay(); ++pass) {
        ASSERT_LT(pass, 20) << "the keys' exchanges never ended";
        NextPass();
    }
    NextPass();

    EXPECT_FALSE(control.Shared().LinkTimeout);
    const std::vector<ModbusSlave::Request> requests = RequestsFrom(before);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), ModbusSlave::Request{5, 5}), 9);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), ModbusSlave::Request{5, 6}), 0);
    EXPECT_TRUE(slave.Coil(5));
    EXPECT_FALSE(slave.Coil(6));
    Stop();
}

TEST_F(Simulation, ADeferredKeyIsReplayedAlsoWhenTheLinkIsLost)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    Start();
    FinishPass();
    slave.SetSilent(true);
    // ESC, pressed while no link error showed: replayed as such.
    control.Shared().DeferredKey = DeferredPress{15, false};
    NextPass();
    EXPECT_TRUE(control.Shared().LinkTimeout);
    EXPECT_EQ(host.replayedKeys, (std::vector<DeferredPress>{{15, false}}));
    slave.SetSilent(false);
    Stop();
}

TEST_F(Simulation, CorruptedOrShortRepliesAreDataErrorsAndDeliverNothing)
{
    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    slave.SetRegister(10, 1);
    Start();
    FinishPass();
    ASSERT_EQ(reg->GetEntryText(), "00001");

    slave.SetRegister(10, 2);
    slave.SetCorruptReplies(true);
    NextPass();
    EXPECT_TRUE(control.Shared().DataError);
    EXPECT_FALSE(control.Shared().LinkTimeout);
    EXPECT_EQ(reg->GetEntryText(), "00001");
    EXPECT_TRUE(control.DisplayFlags().dataError);

    slave.SetCorruptReplies(false);
    NextPass();
    EXPECT_FALSE(control.Shared().DataError);
    EXPECT_EQ(reg->GetEntryText(), "00002");
    Stop();
}

TEST_F(Simulation, ExceptionRepliesAreDataErrors)
{
    // Beyond the slave's table: it answers with an exception, a short frame
    // with a good CRC.
    auto beyond = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R0");
    doc.AddressTable[1].elements[0].wordAddress = ModbusSlave::TableSize + 5;
    Start();
    FinishPass();
    EXPECT_TRUE(control.Shared().DataError);
    EXPECT_EQ(beyond->GetEntryText(), "00000");
    Stop();
}

TEST_F(Simulation, RisingAlarmOpensTheAlarmDisplay)
{
    UseAlarms({AlarmSegmentOf(doc.AddressTable[0], 21, {"Pump 1 hot", "Pump 2 hot", "Door open"})});
    ASSERT_EQ(doc.AlarmBlocks.size(), 1u);
    slave.SetCoil(20, true); // below the block: never an alarm

    Start();
    FinishPass();
    EXPECT_FALSE(control.Shared().AlarmDisplayOn);

    slave.SetCoil(22, true);
    NextPass();
    EXPECT_TRUE(control.Shared().AlarmDisplayOn);
    SimulatedDisplayFlags flags = control.DisplayFlags();
    EXPECT_TRUE(flags.alarmDisplay);
    EXPECT_EQ(flags.alarmTexts, std::vector<std::string>{"Pump 2 hot"});

    // A key pressed meanwhile waits for the end of the next pass.
    control.Shared().DeferredKey = DeferredPress{20};
    NextPass();
    EXPECT_EQ(host.replayedKeys, std::vector<DeferredPress>{{20}});
    EXPECT_EQ(control.Shared().DeferredKey.load().code, -1);
    NextPass();
    EXPECT_EQ(host.replayedKeys.size(), 1u);

    // The stop clears the alarm state.
    Stop();
    EXPECT_FALSE(control.Shared().AlarmDisplayOn);
    control.Shared().WithAlarms([](AlarmState& alarms) {
        EXPECT_EQ(alarms.AlarmSnapshot[0], AlarmBits{});
        EXPECT_TRUE(alarms.ActiveAlarmLines.empty());
    });
}

TEST_F(Simulation, AlarmsOnAtTheStartRiseInTheFirstPassUnlessAMomentaryKeyIsHeld)
{
    // From bit 14 of register 300.
    UseAlarms({AlarmSegmentOf(doc.AddressTable[3], 14, {"Alarm 0", "Alarm 1", "Alarm 2", "Alarm 3"})});
    slave.SetRegister(301, 0x0002); // bit 1 of the second register: alarm 3

    control.Shared().MomentaryCoilState = 3;
    Start();
    FinishPass();
    EXPECT_FALSE(control.Shared().AlarmDisplayOn);
    Stop();

    control.Shared().MomentaryCoilState = 0;
    Start();
    FinishPass();
    EXPECT_TRUE(control.Shared().AlarmDisplayOn);
    EXPECT_EQ(control.DisplayFlags().alarmTexts, std::vector<std::string>{"Alarm 3"});
    Stop();
}

TEST_F(Simulation, AlarmStateIsKeptForEightBlocks)
{
    // Ten segments of one alarm each, on coils 0, 16, ... 144, all on.
    std::vector<AlarmSegment> segments;
    for (int k = 0; k < 10; ++k) {
        segments.push_back(AlarmSegmentOf(doc.AddressTable[0], 16 * k, {"Alarm " + std::to_string(k)}));
        slave.SetCoil(16 * k, true);
    }
    UseAlarms(segments);
    ASSERT_EQ(doc.AlarmBlocks.size(), 10u);

    Start();
    FinishPass();
    EXPECT_EQ(slave.RequestCount(), 8);
    EXPECT_TRUE(control.Shared().AlarmDisplayOn);
    const std::vector<std::string> texts = control.DisplayFlags().alarmTexts;
    ASSERT_EQ(texts.size(), 4u); // the last page of the eight alarms
    EXPECT_EQ(texts.front(), "Alarm 4");
    EXPECT_EQ(texts.back(), "Alarm 7");
    Stop();
}

TEST_F(Simulation, TwoSimulationsInOneProcessKeepApart)
{
    // A second editor's simulation on a second slave; its pass waits for a
    // late reply while the first one goes on.
    ModbusSlave otherSlave{Station};
    ComPortOverride otherPort{ComPort + 2, otherSlave.ClientPath()};
    CVX50TextDoc otherDoc;
    UseModbusSlave(otherDoc, ComPort + 2);
    // A slow line waits long for its replies: the late one still counts.
    otherDoc.Com1Port.baud = 110;
    auto otherReg = AddBound(otherDoc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    otherDoc.SetWorkingElements(otherDoc.Screens[0].Elements);
    ProtocolFunctionTable otherProtocol;
    QueuedSimulationHost otherHost;
    int otherSimulating = 0;
    SimulationControl other{otherDoc, otherProtocol, otherHost, otherSimulating};
    otherSlave.SetRegister(10, 2);
    otherSlave.ReplyLate(3000);
    other.OnSimulate();

    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    slave.SetRegister(10, 1);
    Start();
    FinishPass();
    slave.SetRegister(10, 3);
    NextPass();
    EXPECT_EQ(reg->GetEntryText(), "00003");
    EXPECT_TRUE(other.PassRunning());
    EXPECT_EQ(otherReg->GetEntryText(), "00000");
    Stop();

    while (other.PassRunning())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(otherReg->GetEntryText(), "00002");
    other.OnSimulate();
    other.OnTimer();
    EXPECT_EQ(otherSimulating, 0);
}

TEST_F(Simulation, StopWaitsForThePassWithoutBlocking)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    Start();
    FinishPass();
    slave.ReplyLate(400);
    control.OnTimer(); // a pass that waits for the late reply
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(control.PassRunning());

    // Pressing the command twice requests one stop; no tick waits for the pass.
    control.OnSimulate();
    control.OnSimulate();
    EXPECT_FALSE(control.IsRequested());
    const auto before = Clock::now();
    control.OnTimer();
    control.OnTimer();
    EXPECT_LT(Clock::now() - before, 200ms);
    EXPECT_EQ(simulating, 1);
    EXPECT_TRUE(control.Port().IsOpen());

    FinishPass();
    control.OnTimer();
    EXPECT_EQ(simulating, 0);
    EXPECT_FALSE(control.Port().IsOpen());
    EXPECT_FALSE(host.simulationLayout);
    EXPECT_EQ(host.timerMs, 0);
}

TEST_F(Simulation, SwitchToAScreenWithMissingAddressesStops)
{
    doc.Panel.AutoScreenSwitch = 1;
    doc.Panel.ControlGroupName = "Reg";
    doc.Panel.ControlElementName = "R20";
    AddBound(doc, 1, std::make_shared<CLampElement>(), "Coil", "missing");
    slave.SetRegister(20, 1);
    Start();
    FinishPass();
    slave.SetRegister(20, 2);
    NextPass();
    EXPECT_FALSE(control.IsRequested());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].stringId, IdsControlElementAddressMissing);
    control.OnTimer();
    EXPECT_EQ(simulating, 0);
    EXPECT_EQ(doc.CurrentScreenNumber, 1);
}

TEST_F(Simulation, AKeyPressedDuringAPassIsMadeBetweenTwoOfItsExchanges)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R100");
    BindCoilKey(KeyF1, 5);
    Start();
    FinishPass();
    const std::size_t before = slave.Requests().size();

    // The next pass waits for its first reply while F1 is clicked.
    slave.ReplyLate(400);
    control.OnTimer();
    AwaitRequests(before + 1);
    control.Keypad().PressKey(KeyF1);
    control.Keypad().ReleaseKey();
    // The click returned with the key's exchange queued, not made.
    EXPECT_TRUE(control.Keypad().ExchangesUnderWay());
    FinishPass();
    EXPECT_FALSE(control.Keypad().ExchangesUnderWay());
    EXPECT_TRUE(slave.Coil(5));
    const std::vector<ModbusSlave::Request> pass{{3, 10}, {5, 5}, {3, 100}};
    EXPECT_EQ(RequestsFrom(before), pass);
    Stop();
}

// Where the worker is when the stop is asked for.
enum class StopMoment {
    BetweenPasses,       // the keys wait for the next pass
    DuringAKeysExchange, // the first key's exchange is under way
    DuringThePassesOwn,  // the pass's own exchange is under way, the keys behind it
};

// Keys clicked while no link error showed, then the stop, whatever the
// number of keys, the device (silent, or answering late) and the moment:
// the stop ends the simulation within the exchange under way, the keypad
// takes no key from the request on, and of the keys only the one whose
// exchange was under way reaches the device, also once it answers again.
TEST_F(Simulation, TheStopEndsWithTheExchangeUnderWayWhateverIsQueued)
{
    constexpr int FirstCoil = 100;
    constexpr int Keys = 20;
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    for (int key = 0; key < Keys; ++key)
        BindCoilKey(key, FirstCoil + key);
    const auto oneExchange = LongestExchange();

    for (const int queued : {1, 5, Keys}) {
        for (const bool silent : {true, false}) {
            for (const StopMoment moment :
                {StopMoment::BetweenPasses, StopMoment::DuringAKeysExchange, StopMoment::DuringThePassesOwn}) {
                SCOPED_TRACE(::testing::Message() << queued << " keys, device " << (silent ? "silent" : "late")
                                                  << ", moment " << static_cast<int>(moment));
                for (int key = 0; key < Keys; ++key)
                    slave.SetCoil(FirstCoil + key, false);
                Start();
                FinishPass();
                ASSERT_FALSE(control.Shared().LinkTimeout);
                const std::size_t before = slave.Requests().size();
                slave.SetSilent(silent);
                if (!silent)
                    slave.ReplyLate(300, 1000);

                const auto click = [&](int key) {
                    control.Keypad().PressKey(key);
                    control.Keypad().ReleaseKey();
                };
                if (moment == StopMoment::DuringThePassesOwn) {
                    control.OnTimer();
                    AwaitRequests(before + 1);
                }
                for (int key = 0; key < queued; ++key)
                    click(key);
                if (moment == StopMoment::DuringAKeysExchange) {
                    control.OnTimer();
                    AwaitRequests(before + 1);
                }

                const auto stopAsked = Clock::now();
                control.OnSimulate();
                // Inert at once: clicks after the request queue nothing.
                click(Keys - 1);
                click(0);
                EXPECT_FALSE(control.Port().ExchangesQueued());
                EXPECT_FALSE(control.Keypad().ExchangesUnderWay());
                TickUntilStopped(stopAsked, 10 * oneExchange);
                ASSERT_EQ(simulating, 0);
                EXPECT_LT(Clock::now() - stopAsked, oneExchange + 200ms);
                EXPECT_FALSE(control.Port().IsOpen());

                // The device answers again: nothing more comes to it.
                slave.SetSilent(false);
                slave.ReplyLate(0, 0);
                std::this_thread::sleep_for(300ms);
                const std::vector<ModbusSlave::Request> after = RequestsFrom(before);
                const std::size_t underWay = moment == StopMoment::BetweenPasses ? 0 : 1;
                EXPECT_EQ(after.size(), underWay);
                int carriedOut = 0;
                for (int key = 0; key < Keys; ++key)
                    carriedOut += slave.Coil(FirstCoil + key) ? 1 : 0;
                const bool keyUnderWay = moment == StopMoment::DuringAKeysExchange;
                EXPECT_EQ(carriedOut, keyUnderWay && !silent ? 1 : 0);
                if (keyUnderWay && !silent) {
                    EXPECT_TRUE(slave.Coil(FirstCoil));
                }
            }
        }
    }
}

// Where a momentary key is when the stop is asked for.
enum class HeldAt {
    PressUnderWay,  // its press (the write) is the exchange under way, its release waits
    ReleaseQueued,  // pressed; its release waits behind the pass's own exchange
    NotReleased,    // pressed and still held
};

// How the device treats the press under way at the stop.
enum class PressFate {
    Answered,     // carried out and answered in time
    AnsweredLate, // carried out, answered after the time-out
    ReplyLost,    // carried out, never answered
    Dropped,      // not received while silent; the device is back for the release
};

// A momentary key (ON or OFF, on a coil or on a bit of a word) whose press
// went out, or was going out, and had not been released when the stop came:
// its release still goes out, whatever became of the press, and the output
// ends as it was before the press; a key clicked after it is not carried
// out, and nothing else is sent. The stop ends within two exchanges.
TEST_F(Simulation, TheStopReleasesAMomentaryKeyWhosePressWentOut)
{
    constexpr int Coil = 50;
    constexpr int Bit = 35; // bit 3 of register 302
    constexpr int BitRegister = 302;
    constexpr int BitMask = 1 << 3;
    constexpr int PlainCoil = 60;
    constexpr int MomentaryKey = KeyF1;
    constexpr int PlainKey = KeyF1 + 1;
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    BindCoilKey(PlainKey, PlainCoil);
    auto momentary = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Coil", "C0");
    momentary->SetKey(MomentaryKey);
    momentary->SetAction(CFuncKeyElement::SetCoil);
    const auto oneExchange = LongestExchange();

    struct Case {
        HeldAt moment;
        PressFate fate;
    };
    const Case cases[] = {
        {HeldAt::PressUnderWay, PressFate::AnsweredLate},
        {HeldAt::PressUnderWay, PressFate::ReplyLost},
        {HeldAt::PressUnderWay, PressFate::Dropped},
        {HeldAt::ReleaseQueued, PressFate::Answered},
        {HeldAt::NotReleased, PressFate::Answered},
    };
    for (const bool inWord : {false, true}) {
        for (const CoilAction action : {CoilMomentaryOn, CoilMomentaryOff}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << (inWord ? "bit of a word" : "coil") << ", action " << action
                                                  << ", moment " << static_cast<int>(c.moment) << ", press "
                                                  << static_cast<int>(c.fate));
                momentary->GroupName = inWord ? "Bits" : "Coil";
                momentary->ElementName = inWord ? NumberedName("B", Bit) : NumberedName("C", Coil);
                momentary->SetCoilOperation(action);
                // The output's state when no key holds it.
                const bool atRest = action == CoilMomentaryOff;
                const auto output = [&] {
                    return inWord ? (slave.Register(BitRegister) & BitMask) != 0 : slave.Coil(Coil);
                };
                const std::uint16_t otherBits = 0xA5A0;
                slave.SetCoil(Coil, atRest);
                slave.SetRegister(BitRegister, static_cast<std::uint16_t>(otherBits | (atRest ? BitMask : 0)));
                slave.SetCoil(PlainCoil, false);
                Start();
                FinishPass();
                ASSERT_FALSE(control.Shared().LinkTimeout);

                control.Keypad().PressKey(MomentaryKey);
                // A word's bit is read first: its write goes out at the next
                // pass.
                if (inWord)
                    NextPass();
                std::size_t pressAt = 0;
                if (c.moment == HeldAt::PressUnderWay) {
                    control.Keypad().ReleaseKey();
                    control.Keypad().PressKey(PlainKey);
                    control.Keypad().ReleaseKey();
                    pressAt = slave.Requests().size();
                    if (c.fate == PressFate::AnsweredLate)
                        slave.ReplyLate(static_cast<int>(oneExchange.count()));
                    else if (c.fate == PressFate::ReplyLost)
                        slave.WithholdNextWriteReply();
                    else
                        slave.SetSilent(true);
                    control.OnTimer();
                    AwaitRequests(pressAt + 1);
                    slave.SetSilent(false);
                } else {
                    pressAt = slave.Requests().size();
                    NextPass();
                    ASSERT_NE(output(), atRest) << "the press holds the output";
                    if (c.moment == HeldAt::ReleaseQueued) {
                        slave.ReplyLate(300);
                        const std::size_t passFrom = slave.Requests().size();
                        control.OnTimer();
                        AwaitRequests(passFrom + 1);
                        control.Keypad().ReleaseKey();
                        control.Keypad().PressKey(PlainKey);
                        control.Keypad().ReleaseKey();
                    }
                }

                const auto stopAsked = Clock::now();
                control.OnSimulate();
                TickUntilStopped(stopAsked, 10 * oneExchange);
                ASSERT_EQ(simulating, 0);
                EXPECT_LT(Clock::now() - stopAsked, 2 * oneExchange + 200ms);
                EXPECT_FALSE(control.Port().IsOpen());

                std::this_thread::sleep_for(300ms);
                EXPECT_EQ(output(), atRest);
                if (inWord) {
                    EXPECT_EQ(slave.Register(BitRegister) & ~BitMask, otherBits);
                }
                EXPECT_FALSE(slave.Coil(PlainCoil));
                // Beside the passes' reads: the press, and the release, which
                // writes where the press wrote.
                std::vector<ModbusSlave::Request> sent = RequestsFrom(pressAt);
                std::erase_if(sent, [](const ModbusSlave::Request& r) { return r.function == 3 && r.address == 10; });
                const ModbusSlave::Request press{inWord ? 6 : 5, inWord ? BitRegister : Coil};
                EXPECT_EQ(sent, (std::vector<ModbusSlave::Request>{press, press}));
            }
        }
    }
}

// What waits behind the pass's exchange when the device stops answering.
enum class Behind {
    Nothing,      // the next pass's first read waits for the line
    Key,          // a key's write
    MomentaryKey, // a momentary key's press and release
};

// The device stops answering during a pass, with keys clicked behind its
// exchange; once that exchange has failed (the link error shows), the port
// lets a late reply have its time before the next exchange goes out. A stop
// at any moment of that wait ends the simulation at once, and nothing more
// reaches the device, also when it answers again: a key whose press never
// went out owes no release either.
TEST_F(Simulation, AStopWhileTheLineSettlesAfterAFailureSendsNothing)
{
    constexpr int KeyCoil = 100;
    constexpr int MomentaryCoil = 50;
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    BindCoilKey(KeyF1, KeyCoil);
    auto momentary = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Coil", NumberedName("C", MomentaryCoil));
    momentary->SetKey(KeyF1 + 1);
    momentary->SetAction(CFuncKeyElement::SetCoil);
    momentary->SetCoilOperation(CoilMomentaryOn);
    const auto oneExchange = LongestExchange();

    for (const Behind behind : {Behind::Nothing, Behind::Key, Behind::MomentaryKey}) {
        // Into the line's wait: at once, midway, near its end.
        for (const auto into : {0ms, 350ms, 700ms}) {
            SCOPED_TRACE(::testing::Message() << "behind " << static_cast<int>(behind) << ", stop " << into.count()
                                              << " ms into the wait");
            slave.SetCoil(KeyCoil, false);
            slave.SetCoil(MomentaryCoil, false);
            Start();
            FinishPass();
            ASSERT_FALSE(control.Shared().LinkTimeout);
            const std::size_t before = slave.Requests().size();

            slave.SetSilent(true);
            control.OnTimer();
            AwaitRequests(before + 1);
            if (behind == Behind::Key) {
                control.Keypad().PressKey(KeyF1);
                control.Keypad().ReleaseKey();
            } else if (behind == Behind::MomentaryKey) {
                control.Keypad().PressKey(KeyF1 + 1);
                control.Keypad().ReleaseKey();
            }
            for (const auto failing = Clock::now(); !control.Shared().LinkTimeout && Clock::now() - failing < 10s;)
                std::this_thread::sleep_for(1ms);
            ASSERT_TRUE(control.Shared().LinkTimeout);
            if (behind == Behind::Nothing) {
                FinishPass();
                control.OnTimer();
            }
            std::this_thread::sleep_for(into);
            slave.SetSilent(false);

            const auto stopAsked = Clock::now();
            control.OnSimulate();
            TickUntilStopped(stopAsked, 10 * oneExchange);
            ASSERT_EQ(simulating, 0);
            EXPECT_LT(Clock::now() - stopAsked, 300ms);
            EXPECT_FALSE(control.Port().IsOpen());

            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(RequestsFrom(before), (std::vector<ModbusSlave::Request>{{3, 10}}));
            EXPECT_FALSE(slave.Coil(KeyCoil));
            EXPECT_FALSE(slave.Coil(MomentaryCoil));
        }
    }
}

// A reply that comes later than its exchange's time-out and the line's wait
// after it: it arrives while the next request is out (the device answers in
// order, so the requests behind the late one wait for it too).
std::chrono::milliseconds BeyondTheLinesWait()
{
    return LongestExchange() + 500ms;
}

// Registers R10 (1111) and R100 (2222) on screen 1, after the first pass.
std::pair<std::shared_ptr<CRegisterElement>, std::shared_ptr<CRegisterElement>> Simulation::StartWithTwoRegisters()
{
    auto first = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    auto second = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R100");
    slave.SetRegister(10, 1111);
    slave.SetRegister(100, 2222);
    Start();
    FinishPass();
    return {first, second};
}

// One read of a pass is answered late, the pass's second or its first: every
// register shows its own value at every pass, never another's, and the
// passes are whole again after the one that lost the link.
TEST_F(Simulation, ALateReplyIsNeverTakenForAnotherReadsReply)
{
    const auto [first, second] = StartWithTwoRegisters();
    for (const int lateAddress : {100, 10}) {
        SCOPED_TRACE(lateAddress);
        slave.ReplyLateTo(3, lateAddress, static_cast<int>(BeyondTheLinesWait().count()));
        bool linkLost = false;
        for (int pass = 0; pass < 3; ++pass) {
            NextPass();
            linkLost = linkLost || control.Shared().LinkTimeout;
            EXPECT_EQ(first->GetEntryText(), "01111") << "pass " << pass;
            EXPECT_EQ(second->GetEntryText(), "02222") << "pass " << pass;
        }
        EXPECT_TRUE(linkLost);
        NextPass();
        EXPECT_FALSE(control.Shared().LinkTimeout);
        EXPECT_FALSE(control.Shared().DataError);
    }
    Stop();
}

// A loaded machine answers a read a little slower than the device's usual
// time, just after a late reply: that read's value is its own and the next
// pass has no data error.
TEST_F(Simulation, ASlowAnswerAfterALateOneIsItsReadsOwn)
{
    const auto [first, second] = StartWithTwoRegisters();
    for (const int slowMs : {15, 40}) {
        SCOPED_TRACE(slowMs);
        slave.ReplyLateTo(3, 100, static_cast<int>(BeyondTheLinesWait().count()));
        NextPass();
        ASSERT_TRUE(control.Shared().LinkTimeout);
        NextPass();
        slave.SetRegister(10, 1112);
        slave.ReplyLate(slowMs, 1);
        NextPass();
        NextPass();
        EXPECT_EQ(first->GetEntryText(), "01112");
        EXPECT_EQ(second->GetEntryText(), "02222");
        EXPECT_FALSE(control.Shared().LinkTimeout);
        EXPECT_FALSE(control.Shared().DataError);
        slave.SetRegister(10, 1111);
        NextPass();
    }
    Stop();
}

// What becomes of a momentary key's press, clicked while the link was up.
enum class PressOutcome {
    BehindAStaleReply, // a pass's late read reply arrives first, then the press's own
    AnsweredLate,      // carried out, its reply comes after its time-out
    ReplyLost,         // carried out, never answered
    ReadUnanswered,    // a word's bit: the read before the write is answered late
};

// A momentary key whose press went out and whose outcome is unknown, or is
// known only behind a reply that is not the press's, is released all the
// same: the output ends at rest and a word's other bits as they were. A
// press that never went out (its word was not read) writes nothing, nor
// does its release.
TEST_F(Simulation, AMomentaryPressWhoseOutcomeIsUnknownIsReleased)
{
    constexpr int Coil = 13;
    constexpr int Bit = 37; // bit 5 of register 302
    constexpr int BitRegister = 302;
    constexpr std::uint16_t BitMask = 1 << 5;
    constexpr std::uint16_t OtherBits = 0x5A0A;
    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    slave.SetRegister(10, 1111);
    auto momentary = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Coil", "C0");
    momentary->SetKey(KeyF1);
    momentary->SetAction(CFuncKeyElement::SetCoil);
    momentary->SetCoilOperation(CoilMomentaryOff); // as the panel's stop key: at rest on
    const int late = static_cast<int>(BeyondTheLinesWait().count());

    struct Case {
        bool inWord;
        PressOutcome outcome;
    };
    const Case cases[] = {
        {false, PressOutcome::BehindAStaleReply},
        {false, PressOutcome::AnsweredLate},
        {false, PressOutcome::ReplyLost},
        {true, PressOutcome::BehindAStaleReply},
        {true, PressOutcome::ReadUnanswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.inWord ? "bit of a word" : "coil") << ", press "
                                          << static_cast<int>(c.outcome));
        momentary->GroupName = c.inWord ? "Bits" : "Coil";
        momentary->ElementName = c.inWord ? NumberedName("B", Bit) : NumberedName("C", Coil);
        const int address = c.inWord ? BitRegister : Coil;
        const int writeFunction = c.inWord ? 6 : 5;
        const auto atRest = [&] {
            return c.inWord ? slave.Register(BitRegister) == (OtherBits | BitMask) : slave.Coil(Coil);
        };
        slave.SetCoil(Coil, true);
        slave.SetRegister(BitRegister, OtherBits | BitMask);
        Start();
        FinishPass();
        ASSERT_FALSE(control.Shared().LinkTimeout);
        const std::size_t before = slave.Requests().size();

        switch (c.outcome) {
        case PressOutcome::BehindAStaleReply:
            // The pass's read is out when the key is clicked.
            slave.ReplyLateTo(3, 10, late);
            control.OnTimer();
            AwaitRequests(before + 1);
            break;
        case PressOutcome::AnsweredLate:
            slave.ReplyLateTo(writeFunction, address, late);
            break;
        case PressOutcome::ReplyLost:
            slave.WithholdNextWriteReply();
            break;
        case PressOutcome::ReadUnanswered:
            slave.ReplyLateTo(3, BitRegister, late);
            break;
        }
        // The click: the release waits for the press's exchanges.
        control.Keypad().PressKey(KeyF1);
        control.Keypad().ReleaseKey();
        for (int pass = 0; control.PassRunning() || control.Keypad().ExchangesUnderWay(); ++pass) {
            ASSERT_LT(pass, 10) << "the key's exchanges never ended";
            if (control.PassRunning())
                FinishPass();
            else
                NextPass();
        }
        NextPass();
        Stop();

        EXPECT_TRUE(atRest());
        EXPECT_EQ(reg->GetEntryText(), "01111");
        std::vector<ModbusSlave::Request> writes = RequestsFrom(before);
        std::erase_if(writes, [](const ModbusSlave::Request& r) { return r.function != 5 && r.function != 6; });
        const ModbusSlave::Request write{writeFunction, address};
        const bool pressMade = c.outcome != PressOutcome::ReadUnanswered;
        const std::vector<ModbusSlave::Request> pressAndRelease{write, write};
        EXPECT_EQ(writes, pressMade ? pressAndRelease : std::vector<ModbusSlave::Request>{});
    }
}

// The editor as a failed start must leave it.
class FailedStart : public Simulation {
protected:
    void ExpectEditorAsBefore(int message)
    {
        EXPECT_EQ(simulating, 0);
        EXPECT_FALSE(control.IsRequested());
        EXPECT_FALSE(control.PassRunning());
        EXPECT_FALSE(host.simulationLayout);
        EXPECT_EQ(host.timerMs, 0);
        EXPECT_FALSE(control.Port().IsOpen());
        EXPECT_EQ(doc.CurrentScreenNumber, 1);
        const ElementList& working = doc.GetWorkingElements();
        ASSERT_EQ(working.size(), doc.Screens[0].Elements.size());
        EXPECT_EQ(working[0].element, lamp);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().stringId, message);
    }

    std::shared_ptr<CLampElement> lamp = AddBound(doc, 0, std::make_shared<CLampElement>(), "Coil", "C1");
};

TEST_F(FailedStart, ProtocolLibraryMissing)
{
    doc.ProtocolLibraryName = "Missing.dll";
    Start();
    ExpectEditorAsBefore(IdsDllFault);
}

TEST_F(FailedStart, PortDoesNotOpen)
{
    doc.ProjectComPort = ComPort + 1;
    ComPortOverride missing{ComPort + 1, "/dev/no-such-port"};
    Start();
    ExpectEditorAsBefore(0);
    EXPECT_EQ(Utf8FromGbk(ui.messages.back().gbkText), "通信口打开失败!\n找不到设备 /dev/no-such-port。");
}

TEST_F(FailedStart, MainScreenMissingOrAnAddressNotInTheTable)
{
    doc.Panel.MainScreen = 5;
    Start();
    ExpectEditorAsBefore(IdsControlElementAddressMissing);

    // The main screen's element names an address the table lacks: its own
    // message points at it first.
    doc.Panel.MainScreen = 2;
    AddBound(doc, 1, std::make_shared<CRegisterElement>(), "Reg", "missing");
    Start();
    ExpectEditorAsBefore(IdsControlElementAddressMissing);
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST_F(FailedStart, TooManyCurvePointsOnOneScreen)
{
    for (const auto& [screen, points] : {std::pair(0, 300), {1, 200}}) {
        auto curve = AddBound(doc, screen, std::make_shared<CGraphElement>(1), "Reg", "R40");
        curve->DataPoints = points;
    }
    Start();
    EXPECT_EQ(simulating, 1);
    Stop();

    auto more = AddBound(doc, 1, std::make_shared<CGraphElement>(1), "Reg", "R41");
    more->DataPoints = 185;
    Start();
    ExpectEditorAsBefore(IdsCurvePointsOver384);
}

// The worker threads of a simulation: the first `failures` cannot be made;
// `made` counts those that were, `ended` those that have ended. Kept apart
// from the simulation, whose threads may outlive it.
struct WorkerThreads {
    int failures = 0;
    int made = 0;
    std::atomic<int> ended{0};
};

class CountedThreads : public SimulationControl {
public:
    CountedThreads(CVX50TextDoc& doc, ProtocolFunctionTable& protocol, SimulationHost& host, int& simulating,
        WorkerThreads& threads)
        : SimulationControl(doc, protocol, host, simulating)
        , m_threads(threads)
    {
    }

protected:
    std::thread StartWorkerThread(std::function<void()> body) override
    {
        if (m_threads.failures > 0) {
            --m_threads.failures;
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++m_threads.made;
        return SimulationControl::StartWorkerThread([&ended = m_threads.ended, body = std::move(body)] {
            body();
            ++ended;
        });
    }

private:
    WorkerThreads& m_threads;
};

TEST_F(Simulation, OneWorkerThreadRunsEveryPassAndEndsWithTheStop)
{
    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    WorkerThreads threads;
    int countedSimulating = 0;
    CountedThreads counted(doc, protocol, host, countedSimulating, threads);
    for (int run = 1; run <= 2; ++run) {
        doc.SetWorkingElements(doc.Screens[0].Elements);
        counted.OnSimulate();
        FinishPass(counted);
        for (int pass = 1; pass <= 3; ++pass) {
            slave.SetRegister(10, static_cast<std::uint16_t>(100 * run + pass));
            counted.OnTimer();
            FinishPass(counted);
            EXPECT_EQ(reg->GetEntryText(), "00" + std::to_string(100 * run + pass));
        }
        EXPECT_EQ(threads.made, run);
        EXPECT_EQ(threads.ended, run - 1);

        // The stop ends the thread, which waits for no pass then.
        counted.OnSimulate();
        FinishPass(counted);
        counted.OnTimer();
        EXPECT_EQ(countedSimulating, 0);
        EXPECT_EQ(threads.ended, run);
    }
}

TEST_F(Simulation, WorkerThatCouldNotBeMadeIsMadeAgainAndTheStopNeedsNone)
{
    auto reg = AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    slave.SetRegister(10, 321);
    WorkerThreads threads;
    int flakySimulating = 0;
    CountedThreads flaky(doc, protocol, host, flakySimulating, threads);
    threads.failures = 2;
    doc.SetWorkingElements(doc.Screens[0].Elements);
    flaky.OnSimulate();
    ASSERT_EQ(flakySimulating, 1);
    EXPECT_FALSE(flaky.PassRunning());
    flaky.OnTimer();
    EXPECT_FALSE(flaky.PassRunning());
    // The pass it starts may be over already: the worker made is what counts.
    flaky.OnTimer();
    ASSERT_EQ(threads.made, 1);
    FinishPass(flaky);
    EXPECT_EQ(reg->GetEntryText(), "00321");
    flaky.OnSimulate();
    flaky.OnTimer();
    ASSERT_EQ(flakySimulating, 0);

    // No worker at all: the stop still completes.
    threads.failures = 3;
    flaky.OnSimulate();
    ASSERT_EQ(flakySimulating, 1);
    flaky.OnTimer();
    flaky.OnSimulate();
    flaky.OnTimer();
    EXPECT_EQ(flakySimulating, 0);
    EXPECT_EQ(threads.made, 1);
    EXPECT_FALSE(flaky.Port().IsOpen());
}

TEST_F(Simulation, DestroyedDuringAPassNeitherHangsNorCrashes)
{
    AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", "R10");
    BindCoilKey(KeyF1, 5);
    auto early = std::make_unique<SimulationControl>(doc, protocol, host, simulating);
    doc.SetWorkingElements(doc.Screens[0].Elements);
    slave.ReplyLate(300);
    early->OnSimulate();
    ASSERT_TRUE(early->PassRunning());
    for (const auto sent = Clock::now(); slave.RequestCount() == 0 && Clock::now() - sent < 5s;)
        std::this_thread::sleep_for(1ms);
    // A key waits for the pass's exchange.
    early->Keypad().PressKey(KeyF1);
    // It waits for the exchange under way, no longer; the key is dropped.
    const auto before = Clock::now();
    early.reset();
    EXPECT_LT(Clock::now() - before, 3s);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(slave.RequestCount(), 1);
    EXPECT_FALSE(slave.Coil(5));
}

} // namespace
