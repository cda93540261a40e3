#include "filesafety/FileIo.h"

#include "base/PathParts.h"
#include "filesafety/FileAccessList.h"
#include "filesafety/FileAttributes.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/FileInPlace.h"
#include "filesafety/FileLock.h"
#include "filesafety/FilesBeside.h"
#include "filesafety/KilledWriteLeftovers.h"
#include "filesafety/OldBytesCopy.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Concern = FileWriteResult::Concern;

// Where the chain of symbolic links that starts at `link` ends, by reading
// the links: the missing file that a dangling chain leads to.
FileWriteResult EndOfDanglingChain(const std::string& link, std::string& target)
{
    constexpr int kMostLinks = 40; // as the system follows them
    target = link;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {};
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
            return FileWriteResult::Failed(link, Concern::Target, length < 0 ? errno : ENAMETOOLONG);
        const std::string to(text, static_cast<std::size_t>(length));
        target = to.front() == '/' ? to : FolderOf(target) + "/" + to;
    }
    return FileWriteResult::Failed(link, Concern::Target, ELOOP);
}

// The file that a write to `path` replaces: `path` itself, or, when it is a
// symbolic link, the end of its chain of links, so that the links stay. The
// chain is followed by the system's own walk of the path, which refuses
// what its protection of links refuses (a link that another user put in a
// sticky world-writable folder); a chain that the walk follows to a missing
// file leads to that file, which the write creates.
FileWriteResult WriteTarget(const std::string& path, std::string& target)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return {};
    }
    const FileDescriptor end(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (end.Get() < 0) {
        // Not found: the walk allowed every link of the chain and met a
        // missing name at its end.
        return errno == ENOENT ? EndOfDanglingChain(path, target) : FileWriteResult::Failed(path);
    }
    const std::optional<std::string> name = PathOfOpenFile(end.Get());
    if (!name)
        return FileWriteResult::Failed(path, Concern::Target);
    target = *name;
    // The name the system gives must still be that of the file it walked to.
    struct stat walked {};
    if (::fstat(end.Get(), &walked) != 0 || !NameLeadsTo(target, O_NOFOLLOW, walked))
        return FileWriteResult::Failed(path, Concern::Target, ENOENT);
    return {};
}

// Whether a write may put a new file at `target` (no link): the folder takes
// new files from the user, and what stands there now is missing or a regular
// file the user may write. A device, a FIFO or a folder is never replaced.
FileWriteResult MayReplace(const std::string& target)
{
    const std::string folder = FolderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return FileWriteResult::Failed(folder, Concern::Folder);
    if (!S_ISDIR(info.st_mode))
        return FileWriteResult::Failed(folder, Concern::Folder, ENOTDIR);
    if (!EffectiveUserMayWrite(folder, info))
        return FileWriteResult::Failed(folder, Concern::Folder);
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT ? FileWriteResult{} : FileWriteResult::Failed(target);
    if (!S_ISREG(info.st_mode))
        return FileWriteResult::Failed(target, Concern::Target, S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    return EffectiveUserMayWrite(target, info) ? FileWriteResult{} : FileWriteResult::Failed(target);
}

// Renames the complete file `temporary` (open as `made`, holding `data`)
// over `target` once no write in place of the file there runs (FileLock.h):
// a save that renames ends after such a write, and wins. Fails as busy when
// that write holds its lock too long. Where copies of killed writes stay
// beside the target (`copiesBeside`), a record that this write completed,
// naming them, is left first, so that no open takes the new bytes for what
// those writes left; the user's own records and copies of the replaced file
// go once it is replaced.
bool RenameOver(const std::string& temporary, const std::string& target, int made, std::string_view data,
                bool copiesBeside)
{
    struct stat info {};
    const LockedFile replaced(OpenLockedFile(target, O_RDWR | O_NOFOLLOW, info));
    if (replaced.Get() < 0 && errno == EWOULDBLOCK)
        return false;
    BesideAWrite beside;
    std::string recordPath;
    FileDescriptor record(-1);
    struct stat madeInfo {};
    if (copiesBeside && replaced.Get() >= 0)
        beside = LookBesideAWrite(target, replaced.Get(), info, info, replaced.Listing());
    if (!beside.copies.empty()) {
        if (::fstat(made, &madeInfo) != 0)
            return false;
        record = RecordCompletion(target, made, madeInfo, data, beside.copies, recordPath);
        if (record.Get() < 0)
            return false;
        SyncFolderOf(target);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        if (record.Get() >= 0)
            ::unlink(recordPath.c_str());
        return false;
    }
    RemoveSuperseded(beside, recordPath);
    return true;
}

// Writes `data` to a new file beside `target`, syncs it and renames it over
// `target`. The new file has all that the replaced file (status `old`) has
// besides its bytes, given while it is private to the writer and still
// empty, so that at no moment does anyone else see more than the old file
// showed. Without `old` (no file to replace) the new file gets the mode
// that new files get: the umask or the folder's default ACL applies.
// Nothing when the new file cannot be given what the old one has.
std::optional<FileWriteResult> ReplaceByRename(const std::string& target, const struct stat* old,
                                               std::string_view data, bool copiesBeside)
{
    std::string temporary;
    FileDescriptor fd(CreateFileBeside(target, BesideFile::NewContent, old ? 0600 : 0666, temporary));
    if (fd.Get() < 0)
        return FileWriteResult::Failed(FolderOf(target), Concern::Folder);
    if (old && !GiveAttributesOf(target, *old, fd.Get())) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    // The new file's lock stays with a second descriptor until it is renamed:
    // without it, another write's clearing would take it for a leftover.
    const FileDescriptor locked(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (locked.Get() < 0 || !WriteAllBytes(fd.Get(), data) || ::fsync(fd.Get()) != 0 || !fd.Close()
        || !RenameOver(temporary, target, locked.Get(), data, copiesBeside)) {
        const FileWriteResult failure = FileWriteResult::Failed(target);
        ::unlink(temporary.c_str());
        return failure;
    }
    SyncFolderOf(target);
    return FileWriteResult{};
}

} // namespace

FileWriteResult WriteFileWithReason(const std::string& path, std::string_view data)
{
    // Its turns of the file are one.
    const KeptTurn turn;
    std::string target;
    FileWriteResult result = WriteTarget(path, target);
    if (result.Succeeded())
        result = MayReplace(target);
    bool copiesBeside = false;
    if (result.Succeeded())
        result = PutBackLeftovers(target, nullptr, &copiesBeside);
    if (!result.Succeeded())
        return result;
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0)
        return errno == ENOENT ? *ReplaceByRename(target, nullptr, data, false) : FileWriteResult::Failed(target);
    // A file of several names (hard links) keeps them only when it is
    // written in place; so does one whose owner, group or attributes a new
    // file cannot be given.
    if (old.st_nlink == 1)
        if (const std::optional<FileWriteResult> replaced = ReplaceByRename(target, &old, data, copiesBeside))
            return *replaced;
    return WriteInPlace(target, data);
}

bool WriteFileAtomically(const std::string& path, std::string_view data)
{
    return WriteFileWithReason(path, data).Succeeded();
}

void LetWritesPastTheSizeLimitFail()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

// The regular file that `path` leads to, by the walk that writes take;
// nothing for anything else.
std::optional<std::string> RegularTarget(const std::string& path)
{
    std::string target;
    struct stat info {};
    if (!WriteTarget(path, target).Succeeded() || ::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return target;
}

} // namespace

FileWriteResult PutBackKilledWrite(const std::string& path, bool* leftUnfinished)
{
    // A path that is no regular file, or that the walk refuses, has nothing
    // to put back; its read meets the same and says so.
    const std::optional<std::string> target = RegularTarget(path);
    return target ? PutBackLeftovers(*target, leftUnfinished) : FileWriteResult{};
}

std::vector<KeptCopy> CopiesKeptBeside(const std::string& path)
{
    const std::optional<std::string> target = RegularTarget(path);
    return target ? KeptCopiesOf(*target) : std::vector<KeptCopy>{};
}

std::optional<std::string> OldBytesKeptIn(const std::string& path, const FileFormat& format)
{
    struct stat info {};
    const FileDescriptor copy(OpenRegularFile(path, O_RDONLY, info));
    if (copy.Get() < 0)
        return std::nullopt;
    try {
        return OldBytesOfCopy(copy.Get(), format);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}
