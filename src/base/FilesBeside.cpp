#include "base/FilesBeside.h"

#include "base/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kOldContentEnding = ".old";
constexpr std::size_t kRandomDigits = 16;
// ".tmp", the random digits, ".old".
constexpr std::size_t kLongestEnding = kTemporaryMark.size() + kRandomDigits + kOldContentEnding.size();
// "~" and the 8 hexadecimal digits of the hash that marks a cut name.
constexpr std::size_t kHashMarkLength = 9;
// Names drawn before a write gives up: with 64 random bits, only a folder
// whose every name fails for a reason other than being taken ends it sooner.
constexpr int kMostAttempts = 100;

std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The target's name, or its cut and marked form when the names beside it
// would not fit the folder's limit.
std::string StemOf(const std::string& target)
{
    const std::string name = NameOf(target);
    const long limit = ::pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    if (name.size() + kLongestEnding <= longest)
        return name;
    std::size_t cut = longest > kLongestEnding + kHashMarkLength ? longest - kLongestEnding - kHashMarkLength : 0;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    char mark[kHashMarkLength + 1];
    std::snprintf(mark, sizeof mark, "~%08x", NameHash(name));
    return name.substr(0, cut) + mark;
}

std::string_view EndingOf(BesideFile role)
{
    return role == BesideFile::OldContent ? kOldContentEnding : std::string_view();
}

// 16 hexadecimal digits of a random number from the system's generator.
std::optional<std::string> RandomDigits()
{
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number))
        return std::nullopt;
    char digits[kRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
    return std::string(digits, kRandomDigits);
}

// The role that the rest of a name after "STEM.tmp" gives, when it is one of
// the names a write makes.
std::optional<BesideFile> RoleOf(std::string_view rest)
{
    BesideFile role = BesideFile::NewContent;
    if (rest.ends_with(kOldContentEnding)) {
        rest.remove_suffix(kOldContentEnding.size());
        role = BesideFile::OldContent;
    }
    const bool digits = rest.size() == kRandomDigits && std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    return digits ? std::optional(role) : std::nullopt;
}

// Takes the lock of a file just made, unless someone took it first. A file
// system without locks takes none and still gives the file.
bool LockNewFile(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    // A write that found the file before the lock was taken may have
    // removed it meanwhile.
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

} // namespace

FileDescriptor CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path)
{
    const std::string start = FolderOf(target) + "/" + StemOf(target) + std::string(kTemporaryMark);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const std::optional<std::string> digits = RandomDigits();
        if (!digits)
            return FileDescriptor(-1);
        path = start + *digits + std::string(EndingOf(role));
        FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.Get() >= 0 && LockNewFile(fd.Get()))
            return fd;
        if (fd.Get() < 0 && errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return FileDescriptor(-1);
}

std::vector<FileLeftBeside> LeftoversBeside(const std::string& target)
{
    const std::string folderPath = FolderOf(target);
    const std::string start = StemOf(target) + std::string(kTemporaryMark);
    std::vector<FileLeftBeside> found;
    const FileDescriptor folderFd(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* folder = folderFd.Get() >= 0 ? ::fdopendir(::dup(folderFd.Get())) : nullptr;
    if (!folder)
        return found;
    // The names alone while the folder is open; their status after, each
    // found from the folder without walking its path again.
    std::vector<std::pair<std::string, BesideFile>> names;
    std::vector<bool> ownNames;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        const std::size_t mark = name.rfind(kTemporaryMark);
        const std::optional<BesideFile> role
            = mark == std::string_view::npos ? std::nullopt : RoleOf(name.substr(mark + kTemporaryMark.size()));
        const bool ownName = name.starts_with(start) && mark + kTemporaryMark.size() == start.size();
        if (role && (ownName || *role == BesideFile::OldContent)) {
            names.emplace_back(name, *role);
            ownNames.push_back(ownName);
        }
    }
    ::closedir(folder);
    found.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        struct stat info {};
        if (::fstatat(folderFd.Get(), names[k].first.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            found.push_back({folderPath + "/" + names[k].first, names[k].second, ownNames[k], info});
    }
    return found;
}

FileDescriptor OpenLeftover(FileLeftBeside& file)
{
    const int access = file.info.st_uid == ::geteuid() ? O_RDWR : O_RDONLY;
    FileDescriptor fd(::open(file.path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (fd.Get() < 0)
        return fd;
    if (::fstat(fd.Get(), &opened) != 0 || opened.st_dev != file.info.st_dev || opened.st_ino != file.info.st_ino) {
        errno = ENOENT;
        return FileDescriptor(-1);
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        errno = EWOULDBLOCK;
        return FileDescriptor(-1);
    }
    file.info = opened;
    return fd;
}

void SyncFolderOf(const std::string& target)
{
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}
