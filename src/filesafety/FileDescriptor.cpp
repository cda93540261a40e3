/*
 * Wraps raw descriptor calls: opens a path only when it proves a regular file, checks whether a
 * name still leads to an opened file, asks /proc for an open file's path, and loops reads and
 * writes until done, retrying calls cut short by a signal (EINTR).
 */
#include "filesafety/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>

int OpenRegularFile(const std::string& path, int flags, struct stat& info)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // errno is saved before close, which may overwrite it; a failed fstat keeps its own error.
        const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool NameLeadsTo(const std::string& path, int flags, const struct stat& file)
{
    struct stat info {};
    const int found = flags & O_NOFOLLOW ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    return found == 0 && SameFile(info, file);
}

std::optional<std::string> PathOfOpenFile(int fd)
{
    char text[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(self.c_str(), text, sizeof text);
    // A length that fills the whole buffer may be a path readlink cut short; it reports
    // ENAMETOOLONG, as an empty one does.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
        if (length >= 0)
            errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(text, static_cast<std::size_t>(length));
}

std::optional<std::size_t> FillBuffer(int fd, std::string& buffer, std::size_t used)
{
    while (used < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    return used;
}

bool WriteAllBytes(int fd, std::string_view data)
{
    while (!data.empty()) {
        // Each call asks for at most 1 GiB (1u << 30); a short write just moves the view on and
        // loops.
        const std::size_t piece = std::min<std::size_t>(data.size(), 1u << 30);
        const ssize_t n = ::write(fd, data.data(), piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // nothing written, and no error told
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
