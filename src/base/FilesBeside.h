#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// The files that a write of a target makes in the target's folder:
//   "STEM.tmp<pid>-<n>"      the new content, renamed over the target once
//                            it is complete;
//   "STEM.tmp<pid>-<n>.old"  a copy of the old content, kept while the
//                            target is written in place.
// STEM is the target's name. A name so long that these would pass the
// folder's limit on file names is cut at a whole UTF-8 character and
// marked with a hash of the whole name, so that the names fit whenever the
// target's own name does. The process id and a counter keep live writers
// apart.

enum class BesideFile { NewContent, OldContent };

// A new file of that role beside `target`, open for reading and writing and
// made with `mode` (the umask applies); its descriptor, or -1 when the
// folder takes no new file. `path` gets the file's path. A name left behind
// by an earlier process of the same id is passed over.
int CreateFileBeside(const std::string& target, BesideFile role, mode_t mode, std::string& path);

// The paths of the files that writes of `target` left behind when their
// process ended part way, such as a save killed, by role. A live process's
// file is its write in progress and is not listed; nor is any other name, or
// anything not a regular file.
struct FilesLeftBeside {
    std::vector<std::string> newContent;
    std::vector<std::string> oldContent;
};
FilesLeftBeside LeftoversBeside(const std::string& target);

// Makes the folder's latest changes of names reach the disk. Best effort: a
// folder that cannot be synced still holds them.
void SyncFolderOf(const std::string& target);
