#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// Reads into `buffer` from `used` on until it is full or the file ends;
// the count of bytes it then holds, nothing on a read error.
std::optional<std::size_t> FillBuffer(int fd, std::string& buffer, std::size_t used);

// Writes all of `data` at the descriptor's position; false when a write fails.
bool WriteAllBytes(int fd, std::string_view data);
