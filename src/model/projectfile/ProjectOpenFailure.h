#pragma once

#include "filesafety/FileIo.h"

#include <string>
#include <string_view>
#include <vector>

// Why a project file did not open, told to the user with the file's path
// after IdsSaveOrOpenFailed "保存或打开文件出错!".
enum class ProjectOpenFailure {
    Missing,         // no such file (or folder on its path)
    NoPermission,    // the user may not read it
    NotAFile,        // a folder, a device or a pipe under the name
    ReadError,       // it opened but reading it failed
    NotAProjectFile, // it does not start as a project file
    OutOfMemory,     // the memory to hold it could not be had
    Busy,            // another program wrote it all the while the open waited
    LongerThanItsHeaderAllows, // damaged: more bytes than its project can have
    Damaged,         // it breaks the layout, or holds records no project has
    LeftUnfinished,  // a save killed part way left it neither the old nor
                     // the new project whole (PutBackKilledWrite)
};

// The failure of a file that whole-file reading refused (not for its size).
ProjectOpenFailure UnreadableFileFailure(const std::string& path);

// Whether `bytes` start as every project file does: the version field, a
// length of 1 to 9 followed by that many decimal digits.
bool StartsAsProjectFile(std::string_view bytes);

// The message (GBK): IdsSaveOrOpenFailed, then the path and the reason on
// lines of their own, then a line for each copy of the file's old bytes
// that a killed save left beside it and that did not go back
// (CopiesKeptBeside), saying which of them the user may not read or a live
// save holds or whose read failed, so that the user knows where they are,
// and, when the user may read one of them, that a copy opens as the old
// project.
std::string ProjectOpenFailureText(const std::string& path, ProjectOpenFailure failure,
                                   const std::vector<KeptCopy>& keptCopies = {});

// The message (GBK) for a project file that could not be written, or made
// whole before it was read: IdsSaveOrOpenFailed, then the path, the file or
// folder that the failure concerns when it is not the path itself (a copy
// of old bytes that cannot be put back is named as such), and the reason
// with the system's own words for it (for a wait for another program's lock
// given up, Chinese words), on lines of their own.
std::string FileWriteFailureText(const std::string& path, const FileWriteResult& failure);
