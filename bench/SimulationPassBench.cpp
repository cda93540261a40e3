// One polling pass of the simulation over a screen of registers read in
// several groups from a libmodbus slave on a pseudo-terminal, run as the
// simulation runs it: handed to the simulation's worker thread, through the
// editor's port class and the Modbus protocol library, the keys' queued
// exchanges after it. Side by side with the same reads made by libmodbus's
// own client, and both in turn on the same worker: the pass's time over the
// client's, against its goal.

#include "SideBySide.h"
#include "model/elements/CRegisterElement.h"
#include "modbusslave/ModbusSlave.h"
#include "simulator/SimulationPass.h"
#include "simulator/SimulationPort.h"
#include "simulator/SimulationShared.h"
#include "simulator/SimulationWorker.h"
#include "support/QuietSimulationEvents.h"
#include "support/SimulationProject.h"
#include "transfer/ProtocolLibrary.h"
#include "transfer/ScreenPollPlan.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

constexpr int Station = 1;
constexpr int Baud = 115200;
constexpr int Passes = 200;
// The pass may cost this much more than libmodbus's client making its reads.
constexpr double GoalRatio = 1.10;

using Clock = std::chrono::steady_clock;

ModbusSlave& Slave()
{
    static ModbusSlave slave(Station);
    return slave;
}

// The screen: ten runs of 16-bit registers, each on 12k, 12k + 2, ...,
// 12k + 8 and 12k + 9: read as 100 registers in ten groups (a read takes at
// most 10 registers with the project's communication buffer).
struct Screen {
    CVX50TextDoc doc;
    ProtocolFunctionTable protocol;
    std::vector<PollGroup> plan;
    bool ready = false;

    Screen()
    {
        UseModbusSlave(doc, 1);
        for (int run = 0; run < 10; ++run)
            for (int offset : {0, 2, 4, 6, 8, 9})
                AddRegister(12 * run + offset);
        PollLists lists;
        ready = LoadProtocolLibrary(doc.ProtocolLibraryName, ProtocolUse::CompileOrSimulate, protocol)
            && !CollectScreenAddressesSilently(doc, 0, lists);
        if (ready)
            plan = BuildPollGroups(doc, protocol.GetReadCoilPos, lists.wordBits, lists.coils, lists.words);
    }

    void AddRegister(int address)
    {
        AddBound(doc, 0, std::make_shared<CRegisterElement>(), "Reg", NumberedName("R", address));
    }

    int Registers() const
    {
        return std::accumulate(plan.begin(), plan.end(), 0, [](int n, const PollGroup& g) { return n + g.length; });
    }
};

Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

void Describe(benchmark::State& state, const Screen& screen)
{
    state.counters["groups"] = static_cast<double>(screen.plan.size());
    state.counters["registers"] = screen.Registers();
}

// The simulation's worker, handed one job at a time as the user-interface
// thread hands it a pass, while this thread waits for the job's end.
class WorkerTurns {
public:
    struct Times {
        Clock::duration took;     // from the hand-over to the job's end on the worker
        Clock::duration handOver; // from the hand-over until the worker began the job
    };

    // Runs `job` on the worker and waits for it: its times, or nothing when
    // it failed. The user-interface thread never waits for a pass (it looks
    // at the next tick), so the waking of this waiting thread is not the
    // job's time.
    std::optional<Times> Run(std::function<bool()> job)
    {
        m_job = std::move(job);
        const Clock::time_point start = Clock::now();
        if (!m_worker.StartPass())
            return std::nullopt;
        m_ended.acquire();
        // The worker marks the job ended just after it returns.
        while (m_worker.PassRunning())
            std::this_thread::yield();
        if (!m_succeeded)
            return std::nullopt;
        return Times{m_end - start, m_begin - start};
    }

private:
    // Written by this thread before the hand-over, by the worker before it
    // releases m_ended.
    std::function<bool()> m_job;
    bool m_succeeded = false;
    Clock::time_point m_begin;
    Clock::time_point m_end;
    std::binary_semaphore m_ended{0};
    SimulationWorker m_worker{[this] {
        m_begin = Clock::now();
        m_succeeded = m_job();
        m_end = Clock::now();
        m_ended.release();
    }};
};

// The port to the slave and a running simulation's shared state: one pass
// as the simulation's worker runs it, the keys' queued exchanges after it.
class SimulatedPasses {
public:
    explicit SimulatedPasses(const Screen& screen)
        : m_screen(screen)
    {
        m_opened = m_port.Serial().InitComm(QString::fromStdString(Slave().ClientPath()), Baud, 8, 0, 1.0f, 2048,
            2048);
        m_shared.SimulationRequested = true;
        m_shared.ReplacePollPlan(screen.plan, 1);
    }

    bool Ready() const { return m_screen.ready && m_opened; }

    // False when an exchange failed or a reply failed its check.
    bool RunOne()
    {
        SimulationPass(m_screen.doc, m_screen.protocol, m_port, m_shared, m_events).Run();
        m_port.RunQueuedExchanges();
        return !m_shared.LinkTimeout && !m_shared.DataError;
    }

private:
    const Screen& m_screen;
    SimulationPort m_port;
    bool m_opened = false;
    SimulationShared m_shared;
    QuietSimulationEvents m_events;
};

// libmodbus's client on the slave, making the reads of the screen's plan.
class ClientReads {
public:
    explicit ClientReads(const Screen& screen)
        : m_screen(screen)
        , m_client(modbus_new_rtu(Slave().ClientPath().c_str(), Baud, 'N', 8, 1), modbus_free)
    {
        m_connected = m_client && modbus_set_slave(m_client.get(), Station) == 0
            && modbus_connect(m_client.get()) == 0;
    }
    ~ClientReads()
    {
        if (m_connected)
            modbus_close(m_client.get());
    }
    ClientReads(const ClientReads&) = delete;
    ClientReads& operator=(const ClientReads&) = delete;

    bool Ready() const { return m_screen.ready && m_connected; }

    // False when a read failed.
    bool RunOne()
    {
        std::uint16_t values[125];
        for (const PollGroup& group : m_screen.plan) {
            if (modbus_read_registers(m_client.get(), group.startAddress, group.length, values) != group.length)
                return false;
        }
        benchmark::DoNotOptimize(values[0]);
        return true;
    }

private:
    const Screen& m_screen;
    std::unique_ptr<modbus_t, void (*)(modbus_t*)> m_client;
    bool m_connected = false;
};

void SimulationPassOfOneScreen(benchmark::State& state)
{
    Screen& screen = TheScreen();
    SimulatedPasses passes(screen);
    if (!passes.Ready()) {
        state.SkipWithError("the library, the screen's plan or the port failed");
        return;
    }
    WorkerTurns worker;
    for (auto _ : state) {
        if (!worker.Run([&] { return passes.RunOne(); })) {
            state.SkipWithError("an exchange failed");
            break;
        }
    }
    Describe(state, screen);
}

void LibmodbusClientSameReads(benchmark::State& state)
{
    const Screen& screen = TheScreen();
    ClientReads client(screen);
    if (!client.Ready()) {
        state.SkipWithError("the plan or the libmodbus client failed");
        return;
    }
    for (auto _ : state) {
        if (!client.RunOne()) {
            state.SkipWithError("read failed");
            return;
        }
    }
    Describe(state, screen);
}

double Median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Each iteration one pass and the client's reads, in turn first, both handed
// to the same worker: they meet the same load, on the same thread, which
// the machine places anew in each repetition. The time is the pass's;
// `pass_over_client_x` is the median pass's time over the median client
// reads', and the median of the repetitions' ratios is the figure beside
// the goal. `handover_us` is the part of either's time that the worker
// took to begin it.
void SimulationPassOverLibmodbusClient(benchmark::State& state)
{
    Screen& screen = TheScreen();
    SimulatedPasses passes(screen);
    ClientReads client(screen);
    if (!passes.Ready() || !client.Ready()) {
        state.SkipWithError("the pass or the libmodbus client could not run");
        return;
    }
    WorkerTurns worker;
    std::vector<double> passSeconds, clientSeconds, handOverSeconds;
    const auto timed = [&worker, &handOverSeconds](auto& way, std::vector<double>& seconds) {
        const auto times = worker.Run([&way] { return way.RunOne(); });
        if (times) {
            seconds.push_back(std::chrono::duration<double>(times->took).count());
            handOverSeconds.push_back(std::chrono::duration<double>(times->handOver).count());
        }
        return times.has_value();
    };
    for (auto _ : state) {
        const bool passFirst = passSeconds.size() % 2 == 0;
        const bool good = passFirst ? timed(passes, passSeconds) && timed(client, clientSeconds)
                                    : timed(client, clientSeconds) && timed(passes, passSeconds);
        if (!good) {
            state.SkipWithError("an exchange failed");
            return;
        }
        state.SetIterationTime(passSeconds.back());
    }
    state.counters["client_us"] = Median(clientSeconds) * 1e6;
    state.counters["pass_us"] = Median(passSeconds) * 1e6;
    state.counters["handover_us"] = Median(handOverSeconds) * 1e6;
    state.counters["pass_over_client_x"] = Median(passSeconds) / Median(clientSeconds);
    char label[64];
    std::snprintf(label, sizeof label, "goal pass_over_client_x <= %.2f", GoalRatio);
    state.SetLabel(label);
    Describe(state, screen);
}

} // namespace

BENCHMARK(SimulationPassOfOneScreen)->Iterations(Passes)->Apply(SideBySide);
BENCHMARK(LibmodbusClientSameReads)->Iterations(Passes)->Apply(SideBySide);
BENCHMARK(SimulationPassOverLibmodbusClient)
    ->Iterations(2 * Passes)
    ->Repetitions(8)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunSideBySide(argc, argv);
}
