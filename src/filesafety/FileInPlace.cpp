#include "filesafety/FileInPlace.h"

#include "base/PathParts.h"
#include "filesafety/CompletionRecord.h"
#include "filesafety/FileAccessList.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/FileLock.h"
#include "filesafety/FilesBeside.h"
#include "filesafety/KilledWriteLeftovers.h"
#include "filesafety/OldBytesCopy.h"

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Concern = FileWriteResult::Concern;

} // namespace

FileDescriptor RecordCompletion(const std::string& target, int file, const struct stat& info,
                                std::string_view data, std::vector<RecordedCopy> copies, std::string& path)
{
    FileDescriptor record(CreateFileBeside(target, BesideFile::CompletionRecord, 0600, path, &info));
    if (record.Get() < 0)
        return record;
    GiveReadAccessOf(file, info, record.Get());
    if (!WriteCompletionRecord(record.Get(),
                               {FileIdentity::Of(info), data.size(), HashOfWrittenBytes(data), std::move(copies)})) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return FileDescriptor(-1);
    }
    return record;
}

namespace {

// Removes the copy at `path` of a write that gives up before the file is
// touched, and gives `failure`, taken while errno still tells why.
FileWriteResult GiveUp(const std::string& path, const FileWriteResult& failure)
{
    ::unlink(path.c_str());
    return failure;
}

} // namespace

FileWriteResult WriteInPlace(const std::string& target, std::string_view data)
{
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
    FileDescriptor copy(CreateFileBeside(target, BesideFile::NewContent, 0600, copyPath, &info));
    if (copy.Get() < 0)
        return FileWriteResult::Failed(FolderOf(target), Concern::Folder);
    GiveReadAccessOf(file.Get(), info, copy.Get());
    const std::optional<std::uint64_t> length
        = MakeOldBytesCopy(file.Get(), FileIdentity::Of(info), data, copy.Get());
    struct stat copyInfo {};
    if (!length || ::fstat(copy.Get(), &copyInfo) != 0)
        return GiveUp(copyPath, FileWriteResult::Failed(target));
    if (!RenameFileBesideAs(copyPath, BesideFile::OldContent))
        return GiveUp(copyPath, FileWriteResult::Failed(FolderOf(target), Concern::Folder));
    // Copies of other writes that stay beside the file must not be taken,
    // against the new bytes, for what their killed write left.
    BesideAWrite beside = LookBesideAWrite(target, file.Get(), info, copyInfo, file.Listing());
    std::string recordPath;
    FileDescriptor record(-1);
    if (!beside.copies.empty()) {
        record = RecordCompletion(target, file.Get(), info, data, beside.copies, recordPath);
        if (record.Get() < 0)
            return GiveUp(copyPath, FileWriteResult::Failed(FolderOf(target), Concern::Folder));
    }
    // The names of the copy and of the record must outlast a crash as well.
    SyncFolderOf(target);
    FileWriteResult result;
    if (!WriteInBlocks(file.Get(), data)) {
        result = FileWriteResult::Failed(target);
        if (!WriteBackOldBytes(copy.Get(), *length, file.Get()))
            return FileWriteResult::Failed(copyPath, Concern::OldBytesCopy);
        if (record.Get() >= 0)
            ::unlink(recordPath.c_str());
    } else {
        RemoveSuperseded(beside, recordPath);
    }
    RetireCopy(copyPath, copy.Get());
    SyncFolderOf(target);
    return result;
}
