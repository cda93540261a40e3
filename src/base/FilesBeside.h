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

// A file under one of these names beside a target, as the folder lists it.
struct FileLeftBeside {
    std::string path;
    BesideFile role;
    bool ownName = true; // under the target's own name, not another name's
    struct stat info {}; // its status, the file not followed nor opened
};

// The files beside `target` under these names, and the copies of old
// content under any other name of its folder (those of another name of the
// same file, a hard link, among them). Only the folder is read: the names
// first, then each one's status; no file is opened, so that any number of
// files beside the target costs no more than their status.
std::vector<FileLeftBeside> LeftoversBeside(const std::string& target);

// The listed file opened (for writing too when the user owns it) and locked,
// so that no other write takes it meanwhile, its status that of the file
// opened. Invalid when a live write holds it (errno EWOULDBLOCK), another
// file took its name since it was listed (ENOENT), or the user may not open
// it (EACCES or EPERM). The lock lasts as long as the descriptor: a file is
// removed while it is held.
FileDescriptor OpenLeftover(FileLeftBeside& file);

// Makes the folder's latest changes of names reach the disk. Best effort: a
// folder that cannot be synced still holds them.
void SyncFolderOf(const std::string& target);
