#pragma once

// The bytes this process has read from files so far (/proc/self/io,
// "rchar": every read and pread), for tests that a reader stops at a
// file's start: a count that a busy machine does not change, as it changes
// the time a read takes. Header-only.

#include <cstdint>
#include <fstream>
#include <string>

inline std::uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// The bytes read while `action` runs.
template <class Action>
std::uint64_t BytesReadDuring(Action action)
{
    const std::uint64_t before = BytesReadSoFar();
    action();
    return BytesReadSoFar() - before;
}
