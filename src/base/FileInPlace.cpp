#include "base/FileInPlace.h"

#include "base/FileAccessList.h"
#include "base/FileDescriptor.h"
#include "base/FilesBeside.h"
#include "base/OldBytesCopy.h"
#include "base/PathParts.h"

#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Concern = FileWriteResult::Concern;

bool WriteBytes(int fd, std::string_view data)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAllBytes(fd, data)
        && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
}

// Makes sure that the copy of old bytes at `path` (open as `fd`) never goes
// back: it is removed, or else cut through the descriptor so that it fails
// its proof. Fails, naming the copy, when neither can be done.
FileWriteResult RetireCopy(const std::string& path, int fd)
{
    if (::unlink(path.c_str()) == 0)
        return {};
    const FileWriteResult failure = FileWriteResult::Failed(path, Concern::OldBytesCopy);
    return InvalidateCopy(fd) ? FileWriteResult{} : failure;
}

// Whether the user may remove the file `file` from the folder at `folder`:
// the folder takes changes from the user and, when it is sticky (as /tmp
// is), the user owns the file or the folder, or is root.
bool MayRemove(const std::string& folder, const struct stat& file)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !EffectiveUserMayWrite(folder, info))
        return false;
    const uid_t user = ::geteuid();
    if ((info.st_mode & S_ISVTX) == 0 || user == 0 || user == file.st_uid || user == info.st_uid)
        return true;
    errno = EPERM;
    return false;
}

// Whether the copy may go back into the target (status `target`).
bool Trusted(const FileLeftBeside& copy, const std::string& path, const struct stat& target)
{
    if (copy.info.st_nlink != 1 || (copy.info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return copy.info.st_uid == ::geteuid() || UserMayWrite(copy.info.st_uid, path, target);
}

// Writes the `length` old bytes of the complete, trusted copy back into the
// target (status `info`) and retires the copy; nothing is written when the
// copy could not be removed afterwards.
FileWriteResult PutBack(const std::string& target, const struct stat& info, const FileLeftBeside& copy,
                        std::uint64_t length)
{
    if (!MayRemove(FolderOf(target), copy.info) || !EffectiveUserMayWrite(target, info))
        return FileWriteResult::Failed(copy.path, Concern::OldBytesCopy);
    struct stat opened {};
    const FileDescriptor to(OpenRegularFile(target, O_RDWR | O_NOFOLLOW, opened));
    if (to.Get() < 0)
        return FileWriteResult::Failed(copy.path, Concern::OldBytesCopy);
    if (!WriteBackOldBytes(copy.fd.Get(), length, to.Get()))
        return FileWriteResult::Failed(target);
    const FileWriteResult retired = RetireCopy(copy.path, copy.fd.Get());
    SyncFolderOf(target);
    return retired;
}

} // namespace

FileWriteResult WriteInPlace(const std::string& target, std::string_view data)
{
    struct stat info {};
    FileDescriptor file(OpenRegularFile(target, O_RDWR | O_NOFOLLOW, info));
    if (file.Get() < 0)
        return FileWriteResult::Failed(target);
    std::string copyPath;
    FileDescriptor copy(CreateFileBeside(target, BesideFile::OldContent, 0600, copyPath));
    if (copy.Get() < 0)
        return FileWriteResult::Failed(FolderOf(target), Concern::Folder);
    GiveReadAccessOf(target, info, copy.Get());
    const std::optional<std::uint64_t> length = MakeOldBytesCopy(file.Get(), copy.Get());
    if (!length) {
        const FileWriteResult failure = FileWriteResult::Failed(target);
        ::unlink(copyPath.c_str());
        return failure;
    }
    // The copy's name must outlast a crash as well.
    SyncFolderOf(target);
    FileWriteResult result;
    if (!WriteBytes(file.Get(), data)) {
        result = FileWriteResult::Failed(target);
        if (!WriteBackOldBytes(copy.Get(), *length, file.Get()))
            return result;
        RetireCopy(copyPath, copy.Get());
    } else {
        result = RetireCopy(copyPath, copy.Get());
    }
    SyncFolderOf(target);
    return result;
}

FileWriteResult PutBackLeftovers(const std::string& target)
{
    struct stat info {};
    const bool targetExists = ::lstat(target.c_str(), &info) == 0;
    const uid_t user = ::geteuid();
    std::vector<FileLeftBeside> leftovers = LeftoversBeside(target);
    const FileLeftBeside* toPutBack = nullptr;
    std::uint64_t length = 0;
    for (const FileLeftBeside& file : leftovers) {
        const bool own = file.info.st_uid == user;
        if (file.role == BesideFile::NewContent || !targetExists) {
            if (own)
                ::unlink(file.path.c_str()); // an unfinished new file, or the file the copy kept is gone
            continue;
        }
        if (!Trusted(file, target, info))
            continue;
        if (file.fd.Get() < 0)
            return FileWriteResult::Failed(file.path, Concern::OldBytesCopy, EACCES);
        const std::optional<std::uint64_t> complete = CompleteCopyLength(file.fd.Get());
        if (!complete) {
            if (own)
                ::unlink(file.path.c_str()); // cut short before the file was touched, or retired
            continue;
        }
        if (toPutBack)
            return FileWriteResult::Failed(file.path, Concern::OldBytesCopy, EEXIST);
        toPutBack = &file;
        length = *complete;
    }
    return toPutBack ? PutBack(target, info, *toPutBack, length) : FileWriteResult{};
}
