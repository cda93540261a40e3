#include "base/FilesBeside.h"

#include "base/FileDescriptor.h"
#include "base/PathParts.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kOldContentEnding = ".old";
// ".tmp", a process id and a counter of up to 10 digits each with "-"
// between, ".old".
constexpr std::size_t kLongestEnding = 4 + 10 + 1 + 10 + 4;
// "~" and the 8 hexadecimal digits of the hash that marks a cut name.
constexpr std::size_t kHashMarkLength = 9;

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

// The process id in `text` when it is "<pid>-<n>".
std::optional<pid_t> WriterOf(std::string_view text)
{
    const char* const end = text.data() + text.size();
    pid_t pid = 0;
    unsigned long counter = 0;
    const auto [dash, pidError] = std::from_chars(text.data(), end, pid);
    if (pidError != std::errc() || pid <= 0 || dash == end || *dash != '-' || dash + 1 == end)
        return std::nullopt;
    const auto [last, counterError] = std::from_chars(dash + 1, end, counter);
    if (counterError != std::errc() || last != end)
        return std::nullopt;
    return pid;
}

bool HasEnded(pid_t process)
{
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

} // namespace

int CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::string start = FolderOf(target) + "/" + StemOf(target) + std::string(kTemporaryMark);
    for (int attempt = 0; attempt < 16; ++attempt) {
        path = start + std::to_string(::getpid()) + "-" + std::to_string(counter++) + std::string(EndingOf(role));
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

FilesLeftBeside LeftoversBeside(const std::string& target)
{
    FilesLeftBeside found;
    const std::string folderPath = FolderOf(target);
    const std::string start = StemOf(target) + std::string(kTemporaryMark);
    DIR* folder = ::opendir(folderPath.c_str());
    if (!folder)
        return found;
    while (const dirent* entry = ::readdir(folder)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(start))
            continue;
        name.remove_prefix(start.size());
        const bool oldContent = name.ends_with(kOldContentEnding);
        if (oldContent)
            name.remove_suffix(kOldContentEnding.size());
        const std::optional<pid_t> writer = WriterOf(name);
        struct stat info {};
        if (writer && HasEnded(*writer)
            && ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            (oldContent ? found.oldContent : found.newContent).push_back(folderPath + "/" + entry->d_name);
    }
    ::closedir(folder);
    return found;
}

void SyncFolderOf(const std::string& target)
{
    FileDescriptor fd(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}
