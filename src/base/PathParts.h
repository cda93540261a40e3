#pragma once

#include <string>

// The parts of a path with "/" separators.

// The folder part of `path`: "." for a bare name, "/" for a file in the root.
inline std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The name after the last "/".
inline std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
