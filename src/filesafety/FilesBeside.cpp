#include "filesafety/FilesBeside.h"

#include "base/PathParts.h"
#include "filesafety/FileLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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
    case BesideFile::LockInMaking: break;
    }
    return {};
}

// The limit on names that StemOf is given for the files of `role` in a
// folder whose limit is `longest`: a lock file's ending is longer than the
// one StemOf makes room for, by the difference.
std::size_t LongestNameFor(BesideFile role, std::size_t longest)
{
    if (role == BesideFile::LockInMaking)
        role = BesideFile::Lock;
    const std::size_t beyond = EndingOf(role).size() - std::min(EndingOf(role).size(), kOldContentEnding.size());
    return longest - std::min(longest, beyond);
}


// How many of a copy's digits' bits are the tag of its file, and how many
// check the bits before them.
constexpr int kTagBits = 16;
constexpr int kCheckBits = 16;

// SplitMix64's finaliser: each bit of the result depends on every bit of
// `value`.
std::uint64_t Mixed(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
    return value ^ (value >> 31);
}

// The tag that the names of the copies of the file of status `file` carry,
// the file named `name` in the folder open as `folder` (AT_FDCWD: `name` is
// a path): a hash of its device, its inode and, where the file system
// keeps one, its time of birth. A file system gives a freed inode number
// to the next file it makes (a project saved anew, another project), and
// only the time of birth tells those files apart.
std::uint64_t TagOf(int folder, const char* name, const struct stat& file)
{
    struct statx birth {};
    std::uint64_t born = 0;
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME) != 0
        && birth.stx_ino == file.st_ino && makedev(birth.stx_dev_major, birth.stx_dev_minor) == file.st_dev)
        born = static_cast<std::uint64_t>(birth.stx_btime.tv_sec) * 1000000000u + birth.stx_btime.tv_nsec;
    const std::uint64_t inode
        = Mixed(Mixed(static_cast<std::uint64_t>(file.st_dev)) ^ static_cast<std::uint64_t>(file.st_ino));
    return Mixed(inode ^ born) >> (64 - kTagBits);
}

// The check of a copy's random digits and tag, `front`.
std::uint64_t CheckOf(std::uint64_t front)
{
    return Mixed(front ^ 0x5658353020636f70u) >> (64 - kCheckBits);
}

// The number that a new file's digits write: random from the system's
// generator, or for a copy of a file whose copies' tag is `tag`, random
// bits, then the tag and their check.
std::optional<std::uint64_t> NewNameNumber(std::optional<std::uint64_t> tag)
{
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number))
        return std::nullopt;
    if (!tag)
        return number;
    const std::uint64_t front = (number >> (kTagBits + kCheckBits) << kTagBits) | *tag;
    return front << kCheckBits | CheckOf(front);
}

// Which file a copy's name says it copies, against the tag `tag` of a file.
enum class NamedCopyOf {
    ThisFile,
    OtherFile,
    Untold, // no tag (an earlier version's name)
};

NamedCopyOf WhoseCopy(std::uint64_t number, std::uint64_t tag)
{
    const std::uint64_t front = number >> kCheckBits;
    if ((number & ((1u << kCheckBits) - 1)) != CheckOf(front))
        return NamedCopyOf::Untold;
    return (front & ((1u << kTagBits) - 1)) == tag ? NamedCopyOf::ThisFile : NamedCopyOf::OtherFile;
}

// The number that `text` writes when it is the digits of a new file's name:
// 16 lowercase hexadecimal digits. Nothing for any other text.
std::optional<std::uint64_t> NumberOfDigits(std::string_view text)
{
    if (text.size() != kRandomDigits)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            number = number << 4 | static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            number = number << 4 | static_cast<std::uint64_t>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return number;
}

// The length of the stem of a lock file's name ("STEM.tmp<r>.lock"); nothing
// for any other name.
std::optional<std::size_t> StemLengthOfLock(std::string_view name)
{
    if (!name.ends_with(kLockEnding))
        return std::nullopt;
    name.remove_suffix(kLockEnding.size());
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || !NumberOfDigits(name.substr(mark + kTemporaryMark.size())))
        return std::nullopt;
    return mark;
}

// What a name says when it is one of the names a write makes: "STEM.tmp",
// the digits, and ".old" after a copy's or ".rec" after a record's.
struct NameBeside {
    std::size_t stemLength;
    BesideFile role;
    std::uint64_t number; // the digits' number
};

// Looks at the name's end alone, so that a name of another kind costs next
// to nothing.
std::optional<NameBeside> NameBesideOf(std::string_view name)
{
    BesideFile role = BesideFile::NewContent;
    for (const BesideFile ended : {BesideFile::OldContent, BesideFile::CompletionRecord})
        if (name.ends_with(EndingOf(ended))) {
            name.remove_suffix(EndingOf(ended).size());
            role = ended;
        }
    if (name.size() < kTemporaryMark.size() + kRandomDigits)
        return std::nullopt;
    const std::size_t stemLength = name.size() - kRandomDigits - kTemporaryMark.size();
    if (name.substr(stemLength, kTemporaryMark.size()) != kTemporaryMark)
        return std::nullopt;
    const std::optional<std::uint64_t> number = NumberOfDigits(name.substr(stemLength + kTemporaryMark.size()));
    if (!number)
        return std::nullopt;
    return NameBeside{stemLength, role, *number};
}

// Whether `stem` may stand for a name too long to stand beside unchanged:
// it ends in the mark of a hash that StemOf puts there.
bool MayBeCutStem(std::string_view stem)
{
    if (stem.size() < kHashMarkLength || stem[stem.size() - kHashMarkLength] != '~')
        return false;
    return std::all_of(stem.end() - (kHashMarkLength - 1), stem.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Which of `stems`, the stems of copies, a name of the folder open as
// `folder` has, or stands for (a name too long to stand beside unchanged,
// cut by StemOf): the others' files were renamed or removed since. A few
// are looked up one by one; more, or one that may stand for a cut name, by
// one more reading of the folder's names, the only one that cuts them.
std::unordered_set<std::string_view> StemsNamed(int folder, const std::vector<std::string_view>& stems,
                                                std::size_t longest)
{
    constexpr std::size_t kLookups = 16;
    std::unordered_set<std::string_view> named;
    const std::unordered_set<std::string_view> asked(stems.begin(), stems.end());
    const bool anyCut = std::any_of(stems.begin(), stems.end(), MayBeCutStem);
    DIR* listing = asked.size() > kLookups || anyCut ? ::fdopendir(::dup(folder)) : nullptr;
    if (!listing) {
        for (const std::string_view stem : asked) {
            struct stat info {};
            if (::fstatat(folder, std::string(stem).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
                named.insert(stem);
        }
        return named;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const bool cut = name.size() + kLongestEnding > longest;
        if (cut && !anyCut)
            continue; // no stem asked for stands for a cut name
        if (const auto stem = asked.find(cut ? std::string_view(StemOf(std::string(name), longest)) : name);
            stem != asked.end())
            named.insert(*stem);
    }
    ::closedir(listing);
    return named;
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

// The owners of the files under lock files' names in the folders listed
// last (a few: a user may save in one folder and open from another) who
// may own no lock file, by name, with the inode that the listing showed: a name that still leads to that inode has the same owner (only
// root gives a file away), so that the files of others cost a process the
// status of each once, and each later listing the names alone. Those that
// the last listing showed are also kept in the order it read them, names
// and all, one after the other: the next listing mostly reads them in that
// order again, and then finds each by one comparison with the next one
// there, in memory read straight through.
class ListedOwners {
public:
    struct Owner {
        ino_t inode;
        uid_t user;
    };
    // Looked up by the listing's names, with no copy of each: eight bytes
    // at a time, from a seed that the process draws, so that nobody can
    // choose names that all fall together.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const
        {
            static const std::uint64_t seed = NewNameNumber(std::nullopt).value_or(0);
            std::uint64_t hash = Mixed(seed ^ name.size());
            std::size_t at = 0;
            for (; at + sizeof(std::uint64_t) <= name.size(); at += sizeof(std::uint64_t)) {
                std::uint64_t word = 0;
                std::memcpy(&word, name.data() + at, sizeof word);
                hash = Mixed(hash ^ word);
            }
            std::uint64_t rest = 0;
            std::memcpy(&rest, name.data() + at, name.size() - at);
            return static_cast<std::size_t>(Mixed(hash ^ rest));
        }
    };
    using Owners = std::unordered_map<std::string, Owner, NameHash, std::equal_to<>>;

    // Files in the order a listing read them.
    class Order {
    public:
        std::size_t Count() const { return m_placed.size(); }
        std::string_view Name(std::size_t k) const
        {
            return std::string_view(m_names).substr(m_placed[k].at, m_placed[k].length);
        }
        const Owner& OwnerAt(std::size_t k) const { return m_placed[k].owner; }
        void Add(std::string_view name, const Owner& owner)
        {
            m_placed.push_back({m_names.size(), name.size(), owner});
            m_names.append(name);
        }
        void Clear()
        {
            m_names.clear();
            m_placed.clear();
        }

    private:
        struct Placed {
            std::size_t at;
            std::size_t length;
            Owner owner;
        };
        std::string m_names;
        std::vector<Placed> m_placed;
    };

    struct Known {
        Owners owners; // by name, some perhaps gone since
        Order shown;   // as the last listing read them
        Order spare;   // memory for the next order
    };

    // Those known of the folder of status `folder`, taken out: none for a
    // folder not among those listed last.
    static Known Take(const struct stat& folder)
    {
        const std::lock_guard<std::mutex> guard(s_mutex);
        const auto found = std::ranges::find(s_folders, FolderKey{folder.st_dev, folder.st_ino}, &Folder::key);
        if (found == s_folders.end())
            return {};
        Known known = std::move(found->known);
        s_folders.erase(found);
        return known;
    }
    // Those that a listing of the folder of status `folder` showed, in its
    // order `shown`: the names that are gone are forgotten once they are
    // as many as those there.
    static void Put(const struct stat& folder, Known known, Order shown)
    {
        known.spare = std::move(known.shown);
        known.spare.Clear();
        known.shown = std::move(shown);
        if (known.owners.size() > 2 * known.shown.Count() + 64) {
            known.owners.clear();
            for (std::size_t k = 0; k < known.shown.Count(); ++k)
                known.owners.emplace(known.shown.Name(k), known.shown.OwnerAt(k));
        }
        const std::lock_guard<std::mutex> guard(s_mutex);
        const FolderKey key{folder.st_dev, folder.st_ino};
        std::erase_if(s_folders, [&](const Folder& kept) { return kept.key == key; });
        if (s_folders.size() == kFoldersKept)
            s_folders.pop_back();
        s_folders.insert(s_folders.begin(), Folder{key, std::move(known)});
    }

private:
    using FolderKey = std::pair<dev_t, ino_t>;
    struct Folder {
        FolderKey key;
        Known known;
    };
    static constexpr std::size_t kFoldersKept = 4;
    static inline std::mutex s_mutex;
    static inline std::vector<Folder> s_folders; // the one listed last first
};

} // namespace

std::string NameOfFileBesideIsFor(std::string_view name)
{
    return std::string(name.substr(0, name.rfind(kTemporaryMark)));
}

FolderNames::FolderNames(const std::string& folder, const struct stat& file, const PassOver& passOver)
    : m_path(folder), m_file(file.st_dev, file.st_ino), m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    DIR* listing = m_fd.Get() >= 0 && ::fstat(m_fd.Get(), &m_status) == 0 ? ::fdopendir(::dup(m_fd.Get())) : nullptr;
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // Lock files' names are kept for a listing of lock files alone (one
        // that may pass some over: those it passes over, it knows for lock
        // files' names).
        if (entry->d_ino != file.st_ino) {
            const bool lock = passOver && name.ends_with(kLockEnding);
            if (lock ? passOver(*this, name, entry->d_ino) || !StemLengthOfLock(name) : !NameBesideOf(name))
                continue;
        }
        m_entries.push_back({entry->d_ino, static_cast<std::uint32_t>(m_names.size()),
                             static_cast<std::uint16_t>(name.size()), entry->d_type});
        m_names.append(name);
    }
    ::closedir(listing);
    m_listed = true;
}

FileDescriptor CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path,
                                const struct stat* copied)
{
    const std::string folder = FolderOf(target);
    const std::string start = folder + "/" + StemOf(NameOf(target), LongestNameFor(role, LongestNameIn(folder)))
        + std::string(kTemporaryMark);
    const std::optional<std::uint64_t> tag
        = copied ? std::optional(TagOf(AT_FDCWD, target.c_str(), *copied)) : std::nullopt;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        const std::optional<std::uint64_t> number = NewNameNumber(tag);
        if (!number)
            return FileDescriptor(-1);
        char digits[kRandomDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(*number));
        path = start + digits + std::string(EndingOf(role));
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

namespace {

// The status of no file: no name of a folder has its inode.
const struct stat& NoFile()
{
    static const struct stat none = [] {
        struct stat info {};
        info.st_ino = 0; // a listing never shows it
        return info;
    }();
    return none;
}

} // namespace

std::vector<FileLeftBeside> LeftoversBeside(const std::string& target, const struct stat* file, NamesBeside names,
                                            const FolderNames* folderNames)
{
    const std::string folderPath = FolderOf(target);
    const std::string ownName = NameOf(target);
    const std::size_t longest = LongestNameIn(folderPath);
    const std::string ownStem = StemOf(ownName, longest);
    std::vector<FileLeftBeside> found;
    std::optional<FolderNames> listedNow;
    if (!folderNames || !file || folderNames->Path() != folderPath || !folderNames->IsFor(*file))
        folderNames = &listedNow.emplace(folderPath, file ? *file : NoFile());
    if (!folderNames->Listed())
        return found;
    const FolderNames& folder = *folderNames;
    const std::uint64_t tag = file ? TagOf(folder.Fd(), ownName.c_str(), *file) : 0;
    // The names that may be taken, by their place in the listing; their
    // status after, each found from the folder without walking its path
    // again.
    struct Listed {
        std::size_t entry;
        NameBeside name;
    };
    std::vector<Listed> listed;
    std::vector<std::string> namesOfTheFile;
    bool ownNameListed = false; // under the file's inode
    for (std::size_t k = 0; k < folder.Count(); ++k) {
        const std::string_view name = folder.Name(k);
        if (file && folder.Inode(k) == file->st_ino) {
            namesOfTheFile.emplace_back(name);
            ownNameListed = ownNameListed || name == ownName;
        }
        // Other names than the target's own count only for copies and
        // records, and one that names another file only under another name
        // of the file (a file of one name has none).
        const std::optional<NameBeside> beside = NameBesideOf(name);
        if (!beside)
            continue;
        if (name.substr(0, beside->stemLength) != ownStem
            && !(file && beside->role != BesideFile::NewContent
                 && (file->st_nlink > 1 || WhoseCopy(beside->number, tag) != NamedCopyOf::OtherFile)))
            continue;
        listed.push_back({k, *beside});
    }
    std::vector<std::string> stemsOfTheFile;
    for (const std::string& name : namesOfTheFile)
        stemsOfTheFile.push_back(StemOf(name, longest));
    const bool everyName = file && (names == NamesBeside::AnyName || !ownNameListed);
    const auto nameOf = [&](const Listed& entry) { return folder.Name(entry.entry); };
    const auto ofTheFile = [&](std::string_view stem) {
        return stem == ownStem || std::find(stemsOfTheFile.begin(), stemsOfTheFile.end(), stem) != stemsOfTheFile.end();
    };
    // Under another file's name, or none, a copy whose name says it is of
    // another file is not looked at, nor, but for every name, one whose stem
    // a name of the folder has.
    std::vector<std::string_view> elsewhere;
    for (const Listed& entry : listed) {
        const std::string_view stem = nameOf(entry).substr(0, entry.name.stemLength);
        if (!everyName && !ofTheFile(stem) && WhoseCopy(entry.name.number, tag) != NamedCopyOf::OtherFile)
            elsewhere.push_back(stem);
    }
    const std::unordered_set<std::string_view> named = StemsNamed(folder.Fd(), elsewhere, longest);
    found.reserve(listed.size());
    for (const Listed& entry : listed) {
        const std::string_view listedName = nameOf(entry);
        const std::string_view stem = listedName.substr(0, entry.name.stemLength);
        const bool own = stem == ownStem;
        const bool ofIt = ofTheFile(stem);
        if (!ofIt && (WhoseCopy(entry.name.number, tag) == NamedCopyOf::OtherFile || named.contains(stem)))
            continue;
        const std::string name(listedName);
        struct stat info {};
        if (::fstatat(folder.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        std::string path;
        path.reserve(folderPath.size() + 1 + name.size());
        path.append(folderPath).append(1, '/').append(name);
        const bool otherFilesTag
            = file && entry.name.role != BesideFile::NewContent && WhoseCopy(entry.name.number, tag) == NamedCopyOf::OtherFile;
        found.push_back({std::move(path), entry.name.role, own, ofIt, info, otherFilesTag});
    }
    return found;
}

std::vector<LockFileBeside> LockFilesBeside(const std::string& target, const struct stat& file,
                                            const std::function<bool(uid_t)>& mayOwnOne,
                                            std::shared_ptr<const FolderNames>* listing)
{
    const std::string ownName = NameOf(target);
    std::vector<LockFileBeside> found;
    // The files of owners who may own none that a listing before told are
    // passed over as the folder is read.
    std::optional<ListedOwners::Known> known;
    ListedOwners::Order shown;
    std::size_t next = 0; // where the listing before is read up to
    // Each owner is decided once a listing: a folder may hold any number of
    // files of a few users.
    std::unordered_map<uid_t, bool> decided;
    const auto mayOwn = [&](uid_t user) {
        const auto [decision, fresh] = decided.try_emplace(user, false);
        if (fresh)
            decision->second = mayOwnOne(user);
        return decision->second;
    };
    // Where a name of the listing before comes next, or a little further
    // on (a name went since); anywhere else it is looked up by its name.
    constexpr std::size_t kLookAhead = 4;
    const auto ownerOf = [&](std::string_view name) -> std::optional<ListedOwners::Owner> {
        const ListedOwners::Order& before = known->shown;
        for (std::size_t k = next; k < before.Count() && k < next + kLookAhead; ++k)
            if (before.Name(k) == name) {
                next = k + 1;
                return before.OwnerAt(k);
            }
        const auto found = known->owners.find(name);
        return found == known->owners.end() ? std::nullopt : std::optional(found->second);
    };
    // What a listing before told of the folder, taken out once per listing.
    const auto takeKnown = [&](const FolderNames& listed) {
        if (known)
            return;
        known = ListedOwners::Take(listed.Status());
        shown = std::move(known->spare);
    };
    const auto passOver = [&](const FolderNames& listed, std::string_view name, ino_t inode) {
        takeKnown(listed);
        const std::optional<ListedOwners::Owner> owner = ownerOf(name);
        if (!owner || owner->inode != inode || mayOwn(owner->user))
            return false;
        shown.Add(name, *owner);
        return true;
    };
    auto names = std::make_shared<const FolderNames>(FolderOf(target), file, passOver);
    const FolderNames& listed = *names;
    if (listing)
        *listing = names;
    if (!listed.Listed())
        return found;
    takeKnown(listed);
    std::vector<std::string> namesOfTheFile;
    bool ownNameListed = false; // under the file's inode
    // The lock files, by their place in the listing.
    struct Listed {
        std::size_t entry;
        std::size_t stemLength;
    };
    std::vector<Listed> locks;
    for (std::size_t k = 0; k < listed.Count(); ++k) {
        const std::string_view name = listed.Name(k);
        if (listed.Inode(k) == file.st_ino) {
            namesOfTheFile.emplace_back(name);
            ownNameListed = ownNameListed || name == ownName;
        }
        // A link, a FIFO or a folder is never a lock file.
        const bool mayBeRegular = listed.Type(k) == DT_REG || listed.Type(k) == DT_UNKNOWN;
        if (const std::optional<std::size_t> stem = StemLengthOfLock(name); stem && mayBeRegular)
            locks.push_back({k, *stem});
    }
    if (!ownNameListed)
        namesOfTheFile = {ownName}; // the listing tells other numbers
    const std::size_t longest = LongestNameFor(BesideFile::Lock, LongestNameIn(listed.Path()));
    std::vector<std::string> stems;
    for (const std::string& name : namesOfTheFile)
        stems.push_back(StemOf(name, longest));
    for (const Listed& lock : locks) {
        const std::string_view name = listed.Name(lock.entry);
        const ino_t inode = listed.Inode(lock.entry);
        if (std::find(stems.begin(), stems.end(), name.substr(0, lock.stemLength)) == stems.end())
            continue;
        const std::string named(name);
        struct stat info {};
        if (::fstatat(listed.Fd(), named.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (mayOwn(info.st_uid)) {
            found.push_back({listed.Path() + "/" + named, info});
        } else {
            // Known from now on; those that may be lock files are looked at
            // anew by each listing.
            const ListedOwners::Owner owner{inode, info.st_uid};
            known->owners.insert_or_assign(named, owner);
            shown.Add(named, owner);
        }
    }
    ListedOwners::Put(listed.Status(), std::move(*known), std::move(shown));
    std::sort(found.begin(), found.end(),
              [](const LockFileBeside& a, const LockFileBeside& b) { return a.path < b.path; });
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
    if (::fstat(fd.Get(), &opened) != 0 || !SameFile(opened, file.info)) {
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
