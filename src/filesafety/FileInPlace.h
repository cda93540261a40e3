#pragma once

#include "filesafety/CompletionRecord.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/FileIo.h"

#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

// Writes `data` over the bytes of the regular file `target` itself, so that
// the file keeps everything it has besides its bytes: owner, group,
// permissions, attributes and every name (hard link) it has. A complete
// copy of the old bytes, with the record of what the write is about to leave
// (OldBytesCopy.h), is made beside it and synced before the file is touched:
// under a new file's name (BesideFile::NewContent), which it exchanges for a
// copy's (BesideFile::OldContent) once it is complete, so that a write
// killed while it makes the copy leaves an unfinished new file, which the
// next write or open removes. The copy may be read by those who may read
// the file and written by nobody but its maker (FileAccessList.h). Where
// copies of other writes' old bytes stay beside the file (LookBesideAWrite,
// KilledWriteLeftovers.h), a record that this write completed, naming them
// (CompletionRecord.h), is made and synced before the file is touched too,
// so that no open takes the new bytes for what those writes left; the
// user's own records and copies of earlier writes of the file (that its
// own later save supersedes) go once it completes. The
// new bytes go in runs of whole blocks. When the write or its sync fails (a
// full disk, a file-size limit), the old bytes are written back and the new
// record removed; where that fails too, the write fails naming the copy,
// which stays. Once the file holds the new or the old bytes whole the copy
// no longer applies: it is removed, or cut where it cannot be. The file's
// turn (FileLock.h) is held from before the copy is made until it is
// retired: no other write or read of the file runs meanwhile; the write
// fails as busy (EWOULDBLOCK) when another process holds the turn too long.
// A write that cannot make its copy or its record fails, the file as it
// was. What a write that ended part way leaves is cleared by
// PutBackLeftovers (KilledWriteLeftovers.h).
FileWriteResult WriteInPlace(const std::string& target, std::string_view data);

// Leaves beside `target` the record that a write of `data` into the open
// file `file` (of status `info`: the target, or the new file that replaces
// it) completed, naming `copies`, which stay beside it; readable by those
// who may read the file. `path` gets the record's path. Invalid, errno set,
// when it cannot be made.
FileDescriptor RecordCompletion(const std::string& target, int file, const struct stat& info,
                                std::string_view data, std::vector<RecordedCopy> copies, std::string& path);
