#include "base/FileInPlace.h"

#include "base/FileAccessList.h"
#include "base/FileDescriptor.h"
#include "base/FileLock.h"
#include "base/FilesBeside.h"
#include "base/OldBytesCopy.h"
#include "base/PathParts.h"

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

FileWriteResult WriteInPlace(const std::string& target, std::string_view data)
{
    using Concern = FileWriteResult::Concern;
    struct stat info {};
    // Held until the copy is retired: no other write or read of the file
    // meanwhile.
    const LockedFile file(OpenLockedFile(target, O_RDWR | O_NOFOLLOW, info));
    if (file.Get() < 0)
        return FileWriteResult::Failed(target);
    // The copy is made under a new file's name, which it loses once it is
    // complete: a copy cut short is an unfinished new file, which the next
    // write or open removes.
    std::string copyPath;
    FileDescriptor copy(CreateFileBeside(target, BesideFile::NewContent, 0600, copyPath));
    if (copy.Get() < 0)
        return FileWriteResult::Failed(FolderOf(target), Concern::Folder);
    GiveReadAccessOf(file.Get(), info, copy.Get());
    const std::optional<std::uint64_t> length
        = MakeOldBytesCopy(file.Get(), FileIdentity::Of(info), data, copy.Get());
    if (!length) {
        const FileWriteResult failure = FileWriteResult::Failed(target);
        ::unlink(copyPath.c_str());
        return failure;
    }
    if (!RenameFileBesideAs(copyPath, BesideFile::OldContent)) {
        const FileWriteResult failure = FileWriteResult::Failed(FolderOf(target), Concern::Folder);
        ::unlink(copyPath.c_str());
        return failure;
    }
    // The copy's name must outlast a crash as well.
    SyncFolderOf(target);
    FileWriteResult result;
    if (!WriteInBlocks(file.Get(), data)) {
        result = FileWriteResult::Failed(target);
        if (!WriteBackOldBytes(copy.Get(), *length, file.Get()))
            return FileWriteResult::Failed(copyPath, Concern::OldBytesCopy);
    }
    RetireCopy(copyPath, copy.Get());
    SyncFolderOf(target);
    return result;
}
