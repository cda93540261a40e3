// The simulation against a libmodbus slave behind a line that drops,
// spoils, readdresses, doubles, delays or replaces its replies by schedule,
// with and without keys. Whatever the line does, every value shown is its
// own read's, the screen the device chose stays, nothing is written but the
// keys' writes, each once, every momentary press is released, a reply that
// came costs no link, a copy of one costs no read its answer, and after the
// last fault the passes are whole again once the line has settled.

#include "emulator/ComPortOverride.h"
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/PanelKeys.h"
#include "modbusslave/ModbusSlave.h"
#include "simulator/CoilAction.h"
#include "simulator/SimulationControl.h"
#include "support/QueuedSimulationHost.h"
#include "support/RecordingUserInterface.h"
#include "support/NoisyLineProject.h"
#include "transfer/ProtocolFunctionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Station = 1;
constexpr int ComPort = 11;
constexpr int KeyRegister = 90;
constexpr int KeyValue = 7;
constexpr int MomentaryCoil = 13;
// Later than the line's time-out and its settling together.
constexpr int Late = 2500;

// A fault for reply `n` in `every`, from reply 8 on (the first passes teach
// the port how soon the device answers).
bool Every(int n, int every, int phase = 0)
{
    return n >= 8 && n % every == phase;
}

struct Schedule {
    const char* name;
    ReplySchedule faults;
    // The last reply with a fault; -1 when they go on.
    int lastFault = -1;
    // Passes that may end with the link lost; 100: any.
    int linkLostAtMost = 0;
    // Passes that may end with a data error; 100: any.
    int dataErrorsAtMost = 100;
};

ReplyFault Once(int n, int at, ReplyFault fault)
{
    return n == at ? fault : ReplyFault{};
}

const Schedule Schedules[] = {
    {"GarbledOnce", [](int n) { return Once(n, 10, {ReplyFault::Garble}); }, 10},
    {"OtherStationOnce", [](int n) { return Once(n, 10, {ReplyFault::OtherStation}); }, 10},
    {"ExceptionOnce", [](int n) { return Once(n, 10, {ReplyFault::Exception}); }, 10},
    {"DroppedOnce", [](int n) { return Once(n, 10, {ReplyFault::Drop}); }, 10, 1},
    {"LateOnceInOrder", [](int n) { return Once(n, 10, {ReplyFault::Delay, Late, true}); }, 10, 1},
    {"LateFourInARow",
        [](int n) { return n >= 10 && n < 14 ? ReplyFault{ReplyFault::Delay, Late, true} : ReplyFault{}; }, 13, 4},
    // The pass's first read late, so that the next pass sends the same read
    // again: once in a while, and once so late that two of its copies wait.
    {"FirstReadLateEveryThirteenth",
        [](int n) { return Every(n, 13, 12) ? ReplyFault{ReplyFault::Delay, Late, true} : ReplyFault{}; }, -1, 100},
    {"FirstReadLateTwoTimeOuts", [](int n) { return Once(n, 12, {ReplyFault::Delay, 4500, true}); }, 12, 2},
    // A copy of an answer taken costs no read its answer, wherever it lands.
    {"DoubledAtOnce", [](int n) { return Every(n, 5) ? ReplyFault{ReplyFault::Double, 3} : ReplyFault{}; }, -1, 0, 0},
    {"DoubledLater", [](int n) { return Every(n, 5) ? ReplyFault{ReplyFault::Double, 80} : ReplyFault{}; }, -1, 0,
        0},
    // Two copies of one read's answer come ahead of the next reply, which is
    // slower than the device's usual time (a loaded line or machine).
    {"TwoCopiesAheadOfASlowReply",
        [](int n) {
            if (Every(n, 5))
                return ReplyFault{ReplyFault::Double, 3, true, 2};
            return Every(n, 5, 1) ? ReplyFault{ReplyFault::Delay, 40} : ReplyFault{};
        }},
    // Every reply late, in order: each lands at its own moment in a later
    // exchange, also as that one's command goes out.
    {"EveryReplyLate",
        [](int n) { return Every(n, 1) ? ReplyFault{ReplyFault::Delay, 2200 + n * 97 % 800, true} : ReplyFault{}; },
        -1, 100},
    // One reply late and overtaken by the replies after it.
    {"LateOnceOutOfOrder", [](int n) { return Once(n, 10, {ReplyFault::Delay, Late, false}); }, 10, 1},
    {"GarbledEverySixth", [](int n) { return Every(n, 6) ? ReplyFault{ReplyFault::Garble} : ReplyFault{}; }},
    {"OtherStationEverySixth",
        [](int n) { return Every(n, 6) ? ReplyFault{ReplyFault::OtherStation} : ReplyFault{}; }},
    {"Mixed",
        [](int n) {
            if (Every(n, 37, 3))
                return ReplyFault{ReplyFault::Drop};
            if (Every(n, 29, 5))
                return ReplyFault{ReplyFault::Delay, Late, true};
            if (Every(n, 23, 7))
                return ReplyFault{ReplyFault::Garble};
            if (Every(n, 11, 9))
                return ReplyFault{ReplyFault::Double, 150};
            if (Every(n, 13, 2))
                return ReplyFault{ReplyFault::Exception};
            if (Every(n, 17, 4))
                return ReplyFault{ReplyFault::OtherStation};
            return ReplyFault{};
        },
        -1, 100},
};

struct Run {
    const Schedule* schedule;
    bool keys;
};

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    return std::string(info.param.schedule->name) + (info.param.keys ? "WithKeys" : "");
}

std::vector<Run> Runs()
{
    std::vector<Run> runs;
    for (const Schedule& schedule : Schedules) {
        runs.push_back({&schedule, false});
        runs.push_back({&schedule, true});
    }
    return runs;
}

class NoisyLine : public ::testing::TestWithParam<Run> {
protected:
    NoisyLine()
    {
        auto set = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Reg", NumberedName("R", KeyRegister));
        set->SetKey(KeyF1);
        set->SetAction(CFuncKeyElement::SetRegister);
        set->WordSize = 16;
        set->SetValue = KeyValue;
        auto momentary = AddBound(doc, 0, std::make_shared<CFuncKeyElement>(), "Coil",
            NumberedName("C", MomentaryCoil));
        momentary->SetKey(KeyF1 + 1);
        momentary->SetAction(CFuncKeyElement::SetCoil);
        momentary->SetCoilOperation(CoilMomentaryOn);
    }

    void FinishPass()
    {
        const auto deadline = Clock::now() + 30s;
        while (control.PassRunning() && Clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_FALSE(control.PassRunning()) << "the pass did not end";
        host.RunPosted();
    }

    // Every value shown is its own read's, and the screen is the one the
    // device chose at the start.
    void ExpectOwnValues(int pass)
    {
        for (std::size_t k = 0; k < registers.size(); ++k) {
            const auto [address, value] = noisy_line::Values[k];
            const std::string shown = registers[k]->GetEntryText();
            EXPECT_TRUE(shown == noisy_line::Shown(value) || shown == noisy_line::Shown(0))
                << "pass " << pass << ": R" << address << " shows " << shown;
        }
        EXPECT_EQ(doc.CurrentScreenNumber, 1) << "pass " << pass;
    }

    bool AllShown() const
    {
        return std::ranges::all_of(registers,
            [](const auto& reg) { return reg->GetEntryText() != noisy_line::Shown(0); });
    }

    void PressKeys()
    {
        for (const int key : {static_cast<int>(KeyF1), KeyF1 + 1}) {
            control.Keypad().PressKey(key);
            control.Keypad().ReleaseKey();
        }
        ++presses;
    }

    ModbusSlave slave{Station};
    ComPortOverride port{ComPort, slave.ClientPath()};
    RecordingUserInterface ui;
    CVX50TextDoc doc;
    ProtocolFunctionTable protocol;
    QueuedSimulationHost host;
    int simulating = 0;
    SimulationControl control{doc, protocol, host, simulating};
    std::vector<std::shared_ptr<CRegisterElement>> registers = noisy_line::SetUp(doc, slave, ComPort);
    int presses = 0;
};

TEST_P(NoisyLine, ValuesAreTheirReadsAndTheLineComesBack)
{
    const Schedule& schedule = *GetParam().schedule;
    const bool repeating = schedule.lastFault < 0;
    doc.SetWorkingElements(doc.FindScreenByNumber(1)->Elements);
    control.OnSimulate();
    ASSERT_EQ(simulating, 1);
    FinishPass();
    ASSERT_FALSE(control.Shared().LinkTimeout);
    slave.SetReplySchedule(schedule.faults);

    // Repeating faults run a fixed number of passes; a last fault, until
    // the passes after it are whole again.
    const int passes = repeating ? 12 : 200;
    int linkLost = 0;
    int dataErrors = 0;
    int faultedPass = -1;
    int wholeAfter = 0;
    for (int pass = 1; pass <= passes && wholeAfter < 3; ++pass) {
        if (GetParam().keys && pass % 3 == 0 && !control.Shared().LinkTimeout)
            PressKeys();
        control.OnTimer();
        FinishPass();
        ExpectOwnValues(pass);
        const bool whole = !control.Shared().LinkTimeout && !control.Shared().DataError;
        linkLost += control.Shared().LinkTimeout ? 1 : 0;
        dataErrors += control.Shared().DataError ? 1 : 0;
        if (!repeating && faultedPass < 0 && slave.RepliesSent() > schedule.lastFault)
            faultedPass = pass;
        // Once the line has settled after the last fault, the passes are
        // whole again: three in a row end the run.
        if (faultedPass >= 0 && pass > faultedPass)
            wholeAfter = whole ? wholeAfter + 1 : 0;
    }
    if (!repeating) {
        EXPECT_GE(wholeAfter, 3) << "the line never came back after the last fault in pass " << faultedPass;
        EXPECT_TRUE(AllShown());
    }
    if (schedule.linkLostAtMost < 100) {
        EXPECT_LE(linkLost, schedule.linkLostAtMost);
    }
    if (schedule.dataErrorsAtMost < 100) {
        EXPECT_LE(dataErrors, schedule.dataErrorsAtMost);
    }

    // The keys' exchanges end, then the stop releases what is still held.
    for (int pass = 0; control.Keypad().ExchangesUnderWay() && pass < 20; ++pass) {
        control.OnTimer();
        FinishPass();
    }
    control.OnSimulate();
    FinishPass();
    control.OnTimer();
    host.RunPosted();
    ASSERT_EQ(simulating, 0);

    int keyWrites = 0;
    int coilWrites = 0;
    for (const ModbusSlave::Request& request : slave.Requests()) {
        const bool keyWrite = request.function == 6 && request.address == KeyRegister;
        const bool coilWrite = request.function == 5 && request.address == MomentaryCoil;
        const bool read = request.function == 1 || request.function == 3;
        keyWrites += keyWrite ? 1 : 0;
        coilWrites += coilWrite ? 1 : 0;
        EXPECT_TRUE(read || keyWrite || coilWrite)
            << "a write nobody asked for: function " << request.function << " at " << request.address;
    }
    EXPECT_LE(keyWrites, presses);
    EXPECT_EQ(coilWrites % 2, 0) << "a momentary press without its release";
    EXPECT_FALSE(slave.Coil(MomentaryCoil)) << "the momentary key's output is left on";
}

INSTANTIATE_TEST_SUITE_P(Schedules, NoisyLine, ::testing::ValuesIn(Runs()), RunName);

} // namespace
