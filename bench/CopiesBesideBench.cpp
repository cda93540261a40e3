// A save in place of a one-screen project (it has a second name) beside 1,
// 100 and 10,000 complete copies of its old bytes that stay: copies that a
// member of the project's group kept, which the owner (root here) may not
// remove and every save judges. Goal: within x1.10 of the previous version's
// cost on the same folder. Needs root, to give the copies to the member.
#include "SideBySide.h"

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/FilesBeside.h"
#include "filesafety/OldBytesCopy.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The member: the unprivileged user, of the project's group.
constexpr uid_t kMember = 65534;
constexpr gid_t kGroup = 65534;

// A folder with a saved project of two names, 660 of the member's group,
// and `copies` of its old bytes that the member's killed saves kept.
struct FolderWithCopies {
    QTemporaryDir folder;
    CVX50TextDoc doc;
    std::string path = folder.path().toStdString() + "/p.opf";
    bool made = false;

    explicit FolderWithCopies(int copies)
    {
        SetProgramFolder(folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        made = WriteAddressTableFile(DeviceTablePath("MYDEV"), {"ModBus Slave.dll", 0, 30, 0}, "MYDEV", {})
            && SaveProjectFile(doc, path, true) && ::link(path.c_str(), (path + ".link").c_str()) == 0
            && ::chown(path.c_str(), 0, kGroup) == 0 && ::chmod(path.c_str(), 0660) == 0;
        struct stat info {};
        const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        made = made && file.Get() >= 0 && ::fstat(file.Get(), &info) == 0;
        const std::string newer(3000, 'n');
        for (int k = 0; made && k < copies; ++k) {
            std::string copyPath;
            const FileDescriptor copy(CreateFileBeside(path, BesideFile::OldContent, 0600, copyPath, &info));
            made = copy.Get() >= 0 && MakeOldBytesCopy(file.Get(), FileIdentity::Of(info), newer, copy.Get())
                && ::fchown(copy.Get(), kMember, kGroup) == 0;
        }
    }
};

FolderWithCopies& Folder(int copies)
{
    static std::map<int, std::unique_ptr<FolderWithCopies>> folders;
    std::unique_ptr<FolderWithCopies>& folder = folders[copies];
    if (!folder)
        folder = std::make_unique<FolderWithCopies>(copies);
    return *folder;
}

void SaveInPlace(benchmark::State& state)
{
    FolderWithCopies& folder = Folder(static_cast<int>(state.range(0)));
    if (!folder.made) {
        state.SkipWithError("the copies cannot be made (they need root)");
        return;
    }
    for (auto _ : state) {
        if (!SaveProjectFile(folder.doc, folder.path, true)) {
            state.SkipWithError("the project was not saved");
            return;
        }
    }
    state.SetLabel("goal: within x1.10 of the previous version's");
}
BENCHMARK(SaveInPlace)->ArgName("copies")->Arg(1)->Arg(100)->Arg(10000)->Iterations(20)->Apply(SideBySide)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    return RunSideBySide(argc, argv);
}
