// The simulation against a libmodbus slave whose line drops, spoils,
// readdresses, doubles, delays or refuses its replies by schedule, each
// schedule for a fixed time, as the user runs it: passes started by the
// timer, the control register followed, three registers shown. Reports the
// requests the device received, the values shown right and wrong (a value
// that is not its register's) and the passes that ended with the link lost,
// beside a clean line's.

#include "emulator/ComPortOverride.h"
#include "simulator/SimulationControl.h"
#include "support/NoisyLineProject.h"
#include "support/QueuedSimulationHost.h"
#include "support/RecordingUserInterface.h"
#include "transfer/ProtocolFunctionTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Station = 1;
constexpr int ComPort = 12;
constexpr int Late = 2500;
// Seconds each schedule runs; VX50_NOISY_SECONDS changes it.
constexpr int DefaultSeconds = 10;

bool Every(int n, int every, int phase = 0)
{
    return n % every == phase;
}

ReplyFault Mixed(int n)
{
    if (Every(n, 37, 3))
        return {ReplyFault::Drop};
    if (Every(n, 29, 5) || Every(n, 41, 7))
        return {ReplyFault::Delay, Late, true};
    if (Every(n, 23, 7))
        return {ReplyFault::Garble};
    if (Every(n, 31, 9))
        return {ReplyFault::Double, 80};
    if (Every(n, 43, 2))
        return {ReplyFault::Exception};
    if (Every(n, 47, 4))
        return {ReplyFault::OtherStation};
    return {};
}

const std::pair<const char*, ReplySchedule> Schedules[] = {
    {"Clean", [](int) { return ReplyFault{}; }},
    {"GarbledOnce", [](int n) { return n == 40 ? ReplyFault{ReplyFault::Garble} : ReplyFault{}; }},
    {"DroppedOnce", [](int n) { return n == 40 ? ReplyFault{ReplyFault::Drop} : ReplyFault{}; }},
    {"GarbledEverySixth", [](int n) { return Every(n, 6, 5) ? ReplyFault{ReplyFault::Garble} : ReplyFault{}; }},
    {"OtherStationEverySixth",
        [](int n) { return Every(n, 6, 5) ? ReplyFault{ReplyFault::OtherStation} : ReplyFault{}; }},
    {"DoubledEveryFifth80ms",
        [](int n) { return Every(n, 5, 4) ? ReplyFault{ReplyFault::Double, 80} : ReplyFault{}; }},
    {"DoubledEveryFifth3ms", [](int n) { return Every(n, 5, 4) ? ReplyFault{ReplyFault::Double, 3} : ReplyFault{}; }},
    {"LateEveryThirteenth",
        [](int n) { return Every(n, 13, 12) ? ReplyFault{ReplyFault::Delay, 2300, true} : ReplyFault{}; }},
    {"LateFourInARow",
        [](int n) { return n >= 40 && n < 44 ? ReplyFault{ReplyFault::Delay, Late, true} : ReplyFault{}; }},
    {"EveryReplyLate",
        [](int n) { return ReplyFault{ReplyFault::Delay, 2200 + n * 97 % 800, true}; }},
    {"LateOutOfOrder",
        [](int n) { return Every(n, 5, 4) ? ReplyFault{ReplyFault::Delay, 2200 + n * 97 % 800, false} : ReplyFault{}; }},
    {"Mixed", Mixed},
};

int Seconds()
{
    const char* text = std::getenv("VX50_NOISY_SECONDS");
    const int seconds = text ? std::atoi(text) : DefaultSeconds;
    return seconds > 0 && seconds <= 600 ? seconds : DefaultSeconds;
}

void BM_NoisyLine(benchmark::State& state)
{
    const auto& [name, schedule] = Schedules[state.range(0)];
    state.SetLabel(name);
    for (auto _ : state) {
        ModbusSlave slave(Station);
        ComPortOverride port(ComPort, slave.ClientPath());
        RecordingUserInterface ui;
        CVX50TextDoc doc;
        const std::vector<std::shared_ptr<CRegisterElement>> registers = noisy_line::SetUp(doc, slave, ComPort);
        ProtocolFunctionTable protocol;
        QueuedSimulationHost host;
        int simulating = 0;
        SimulationControl control{doc, protocol, host, simulating};
        doc.SetWorkingElements(doc.FindScreenByNumber(1)->Elements);
        slave.SetReplySchedule(schedule);
        control.OnSimulate();

        long passes = 0, linkLost = 0, right = 0, wrong = 0, switched = 0;
        const auto end = Clock::now() + std::chrono::seconds(Seconds());
        while (Clock::now() < end) {
            while (control.PassRunning())
                std::this_thread::sleep_for(1ms);
            host.RunPosted();
            ++passes;
            linkLost += control.Shared().LinkTimeout ? 1 : 0;
            // The registers are shown only on the first screen: on another
            // one their texts are nobody's to see, right or wrong.
            const bool onFirstScreen = doc.CurrentScreenNumber == 1;
            switched += onFirstScreen ? 0 : 1;
            for (std::size_t k = 0; onFirstScreen && k < registers.size(); ++k) {
                const std::string shown = registers[k]->GetEntryText();
                const bool own = shown == noisy_line::Shown(noisy_line::Values[k].second);
                right += own ? 1 : 0;
                wrong += !own && shown != noisy_line::Shown(0) ? 1 : 0;
            }
            // The timer's next tick, 50 ms on.
            std::this_thread::sleep_for(50ms);
            control.OnTimer();
        }
        control.OnSimulate();
        while (control.PassRunning())
            std::this_thread::sleep_for(1ms);
        host.RunPosted();
        control.OnTimer();
        host.RunPosted();

        int writes = 0;
        for (const ModbusSlave::Request& request : slave.Requests())
            writes += request.function == 5 || request.function == 6 ? 1 : 0;
        state.counters["requests"] = slave.RequestCount();
        state.counters["passes"] = static_cast<double>(passes);
        state.counters["linkLostPasses"] = static_cast<double>(linkLost);
        state.counters["valuesRight"] = static_cast<double>(right);
        state.counters["valuesWrong"] = static_cast<double>(wrong);
        state.counters["otherScreenPasses"] = static_cast<double>(switched);
        state.counters["unaskedWrites"] = writes;
    }
}
BENCHMARK(BM_NoisyLine)
    ->DenseRange(0, static_cast<int>(std::size(Schedules)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

#include "OffscreenBenchmarkMain.h"
