#pragma once

#include "base/FileDescriptor.h"

#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// The files that a write of a target makes in the target's folder:
//   "STEM.tmp<r>"      the new content, renamed over the target once it is
//                      complete;
//   "STEM.tmp<r>.old"  a copy of the old content, kept while the target is
//                      written in place.
// STEM is the target's name; <r> is 16 hexadecimal digits of a random number
// drawn for each file, so that nobody can tell beforehand the name a write
// will use, and a name that is taken is passed over for a fresh one. A name
// so long that these would pass the folder's limit on file names is cut at a
// whole UTF-8 character and marked with a hash of the whole name, so that
// the names fit whenever the target's own name does.
//
// A write holds an exclusive lock (flock) on each file it makes for as long
// as it has the file open; the system lets the lock go when the process
// ends, however it ends. A file under such a name whose lock can be taken
// was left by a write that ended part way (a save killed).

enum class BesideFile { NewContent, OldContent };

// A new, empty file of that role beside `target`, open for reading and
// writing, locked, and made with `mode` (the umask applies); invalid, with
// errno set, when the folder takes no new file. `path` gets the file's path.
FileDescriptor CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path);

// A file under one of these names beside a target that no live write holds.
struct FileLeftBeside {
    std::string path;
    BesideFile role;
    struct stat info {};
    // Open (for writing too when the user owns the file) and locked, so that
    // no other write takes the file meanwhile; invalid when the user may
    // not open it, and then whether its write has ended is not known.
    FileDescriptor fd{-1};
};

// The regular files beside `target` under these names that no live write
// holds. Anything else under such a name is not listed.
std::vector<FileLeftBeside> LeftoversBeside(const std::string& target);

// Makes the folder's latest changes of names reach the disk. Best effort: a
// folder that cannot be synced still holds them.
void SyncFolderOf(const std::string& target);
