#include "base/FileIo.h"

#include "base/FileAttributes.h"
#include "base/FileDescriptor.h"
#include "base/FileInPlace.h"
#include "base/FilesBeside.h"
#include "base/PathParts.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a write to `path` replaces: the end of a chain of symbolic links,
// so that the links stay. A link whose end is missing leads to the missing
// file, which the write creates. Nothing when a link cannot be read or the
// chain does not end.
std::optional<std::string> WriteTarget(const std::string& path)
{
    constexpr int kMostLinks = 40; // as the system follows them
    std::string target = path;
    for (int link = 0; link <= kMostLinks; ++link) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return target;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text)
            return std::nullopt;
        const std::string to(text, static_cast<std::size_t>(length));
        target = to.front() == '/' ? to : FolderOf(target) + "/" + to;
    }
    return std::nullopt;
}

// Whether the effective user may write `path` by its permission bits. The
// system lets root write anything; a file or folder that grants nobody
// write is still taken as write-protected then, as root's own tools do.
bool UserMayWrite(const std::string& path, const struct stat& info)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    return ::geteuid() != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Whether a write may put a new file at `target` (no link): the folder takes
// new files from the user, and what stands there now is missing or a regular
// file the user may write. A device, a FIFO or a folder is never replaced.
bool MayReplace(const std::string& target)
{
    const std::string folder = FolderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !UserMayWrite(folder, info))
        return false;
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && UserMayWrite(target, info);
}

// Clears what writes of `target` left behind when their process ended part
// way: their new files go, and the copy of the old bytes that a write in
// place kept is written back first. False when such a copy cannot be
// written back; it then stays.
bool ClearLeftovers(const std::string& target)
{
    const FilesLeftBeside leftovers = LeftoversBeside(target);
    for (const std::string& temporary : leftovers.newContent)
        ::unlink(temporary.c_str());
    struct stat info {};
    const bool targetExists = ::lstat(target.c_str(), &info) == 0;
    for (const std::string& copy : leftovers.oldContent) {
        if (!targetExists)
            ::unlink(copy.c_str()); // the file it kept is gone
        else if (!RestoreFromCopy(target, copy))
            return false;
    }
    return true;
}

enum class Replacement { Done, Failed, AttributesRefused };

// Writes `data` to a new file beside `target`, syncs it and renames it over
// `target`. The new file has all that the replaced file (status `old`) has
// besides its bytes, given while it is private to the writer and still
// empty, so that at no moment does anyone else see more than the old file
// showed. Without `old` (no file to replace) the new file gets the mode
// that new files get: the umask or the folder's default ACL applies.
Replacement ReplaceByRename(const std::string& target, const struct stat* old, std::string_view data)
{
    std::string temporary;
    FileDescriptor fd(CreateFileBeside(target, BesideFile::NewContent, old ? 0600 : 0666, temporary));
    if (fd.Get() < 0)
        return Replacement::Failed;
    if (old && !GiveAttributesOf(target, *old, fd.Get())) {
        ::unlink(temporary.c_str());
        return Replacement::AttributesRefused;
    }
    const bool written = WriteAllBytes(fd.Get(), data) && ::fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Replacement::Failed;
    }
    SyncFolderOf(target);
    return Replacement::Done;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data)
{
    const std::optional<std::string> resolved = WriteTarget(path);
    if (!resolved || !MayReplace(*resolved))
        return false;
    const std::string& target = *resolved;
    if (!ClearLeftovers(target))
        return false;
    struct stat old {};
    if (::lstat(target.c_str(), &old) != 0)
        return errno == ENOENT && ReplaceByRename(target, nullptr, data) == Replacement::Done;
    // A file of several names (hard links) keeps them only when it is
    // written in place; so does one whose owner, group or attributes a new
    // file cannot be given.
    if (old.st_nlink == 1) {
        const Replacement replaced = ReplaceByRename(target, &old, data);
        if (replaced != Replacement::AttributesRefused)
            return replaced == Replacement::Done;
    }
    return WriteInPlace(target, data);
}
