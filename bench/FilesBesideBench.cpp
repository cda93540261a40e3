// Opening and saving a project beside 10,000 files under the names the
// program gives its copies of old bytes, against the same in an empty
// folder: files of other users under the project's own name (anyone may put
// such files in a shared folder, as /tmp is; run as root, which gives them
// to 100 other users), and the copies of 10,000 other projects. Goal: about
// the cost of the empty folder.
#include "SideBySide.h"

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kOtherFiles = 10000;
constexpr int kOtherUsers = 100;

// What stands beside the project.
enum Beside {
    Nothing,
    OtherUsersFiles,      // under the names of the project's copies
    OtherProjectsCopies,  // the user's own, of other projects
};

// A folder with a saved project, and `beside` next to it; not made when
// those files cannot be.
struct ProjectFolder {
    QTemporaryDir folder;
    CVX50TextDoc doc;
    std::string path = folder.path().toStdString() + "/p.opf";
    bool made = false;

    explicit ProjectFolder(Beside beside)
    {
        SetProgramFolder(folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        made = WriteAddressTableFile(DeviceTablePath("MYDEV"), {"ModBus Slave.dll", 0, 30, 0}, "MYDEV", {})
            && SaveProjectFile(doc, path, true);
        for (int k = 0; made && beside != Nothing && k < kOtherFiles; ++k) {
            char name[64];
            if (beside == OtherUsersFiles)
                std::snprintf(name, sizeof name, "/p.opf.tmp%016x.old", k + 1);
            else
                std::snprintf(name, sizeof name, "/q%d.opf.tmp%016x.old", k, k + 1);
            const std::string file = folder.path().toStdString() + name;
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            made = fd >= 0 && ::write(fd, name, 60) == 60
                && (beside != OtherUsersFiles || ::fchown(fd, 60000 + k % kOtherUsers, 60000) == 0);
            ::close(fd);
        }
    }
};

ProjectFolder& Folder(int beside)
{
    static ProjectFolder empty(Nothing);
    static ProjectFolder othersFiles(OtherUsersFiles);
    static ProjectFolder otherCopies(OtherProjectsCopies);
    return beside == OtherUsersFiles ? othersFiles : beside == OtherProjectsCopies ? otherCopies : empty;
}

// Times `action` on the project beside the folder's other files; `failure`
// tells why a run that `action` fails stops.
void TimeBeside(benchmark::State& state, const char* failure, const std::function<bool(ProjectFolder&)>& action)
{
    ProjectFolder& folder = Folder(static_cast<int>(state.range(0)));
    if (!folder.made) {
        state.SkipWithError("the files beside cannot be made (other users' files need root)");
        return;
    }
    for (auto _ : state) {
        if (!action(folder)) {
            state.SkipWithError(failure);
            return;
        }
    }
    state.SetLabel("goal: about the empty folder's");
}

void OpenProject(benchmark::State& state)
{
    TimeBeside(state, "the project did not open", [](ProjectFolder& folder) {
        CVX50TextDoc doc;
        bool display = true;
        return OpenProjectFile(doc, folder.path, display);
    });
}
BENCHMARK(OpenProject)->ArgName("beside")->DenseRange(Nothing, OtherProjectsCopies)->Iterations(20)->Apply(SideBySide);

void SaveProject(benchmark::State& state)
{
    TimeBeside(state, "the project was not saved",
        [](ProjectFolder& folder) { return SaveProjectFile(folder.doc, folder.path, true); });
}
BENCHMARK(SaveProject)->ArgName("beside")->DenseRange(Nothing, OtherProjectsCopies)->Iterations(20)->Apply(SideBySide);

} // namespace

int main(int argc, char** argv)
{
    return RunSideBySide(argc, argv);
}
