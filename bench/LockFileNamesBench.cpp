// Opening and saving a project (in place: it has a second name) beside
// 10,000 and 100,000 files of other users at the names of its lock files
// (anyone may put such files in a shared folder, as /tmp is; run as root,
// which gives them to 100 other users), with and without a read lock that
// another open of the project holds, which sends every turn through lock
// files. Goal: with the read lock, within x1.5 of the same folder without
// it.
#include "SavedProjectFolder.h"
#include "SideBySide.h"

#include "filesafety/FileDescriptor.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kOtherUsers = 100;

// A folder with a saved project of two names and `planted` files of other
// users at its lock files' names; not made when those cannot be.
struct PlantedFolder : SavedProjectFolder {
    explicit PlantedFolder(int planted)
    {
        made = made && ::link(path.c_str(), (path + ".link").c_str()) == 0;
        for (int k = 0; made && k < planted; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/p.opf.tmp%016x.lock", k + 1);
            const int fd = ::open((folder.path().toStdString() + name).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            made = fd >= 0 && ::fchown(fd, 60000 + k % kOtherUsers, 60000) == 0;
            ::close(fd);
        }
    }
};

PlantedFolder& Folder(int planted)
{
    static std::unique_ptr<PlantedFolder> folders[2];
    std::unique_ptr<PlantedFolder>& folder = folders[planted > 10000];
    if (!folder)
        folder = std::make_unique<PlantedFolder>(planted);
    return *folder;
}

// The project open, holding a read lock as another program of a user who
// may only read it can; invalid when it cannot be taken.
FileDescriptor ReadLocked(const std::string& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fd.Get() >= 0 && ::fcntl(fd.Get(), F_OFD_SETLK, &lock) == 0 ? std::move(fd) : FileDescriptor(-1);
}

// Times `action` on the project beside range(0) planted names, with the
// read lock when range(1) is 1.
void TimePlanted(benchmark::State& state, const char* failure, const std::function<bool(PlantedFolder&)>& action)
{
    PlantedFolder& folder = Folder(static_cast<int>(state.range(0)));
    if (!folder.made) {
        state.SkipWithError("the planted files cannot be made (other users' files need root)");
        return;
    }
    const FileDescriptor lock(state.range(1) == 1 ? ReadLocked(folder.path) : FileDescriptor(-1));
    if (state.range(1) == 1 && lock.Get() < 0) {
        state.SkipWithError("the read lock cannot be taken");
        return;
    }
    if (!RunEachIteration(state, failure, [&] { return action(folder); }))
        return;
    state.SetLabel(state.range(1) == 1 ? "goal: x1.5 of without the read lock" : "without the read lock");
}

void OpenPlanted(benchmark::State& state)
{
    TimePlanted(state, "the project did not open", [](PlantedFolder& folder) {
        CVX50TextDoc doc;
        bool display = true;
        return OpenProjectFile(doc, folder.path, display);
    });
}
BENCHMARK(OpenPlanted)->ArgNames({"planted", "readLock"})->ArgsProduct({{10000, 100000}, {0, 1}})->Iterations(10)->Apply(SideBySide);

void SavePlanted(benchmark::State& state)
{
    TimePlanted(state, "the project was not saved",
        [](PlantedFolder& folder) { return SaveProjectFile(folder.doc, folder.path, true); });
}
BENCHMARK(SavePlanted)->ArgNames({"planted", "readLock"})->ArgsProduct({{10000, 100000}, {0, 1}})->Iterations(10)->Apply(SideBySide);

} // namespace

int main(int argc, char** argv)
{
    return RunSideBySide(argc, argv);
}
