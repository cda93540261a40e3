// Opening and saving a project beside many other files, against the same in
// an empty folder: 10,000 files of other users under the project's own
// copies' names (anyone may put such files in a shared folder, as /tmp is;
// run as root, which gives them to 100 other users); the copies that
// killed saves of 10,000 other projects left, those projects no longer in
// the folder (moved away or removed since), as this version names them and
// as earlier versions did; and 100,000 other names. Goal: about the cost of
// the empty folder, but for the earlier versions' copies, which nothing
// tells from the copies of the project renamed (each is looked at).
// ListFolder times the system's listing of the same folders alone: what a
// name costs at least.
#include "SavedProjectFolder.h"
#include "SideBySide.h"

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FilesBeside.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOtherCopies = 10000;
constexpr int kOtherNames = 100000;
constexpr int kOtherUsers = 100;

// What stands beside the project.
enum Beside {
    Nothing,
    OtherUsersFiles,       // under the names of the project's copies
    OtherProjectsCopies,   // the user's own, of projects gone since
    EarlierVersionsCopies, // the same, named as earlier versions named them
    OtherNames,            // files of other names
};

// Puts beside `path` the copy that a killed save of the project at `other`
// left, named as this version names it or (`earlier`) as earlier versions
// did, and removes that project.
bool CopyOfAProjectGone(const std::string& other, bool earlier)
{
    struct stat project {};
    std::string copyPath;
    const int made = ::open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool stated = made >= 0 && ::fstat(made, &project) == 0 && ::close(made) == 0;
    const FileDescriptor copy(
        CreateFileBeside(other, BesideFile::OldContent, 0600, copyPath, earlier ? nullptr : &project));
    const std::string cutShort(60, 'c');
    return stated && copy.Get() >= 0 && ::write(copy.Get(), cutShort.data(), cutShort.size()) == 60
        && ::unlink(other.c_str()) == 0;
}

// A folder with a saved project, and `beside` next to it; not made when
// those files cannot be.
struct ProjectFolder : SavedProjectFolder {
    explicit ProjectFolder(Beside beside)
    {
        const int count = beside == Nothing ? 0 : beside == OtherNames ? kOtherNames : kOtherCopies;
        const std::string at = folder.path().toStdString();
        for (int k = 0; made && k < count; ++k) {
            char name[64];
            if (beside == OtherProjectsCopies || beside == EarlierVersionsCopies) {
                std::snprintf(name, sizeof name, "/q%d.opf", k);
                made = CopyOfAProjectGone(at + name, beside == EarlierVersionsCopies);
                continue;
            }
            if (beside == OtherUsersFiles)
                std::snprintf(name, sizeof name, "/p.opf.tmp%016x.old", k + 1);
            else
                std::snprintf(name, sizeof name, "/n%d.txt", k);
            const int fd = ::open((at + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
    static ProjectFolder earlierCopies(EarlierVersionsCopies);
    static ProjectFolder otherNames(OtherNames);
    switch (beside) {
    case OtherUsersFiles: return othersFiles;
    case OtherProjectsCopies: return otherCopies;
    case EarlierVersionsCopies: return earlierCopies;
    case OtherNames: return otherNames;
    default: return empty;
    }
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
    if (!RunEachIteration(state, failure, [&] { return action(folder); }))
        return;
    state.SetLabel(state.range(0) == EarlierVersionsCopies ? "each copy looked at"
                                                            : "goal: about the empty folder's");
}

void OpenProject(benchmark::State& state)
{
    TimeBeside(state, "the project did not open", [](ProjectFolder& folder) {
        CVX50TextDoc doc;
        bool display = true;
        return OpenProjectFile(doc, folder.path, display);
    });
}
BENCHMARK(OpenProject)->ArgName("beside")->DenseRange(Nothing, OtherNames)->Iterations(20)->Apply(SideBySide);

void SaveProject(benchmark::State& state)
{
    TimeBeside(state, "the project was not saved",
        [](ProjectFolder& folder) { return SaveProjectFile(folder.doc, folder.path, true); });
}
BENCHMARK(SaveProject)->ArgName("beside")->DenseRange(Nothing, OtherNames)->Iterations(20)->Apply(SideBySide);

void ListFolder(benchmark::State& state)
{
    TimeBeside(state, "the folder cannot be listed", [](ProjectFolder& folder) {
        DIR* listing = ::opendir(folder.folder.path().toLocal8Bit().constData());
        if (!listing)
            return false;
        long names = 0;
        while (::readdir(listing))
            ++names;
        ::closedir(listing);
        benchmark::DoNotOptimize(names);
        return true;
    });
    state.SetLabel("the system's listing alone");
}
BENCHMARK(ListFolder)->ArgName("beside")->DenseRange(Nothing, OtherNames)->Iterations(20)->Apply(SideBySide);

} // namespace

int main(int argc, char** argv)
{
    return RunSideBySide(argc, argv);
}
