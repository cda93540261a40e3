#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// A file descriptor that is closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int Get() const { return m_fd; }
    // Closes now; false when the close reports an error (a write that
    // the system only now found it could not complete).
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Opens `path` with `flags` (O_RDONLY or O_RDWR, and any others) when it is
// a regular file; -1 for anything else. O_NONBLOCK is added so that the
// open of a FIFO does not wait for a writer. `info` gets the file's status.
// errno tells why not: EISDIR for a folder, ENXIO for a device or a FIFO.
int OpenRegularFile(const std::string& path, int flags, struct stat& info);

// Whether the statuses `a` and `b` are of one file (device and inode).
inline bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name `path` leads to the file of status `file` (its device
// and inode): the file the name itself is with O_NOFOLLOW in `flags`, else
// the end of its links.
bool NameLeadsTo(const std::string& path, int flags, const struct stat& file);

// The path that the system gives the open file `fd` (the name it was
// opened by, its links followed); nothing, with errno set, where it gives
// none.
std::optional<std::string> PathOfOpenFile(int fd);

// Reads into `buffer` from `used` on until it is full or the file ends;
// the count of bytes it then holds, nothing on a read error.
std::optional<std::size_t> FillBuffer(int fd, std::string& buffer, std::size_t used);

// Writes all of `data` at the descriptor's position; false when a write fails.
bool WriteAllBytes(int fd, std::string_view data);
