#include "base/FileInPlace.h"

#include "base/FileDescriptor.h"
#include "base/FilesBeside.h"

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Opens the regular file at `path` (no link followed) with `flags`; -1 for
// anything else.
int OpenRegularNoLink(const std::string& path, int flags)
{
    struct stat info {};
    return OpenRegularFile(path, flags | O_NOFOLLOW, info);
}

// Makes the bytes of `to` those of `from`, read from its start, and syncs
// them. Goes through a small buffer: the file may be large.
bool CopyBytes(int from, int to)
{
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return false;
    std::string buffer(1 << 16, '\0');
    off_t length = 0;
    for (;;) {
        const std::optional<std::size_t> got = FillBuffer(from, buffer, 0);
        if (!got || !WriteAllBytes(to, std::string_view(buffer.data(), *got)))
            return false;
        length += static_cast<off_t>(*got);
        if (*got < buffer.size())
            break;
    }
    return ::ftruncate(to, length) == 0 && ::fsync(to) == 0;
}

bool WriteBytes(int fd, std::string_view data)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAllBytes(fd, data)
        && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
}

} // namespace

bool WriteInPlace(const std::string& target, std::string_view data)
{
    FileDescriptor file(OpenRegularNoLink(target, O_RDWR));
    if (file.Get() < 0)
        return false;
    std::string copyPath;
    FileDescriptor copy(CreateFileBeside(target, BesideFile::OldContent, 0600, copyPath));
    if (copy.Get() < 0)
        return false;
    if (!CopyBytes(file.Get(), copy.Get())) {
        ::unlink(copyPath.c_str());
        return false;
    }
    // The copy's name must outlast a crash as well.
    SyncFolderOf(target);
    const bool written = WriteBytes(file.Get(), data);
    if (!written && !CopyBytes(copy.Get(), file.Get()))
        return false;
    ::unlink(copyPath.c_str());
    SyncFolderOf(target);
    return written;
}

bool RestoreFromCopy(const std::string& target, const std::string& copy)
{
    const FileDescriptor from(OpenRegularNoLink(copy, O_RDONLY));
    const FileDescriptor to(OpenRegularNoLink(target, O_RDWR));
    if (from.Get() < 0 || to.Get() < 0 || !CopyBytes(from.Get(), to.Get()) || ::unlink(copy.c_str()) != 0)
        return false;
    SyncFolderOf(target);
    return true;
}
