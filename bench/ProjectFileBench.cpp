// Saving and opening the largest project the file can hold: 256 screens of
// 255 elements of every kind. Both should pass unnoticed by the user. The
// second set leaves the pictures out, to show what they add. The heap the
// opened project holds is measured on its own.
// Opening is measured as the reader alone and as the main window runs it
// (the File New before it, the reading, the refreshed windows), also over a
// project that is open with a full undo history. Each label names the goal.
#include "EditHistory.h"
#include "LargestProject.h"
#include "MemoryUse.h"

#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/GuiUserInterface.h"
#include "shell/ui/ProjectOpen.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

LargeProject& Project(bool withPictures)
{
    static LargeProject all(true);
    static LargeProject noPictures(false);
    return withPictures ? all : noPictures;
}

void BM_SaveLargestProject(benchmark::State& state)
{
    LargeProject& project = Project(state.range(0) != 0);
    const std::string path = project.folder.path().toStdString() + "/large.opf";
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFile(project.doc, path, true));
    state.counters["bytes"] = static_cast<double>(project.bytes.size());
    state.SetLabel("goal < 100 ms, with its fdatasync");
}
BENCHMARK(BM_SaveLargestProject)->ArgName("pictures")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same save of a project with a second name (a hard link): it is written
// in place, with a copy of its old bytes kept beside it until the new ones
// are on the disk. Compared by its CPU time with the build before the
// copies recorded the new bytes' hashes.
void BM_SaveLargestProjectInPlace(benchmark::State& state)
{
    LargeProject& project = Project(state.range(0) != 0);
    const std::string path = project.folder.path().toStdString() + "/linked.opf";
    if (!SaveProjectFile(project.doc, path, true) || ::link(path.c_str(), (path + ".link").c_str()) != 0) {
        state.SkipWithError("the project cannot be given a second name");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProjectFile(project.doc, path, true));
    ::unlink((path + ".link").c_str());
    state.counters["bytes"] = static_cast<double>(project.bytes.size());
    state.SetLabel("goal: CPU time within 10 % of the build before the copies' hashes");
}
BENCHMARK(BM_SaveLargestProjectInPlace)->ArgName("pictures")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The path of the project saved as a file, for the benchmarks that open it.
std::string SavedProject(bool withPictures)
{
    LargeProject& project = Project(withPictures);
    const std::string path = project.folder.path().toStdString() + "/open.opf";
    SaveProjectFile(project.doc, path, true);
    return path;
}

void BM_OpenLargestProject(benchmark::State& state)
{
    const std::string path = SavedProject(state.range(0) != 0);
    StartWithFreshPages();
    for (auto _ : state) {
        CVX50TextDoc doc;
        bool display = true;
        benchmark::DoNotOptimize(OpenProjectFile(doc, path, display));
    }
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_OpenLargestProject)->ArgName("pictures")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The largest project without pictures as the built-in PN07 (whose table
// projects do not embed) saves it: its file, its table and the device file's
// path and keys.
struct Pn07Project {
    std::string path;
    AddressTable table;
    std::string tablePath;
    DeviceKeys keys;
};

const Pn07Project* SavedAsPn07()
{
    static const std::optional<Pn07Project> saved = []() -> std::optional<Pn07Project> {
        LargeProject& project = Project(false);
        CVX50TextDoc builtIn = project.doc.CopyWithoutHistory();
        builtIn.DeviceName = "PN07";
        builtIn.TableEditable = 0;
        Pn07Project pn07{project.folder.path().toStdString() + "/pn07.opf", builtIn.AddressTable,
            DeviceTablePath(builtIn.DeviceName), {builtIn.ProtocolLibraryName, 0, 30, 0}};
        if (!WriteAddressTableFile(pn07.tablePath, pn07.keys, builtIn.DeviceName, builtIn.AddressTable)
            || !SaveProjectFile(builtIn, pn07.path, true))
            return std::nullopt;
        return pn07;
    }();
    return saved ? &*saved : nullptr;
}

// Opens the PN07 project, each open on a device file of `table`.
void OpenPn07On(benchmark::State& state, const Pn07Project& pn07, const AddressTable& table)
{
    const std::string tableFile = FormatAddressTable(pn07.keys, "PN07", table);
    for (auto _ : state) {
        state.PauseTiming();
        if (!WriteFileAtomically(pn07.tablePath, tableFile)) {
            state.SkipWithError("the device's table could not be written");
            return;
        }
        state.ResumeTiming();
        CVX50TextDoc doc;
        bool display = true;
        benchmark::DoNotOptimize(OpenProjectFile(doc, pn07.path, display));
    }
}

// The PN07 project opened on a PC whose device file lists its two groups the
// other way round (arg 0), or after 253 groups of its own in a full table
// (arg 1): no record finds its element at its stored group index.
void BM_OpenLargestProjectOnAnotherPc(benchmark::State& state)
{
    const Pn07Project* pn07 = SavedAsPn07();
    if (!pn07) {
        state.SkipWithError("the project could not be saved as PN07");
        return;
    }
    AddressTable other;
    for (int g = 0; state.range(0) != 0 && g < 253; ++g) {
        ElementGroup pad;
        pad.name = "P" + std::to_string(g);
        pad.elementType = g % 2 == 0 ? BitElementType : Word32ElementType;
        pad.elements = {{"P", 10000 + g, 0}};
        other.push_back(std::move(pad));
    }
    other.push_back(pn07->table.at(1));
    other.push_back(pn07->table.at(0));
    OpenPn07On(state, *pn07, other);
    state.SetLabel("goal < 100 ms, as on its own PC");
}
BENCHMARK(BM_OpenLargestProjectOnAnotherPc)->ArgName("fullTable")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The PN07 project opened on its own PC (arg 0), and on a PC whose groups
// each keep only their first element (arg 1): the open enters the others
// into the table, as it would on a PC with an older device file.
void BM_OpenLargestProjectAsPn07(benchmark::State& state)
{
    const Pn07Project* pn07 = SavedAsPn07();
    if (!pn07) {
        state.SkipWithError("the project could not be saved as PN07");
        return;
    }
    AddressTable table = pn07->table;
    if (state.range(0) != 0)
        for (ElementGroup& group : table)
            group.elements.resize(std::min<std::size_t>(group.elements.size(), 1));
    OpenPn07On(state, *pn07, table);
    state.SetLabel("goal: within 10 % of the previous build");
}
BENCHMARK(BM_OpenLargestProjectAsPn07)->ArgName("lacking")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first open of the PN07 project on its own PC in a process that has
// opened nothing: what File Open costs after start-up, its fresh memory
// included. Each iteration forks a child that opens once; its processor
// time is the figure.
void BM_FirstOpenInAFreshProcess(benchmark::State& state)
{
    const Pn07Project* pn07 = SavedAsPn07();
    if (!pn07 || !WriteAddressTableFile(pn07->tablePath, pn07->keys, "PN07", pn07->table)) {
        state.SkipWithError("the project could not be saved as PN07");
        return;
    }
    for (auto _ : state) {
        StartWithFreshPages();
        const pid_t child = fork();
        if (child == 0) {
            CVX50TextDoc doc;
            bool display = true;
            _exit(OpenProjectFile(doc, pn07->path, display) ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not open the project");
            return;
        }
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    state.SetLabel("goal: within 10 % of the previous build");
}
BENCHMARK(BM_FirstOpenInAFreshProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The heap the opened project holds: its screens, elements and tables, and
// its undo history's first snapshot. Goal: under 15 MB, about 200 bytes an
// element with its screen's lists.
void BM_OpenedLargestProjectHeap(benchmark::State& state)
{
    const std::string path = SavedProject(state.range(0) != 0);
    double heap = 0;
    for (auto _ : state) {
        const double before = HeapMegabytes();
        auto doc = std::make_unique<CVX50TextDoc>();
        bool display = true;
        OpenProjectFile(*doc, path, display);
        heap = HeapMegabytes() - before;
    }
    state.counters["heap_MB"] = heap;
    state.SetLabel("goal < 15 MB");
}
BENCHMARK(BM_OpenedLargestProjectHeap)->ArgName("pictures")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's main window, shown, with its user interface.
struct MainWindow {
    CVX50TextDoc doc;
    CMainFrame frame{doc};
    GuiUserInterface ui{frame};

    MainWindow() { frame.show(); }

    // File Open as the command runs it once the file is chosen, until the
    // windows have handled what the open posted.
    bool Open(const QString& path)
    {
        doc.ProjectModified = 0;
        doc.TidyAndCommitWorkingElements();
        const bool opened = OpenProjectInto(frame, path);
        QCoreApplication::processEvents();
        return opened;
    }
};

void BM_OpenLargestProjectInMainWindow(benchmark::State& state)
{
    const QString path = QString::fromStdString(SavedProject(true));
    MainWindow window;
    StartWithFreshPages();
    for (auto _ : state) {
        if (!window.Open(path)) {
            state.SkipWithError("the project did not open");
            return;
        }
    }
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_OpenLargestProjectInMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// File Open while the largest project is open with a full undo history.
void BM_FileOpenOverFullUndoHistory(benchmark::State& state)
{
    const QString path = QString::fromStdString(SavedProject(true));
    MainWindow window;
    window.Open(path);
    for (auto _ : state) {
        state.PauseTiming();
        FillUndoHistory(window.doc);
        StartWithFreshPages();
        state.ResumeTiming();
        if (!window.Open(path)) {
            state.SkipWithError("the project did not open");
            return;
        }
    }
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_FileOpenOverFullUndoHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

#include "OffscreenBenchmarkMain.h"
