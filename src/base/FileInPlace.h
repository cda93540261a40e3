#pragma once

#include "base/FileIo.h"

#include <string>
#include <string_view>

// Writes `data` over the bytes of the regular file `target` itself, so that
// the file keeps everything it has besides its bytes: owner, group,
// permissions, attributes and every name (hard link) it has. A complete
// copy of the old bytes, with the record of what the write is about to leave
// (OldBytesCopy.h), is made beside it and synced before the file is
// touched: under a new file's name (BesideFile::NewContent), which it
// exchanges for a copy's (BesideFile::OldContent) once it is complete, so
// that a write killed while it makes the copy leaves an unfinished new
// file, which the next write or open removes. The copy may be read by those
// who may read the file and written by nobody but its maker
// (FileAccessList.h). The new bytes
// go in runs of whole blocks. When the write or its sync fails (a full disk,
// a file-size limit), the old bytes are written back; where that fails too,
// the write fails naming the copy, which stays. Once the file holds the new
// or the old bytes whole the copy no longer applies: it is removed, or cut
// where it cannot be. The file's turn (FileLock.h) is held from before the
// copy is made until it is retired: no other write or read of the file runs
// meanwhile; the write fails as busy (EWOULDBLOCK) when another process
// holds the turn too long. What a write that ended part way
// leaves is cleared by PutBackLeftovers (KilledWriteLeftovers.h).
FileWriteResult WriteInPlace(const std::string& target, std::string_view data);
