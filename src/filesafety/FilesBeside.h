#pragma once

#include "filesafety/FileDescriptor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// The files that a write of a target makes in the target's folder:
//   "STEM.tmp<r>"      the new content, renamed over the target once it is
//                      complete;
//   "STEM.tmp<r>.old"  a copy of the old content, kept while the target is
//                      written in place; made under "STEM.tmp<r>" and
//                      given this name once it is complete;
//   "STEM.tmp<r>.rec"  the record of a write in place that completed while
//                      copies of other writes' old content stayed beside
//                      the target (CompletionRecord.h);
//   "STEM.tmp<r>.lock" a lock file, held while a write or read of the target
//                      takes turns with others through it (LockFiles.h);
//                      made under "STEM.tmp<r>" and given this name once
//                      it is complete.
// STEM is the target's name; <r> is 16 hexadecimal digits drawn for each
// file, so that nobody can tell beforehand the name a write will use, and a
// name that is taken is passed over for a fresh one. The digits of a copy
// and of a record also tell which file they are of: 8 random ones, then 4
// of a tag of the file (a hash of its device, inode and, where the file
// system keeps one, time of birth, which tells apart files that got one
// inode number in turn), then 4 that check the 12 before them. A listing
// passes over other files' copies and records by their names alone,
// unopened. Those that earlier versions made have 16 random digits, which
// fail the check (all but one in 65,536): nothing tells whose they are. A
// name so long that these would pass the folder's limit on file names is
// cut at a
// whole UTF-8 character and marked with a hash of the whole name, so that
// the names fit whenever the target's own name does.
//
// A write holds the write lock (FileLock.h) of each file it makes for as
// long as it has the file open, taken as soon as the file is made, while
// nobody else may open it; the system lets the lock go when the process
// ends, however it ends. A file under such a name on which no write lock is
// held was left by a write that ended part way (a save killed). Only a
// write lock tells: a read lock, or a flock, that a user who may read the
// file holds on it says nothing of a live write.

// LockInMaking is a lock file while it is made: named as a new file, with a
// lock file's STEM (the two differ for names near the folder's limit).
enum class BesideFile { NewContent, OldContent, CompletionRecord, Lock, LockInMaking };

// The name of the file that a file beside it named `name` was made for
// ("p.opf" for "p.opf.tmp0123456789abcdef.old"): `name` up to its last
// ".tmp", or the whole of `name` where it has none.
std::string NameOfFileBesideIsFor(std::string_view name);

// A new, empty file of that role beside `target`, open for reading and
// writing, locked, and made with `mode` (the umask applies); invalid, with
// errno set, when the folder takes no new file. `path` gets the file's path.
// `copied`, for a copy of old content (made as NewContent, then renamed) or
// a record, is the status of the file it is of, whose tag its name then
// carries; without it the digits are all random, as earlier versions drew
// them.
FileDescriptor CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path,
                                const struct stat* copied = nullptr);

// Gives the file made as "STEM.tmp<r>" (role NewContent) at `path` the name
// of `role` with the same random digits, so that it is found under that name
// only once it is complete; `path` becomes the new name. False, with errno
// set, when the rename fails.
bool RenameFileBesideAs(std::string& path, BesideFile role);

// A file under one of these names beside a target, as the folder lists it.
struct FileLeftBeside {
    std::string path;
    BesideFile role;
    bool ownName = true;   // under the target's own name, not another name's
    bool ofTheFile = true; // under a name of the target's file: its own, or
                           // one the listing shows for the same file
    struct stat info {};   // its status, the file not followed nor opened
    bool otherFilesTag = false; // a copy or record whose name carries another
                                // file's tag: one born elsewhere, or at the
                                // target's inode before the target was
};

// Which names of the folder a listing of leftovers takes.
enum class NamesBeside {
    // The target's own, the copies of old content and the records under its
    // file's other names (hard links), and those under names that no file of
    // the folder has (a file renamed since, this one among them). The folder
    // listing's inode numbers tell which names are the file's. Where the
    // listing does not show the file's inode under the target's name (a file
    // system whose listing tells other numbers), the copies and records
    // under every name are taken instead.
    NamesOfTheFile,
    // The target's own, and the copies of old content and the records under
    // every name: a copy made under a name that has since gone to another
    // file (moved, removed, or another file moved there) is among them.
    AnyName,
};

// The names of a folder that the files beside a file can have (those of
// lock files only where the listing is for lock files: with `passOver`),
// and the file's own names, as one reading of the folder showed them, each
// with the inode number and type that the listing gave it: what the looks
// at the files beside the file within one turn want of the folder costs
// one reading of it (LockFilesBeside, LeftoversBeside). Any other name
// costs the reading alone, and no allocation of its own.
class FolderNames {
public:
    // Whether a listing of lock files need not keep the lock file's name
    // `name` (of inode `inode`), as it reads it; `listing` is the listing
    // under way.
    using PassOver = std::function<bool(const FolderNames& listing, std::string_view name, ino_t inode)>;

    // The folder at `folder`, read now, for the file of status `file`;
    // Listed() is false when it cannot be read.
    FolderNames(const std::string& folder, const struct stat& file, const PassOver& passOver = nullptr);
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    bool Listed() const { return m_listed; }
    const std::string& Path() const { return m_path; }
    // Whether it was read for the file of status `file`.
    bool IsFor(const struct stat& file) const { return file.st_dev == m_file.first && file.st_ino == m_file.second; }
    // The folder, open (for fstatat and the like), and its status.
    int Fd() const { return m_fd.Get(); }
    const struct stat& Status() const { return m_status; }

    std::size_t Count() const { return m_entries.size(); }
    std::string_view Name(std::size_t k) const
    {
        return std::string_view(m_names).substr(m_entries[k].at, m_entries[k].length);
    }
    ino_t Inode(std::size_t k) const { return m_entries[k].inode; }
    unsigned char Type(std::size_t k) const { return m_entries[k].type; } // DT_*

private:
    struct Entry {
        ino_t inode;
        std::uint32_t at;
        std::uint16_t length;
        unsigned char type;
    };
    std::string m_path;
    std::pair<dev_t, ino_t> m_file;
    FileDescriptor m_fd{-1};
    struct stat m_status {};
    bool m_listed = false;
    std::string m_names; // one after the other
    std::vector<Entry> m_entries;
};

// The files beside `target` under these names, of `names`. `file` is the
// target's status, nullptr when it is missing (only its own names are then
// taken). Beyond the target's own names and its file's, a copy or record
// whose name carries another file's tag is passed over: it cannot be of this
// file. Only the folder is read: the names first, then the status of those
// taken; no file is opened, and a name that is not taken costs neither a
// system call nor an allocation of its own, so that any number of files
// beside the target costs about what the system's listing of their names
// costs.
// `listed`, when it is a listing of the target's folder for `file` (one
// taken while the caller holds the turn that it still holds), is read
// instead of the folder.
std::vector<FileLeftBeside> LeftoversBeside(const std::string& target, const struct stat* file, NamesBeside names,
                                            const FolderNames* listed = nullptr);

// A lock file beside a target, as the folder lists it.
struct LockFileBeside {
    std::string path;
    struct stat info {}; // its status, the file not followed nor opened
};

// The regular files under lock files' names beside the file `target` of
// status `file` whose owners `mayOwnOne` lets own a lock file: those of its
// own name, and of the file's other names in the folder (hard links) where
// the listing shows its inode, in the order of their names. Only the folder
// is read: the names, and the status of each file under such a name but
// those whose owner a listing before told (the files of others cost the
// process their status once, and each later listing their names alone: the
// listing keeps none of them). `listing`, when given, gets the listing.
std::vector<LockFileBeside> LockFilesBeside(const std::string& target, const struct stat& file,
                                            const std::function<bool(uid_t)>& mayOwnOne,
                                            std::shared_ptr<const FolderNames>* listing = nullptr);

// What a leftover is opened for.
enum class LeftoverUse {
    Remove, // to decide on it and remove it: the user's own file is held
            // with its write lock, so that no other write takes it meanwhile
    Read,   // to read it alone, taking no lock, so that others who read it at
            // the same time (another run's refusal) do not count as a live
            // write
};

// The listed file opened (for writing too when the user owns it) for `use`,
// its status that of the file opened. Invalid when a live write holds it
// (its write lock is held: errno EWOULDBLOCK), another file took its name
// since it was listed (ENOENT), or the user may not open it (EACCES or
// EPERM). The lock lasts as long as the descriptor: a file is removed while
// it is held.
FileDescriptor OpenLeftover(FileLeftBeside& file, LeftoverUse use = LeftoverUse::Remove);

// Makes the folder's latest changes of names reach the disk. Best effort: a
// folder that cannot be synced still holds them.
void SyncFolderOf(const std::string& target);
