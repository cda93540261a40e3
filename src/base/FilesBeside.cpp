#include "base/FilesBeside.h"

#include "base/FileLock.h"
#include "base/PathParts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::string_view kOldContentEnding = ".old";
constexpr std::string_view kLockEnding = ".lock";
constexpr std::string_view kRecordEnding = ".rec";
constexpr std::size_t kRandomDigits = 16;
// ".tmp", the random digits, ".old" (or ".rec", as long: the stem of a long
// name stays what earlier versions made it).
constexpr std::size_t kLongestEnding = kTemporaryMark.size() + kRandomDigits + kOldContentEnding.size();
static_assert(kRecordEnding.size() == kOldContentEnding.size());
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

// The folder's limit on the length of a name.
std::size_t LongestNameIn(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The file name `name`, or its cut and marked form when the names beside it
// would not fit the folder's limit `longest`.
std::string StemOf(const std::string& name, std::size_t longest)
{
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
    switch (role) {
    case BesideFile::NewContent: break;
    case BesideFile::OldContent: return kOldContentEnding;
    case BesideFile::CompletionRecord: return kRecordEnding;
    case BesideFile::Lock: return kLockEnding;
    }
    return {};
}

// The limit on names that StemOf is given for the files of `role` in a
// folder whose limit is `longest`: a lock file's ending is longer than the
// one StemOf makes room for, by the difference.
std::size_t LongestNameFor(BesideFile role, std::size_t longest)
{
    const std::size_t beyond = EndingOf(role).size() - std::min(EndingOf(role).size(), kOldContentEnding.size());
    return longest - std::min(longest, beyond);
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

bool AreRandomDigits(std::string_view text)
{
    return text.size() == kRandomDigits && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// The role that the rest of a name after "STEM.tmp" gives, when it is one of
// the names a write makes.
std::optional<BesideFile> RoleOf(std::string_view rest)
{
    BesideFile role = BesideFile::NewContent;
    for (const BesideFile ended : {BesideFile::OldContent, BesideFile::CompletionRecord})
        if (rest.ends_with(EndingOf(ended))) {
            rest.remove_suffix(EndingOf(ended).size());
            role = ended;
        }
    return AreRandomDigits(rest) ? std::optional(role) : std::nullopt;
}

// The length of the stem of a lock file's name ("STEM.tmp<r>.lock"); nothing
// for any other name.
std::optional<std::size_t> StemLengthOfLock(std::string_view name)
{
    if (!name.ends_with(kLockEnding))
        return std::nullopt;
    name.remove_suffix(kLockEnding.size());
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || !AreRandomDigits(name.substr(mark + kTemporaryMark.size())))
        return std::nullopt;
    return mark;
}

// Takes the lock of a file just made, unless someone took it first. A file
// system without locks takes none and still gives the file.
bool LockNewFile(int fd)
{
    if (!TryWriteLock(fd))
        return false;
    // A write that found the file before the lock was taken may have
    // removed it meanwhile.
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

} // namespace

std::string NameOfFileBesideIsFor(std::string_view name)
{
    return std::string(name.substr(0, name.rfind(kTemporaryMark)));
}

FileDescriptor CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path)
{
    const std::string folder = FolderOf(target);
    const std::string start = folder + "/" + StemOf(NameOf(target), LongestNameFor(role, LongestNameIn(folder)))
        + std::string(kTemporaryMark);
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

bool RenameFileBesideAs(std::string& path, BesideFile role)
{
    std::string named = path + std::string(EndingOf(role));
    // Never over a file that took the name meanwhile; a system or a file
    // system that cannot rename so renames as usual.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0
        && ((errno != EINVAL && errno != ENOSYS) || ::rename(path.c_str(), named.c_str()) != 0))
        return false;
    path = std::move(named);
    return true;
}

std::vector<FileLeftBeside> LeftoversBeside(const std::string& target, const struct stat* file, NamesBeside names)
{
    const std::string folderPath = FolderOf(target);
    const std::string ownName = NameOf(target);
    const std::size_t longest = LongestNameIn(folderPath);
    const std::string ownStem = StemOf(ownName, longest);
    std::vector<FileLeftBeside> found;
    const FileDescriptor folderFd(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* folder = folderFd.Get() >= 0 ? ::fdopendir(::dup(folderFd.Get())) : nullptr;
    if (!folder)
        return found;
    // The names alone while the folder is open; their status after, each
    // found from the folder without walking its path again.
    struct Listed {
        std::string name;
        std::size_t stemLength;
        BesideFile role;
    };
    std::vector<Listed> listed;
    std::vector<std::string> namesOfTheFile;
    // The stems of every name in the folder: a copy under a stem that no
    // name has is of a file renamed (or removed) since.
    std::unordered_set<std::string> stemsInFolder;
    bool ownNameListed = false; // under the file's inode
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (file)
            stemsInFolder.insert(StemOf(std::string(name), longest));
        if (file && entry->d_ino == file->st_ino) {
            namesOfTheFile.emplace_back(name);
            ownNameListed = ownNameListed || name == ownName;
        }
        const std::size_t mark = name.rfind(kTemporaryMark);
        if (mark == std::string_view::npos)
            continue;
        if (const std::optional<BesideFile> role = RoleOf(name.substr(mark + kTemporaryMark.size())))
            listed.push_back({std::string(name), mark, *role});
    }
    ::closedir(folder);
    std::vector<std::string> stemsOfTheFile;
    for (const std::string& name : namesOfTheFile)
        stemsOfTheFile.push_back(StemOf(name, longest));
    const bool everyName = file && (names == NamesBeside::AnyName || !ownNameListed);
    found.reserve(listed.size());
    for (const Listed& entry : listed) {
        const std::string_view stem = std::string_view(entry.name).substr(0, entry.stemLength);
        const bool own = stem == ownStem;
        const bool ofTheFile
            = own || std::find(stemsOfTheFile.begin(), stemsOfTheFile.end(), stem) != stemsOfTheFile.end();
        const bool ofNoName = file && !stemsInFolder.contains(std::string(stem));
        if (!own && (entry.role == BesideFile::NewContent || !(ofTheFile || ofNoName || everyName)))
            continue;
        struct stat info {};
        if (::fstatat(folderFd.Get(), entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        std::string path;
        path.reserve(folderPath.size() + 1 + entry.name.size());
        path.append(folderPath).append(1, '/').append(entry.name);
        found.push_back({std::move(path), entry.role, own, ofTheFile, info});
    }
    return found;
}

std::vector<LockFileBeside> LockFilesBeside(const std::string& target, const struct stat& file)
{
    const std::string folderPath = FolderOf(target);
    const std::string ownName = NameOf(target);
    std::vector<LockFileBeside> found;
    const FileDescriptor folderFd(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* folder = folderFd.Get() >= 0 ? ::fdopendir(::dup(folderFd.Get())) : nullptr;
    if (!folder)
        return found;
    std::vector<std::string> namesOfTheFile;
    bool ownNameListed = false; // under the file's inode
    std::vector<std::pair<std::string, std::size_t>> locks; // name, stem length
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (entry->d_ino == file.st_ino) {
            namesOfTheFile.emplace_back(name);
            ownNameListed = ownNameListed || name == ownName;
        }
        if (const std::optional<std::size_t> stem = StemLengthOfLock(name))
            locks.emplace_back(name, *stem);
    }
    ::closedir(folder);
    if (!ownNameListed)
        namesOfTheFile = {ownName}; // the listing tells other numbers
    const std::size_t longest = LongestNameFor(BesideFile::Lock, LongestNameIn(folderPath));
    std::vector<std::string> stems;
    for (const std::string& name : namesOfTheFile)
        stems.push_back(StemOf(name, longest));
    std::sort(locks.begin(), locks.end());
    for (const auto& [name, stemLength] : locks) {
        struct stat info {};
        if (std::find(stems.begin(), stems.end(), name.substr(0, stemLength)) == stems.end()
            || ::fstatat(folderFd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        found.push_back({folderPath + "/" + name, info});
    }
    return found;
}

FileDescriptor OpenLeftover(FileLeftBeside& file, LeftoverUse use)
{
    const bool own = file.info.st_uid == ::geteuid();
    const int access = own ? O_RDWR : O_RDONLY;
    FileDescriptor fd(::open(file.path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (fd.Get() < 0)
        return fd;
    if (::fstat(fd.Get(), &opened) != 0 || opened.st_dev != file.info.st_dev || opened.st_ino != file.info.st_ino) {
        errno = ENOENT;
        return FileDescriptor(-1);
    }
    // A live write holds the write lock of its file from its making on; a
    // read lock, which anyone who may read the file can take, tells nothing
    // and holds nothing back.
    const bool live = WriteLockHeld(fd.Get())
        || (use == LeftoverUse::Remove && own && !TryWriteLock(fd.Get()) && WriteLockHeld(fd.Get()));
    if (live) {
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
