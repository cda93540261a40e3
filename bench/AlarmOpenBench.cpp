// Opening a project whose alarm list is as long as the file can hold, 255
// segments of 254 alarms, on a PC whose device table lacks every alarm's
// position: the open enters all 64,770 of them into the table, at every open
// until the project is saved. Once with the alarms on coils, once on bits of
// words. The reader alone is measured, as the file's largest project is.
#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kSegments = 255;
constexpr int kAlarms = 254;

// The project's file, and the device's table file without the alarms'
// positions, which each open is given anew.
struct AlarmProject {
    QTemporaryDir folder;
    std::string path;
    std::string lackingTable;

    explicit AlarmProject(bool bitsOfWords)
    {
        SetProgramFolder(folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
        CVX50TextDoc built;
        built.DeviceName = "BENCH";
        built.ProtocolLibraryName = "ModBus Slave.dll";
        built.TableEditable = 0; // the table is read from the device's file
        ElementGroup group;
        group.name = "M";
        group.elementType = BitElementType;
        group.accessMode = bitsOfWords ? WordBitMode : CoilOrMultiWriteMode;
        const DeviceKeys keys{built.ProtocolLibraryName, 0, 30, 0};
        lackingTable = FormatAddressTable(keys, built.DeviceName, {group});
        for (int key = 0; key < kSegments * kAlarms; ++key) {
            const int word = bitsOfWords ? key / 16 : key;
            const int bit = bitsOfWords ? key % 16 : 0;
            group.elements.push_back({"A" + std::to_string(key), word, bit});
        }
        built.AddressTable = {group};
        for (int s = 0; s < kSegments; ++s) {
            AlarmSegment segment;
            segment.Station = "1";
            segment.Port = "0";
            segment.GroupName = group.name;
            segment.StartIndex = std::to_string(s * kAlarms);
            segment.Number = s + 1;
            for (int k = 0; k < kAlarms; ++k)
                segment.Entries.push_back(
                    {group.elements[static_cast<std::size_t>(s * kAlarms + k)].name, "alarm " + std::to_string(k)});
            segment.Entries.emplace_back();
            built.AlarmSegments.push_back(std::move(segment));
        }
        path = folder.path().toStdString() + "/alarms.opf";
        if (!SaveProjectFile(built, path, true))
            throw std::runtime_error("the project of many alarms did not save");
    }
};

void BM_OpenAlarmsTheTableLacks(benchmark::State& state)
{
    const bool bitsOfWords = state.range(0) != 0;
    AlarmProject project(bitsOfWords);
    const std::string tablePath = DeviceTablePath("BENCH");
    for (auto _ : state) {
        state.PauseTiming();
        if (!WriteFileAtomically(tablePath, project.lackingTable)) {
            state.SkipWithError("the device's table could not be written");
            return;
        }
        state.ResumeTiming();
        CVX50TextDoc doc;
        bool display = true;
        if (!OpenProjectFile(doc, project.path, display)
            || doc.AddressTable.at(0).elements.size() != static_cast<std::size_t>(kSegments * kAlarms)) {
            state.SkipWithError("the project did not open with every alarm's position");
            return;
        }
    }
    state.SetLabel("goal < 1.7 s, the build before the alarms' positions were put in order");
}
BENCHMARK(BM_OpenAlarmsTheTableLacks)->ArgName("bitsOfWords")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

#include "OffscreenBenchmarkMain.h"
