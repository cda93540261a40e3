#pragma once

#include "base/FileIo.h"

#include <string>
#include <string_view>
#include <vector>

// Writes `data` over the bytes of the regular file `target` itself, so that
// the file keeps everything it has besides its bytes: owner, group,
// permissions, attributes and every name (hard link) it has. A complete
// copy of the old bytes, with the record of what the write is about to leave
// (OldBytesCopy.h), is made beside it (BesideFile::OldContent) and synced
// before the file is touched; the copy may be read by those who may read the
// file and written by nobody but its maker (FileAccessList.h). The new bytes
// go in runs of whole blocks. When the write or its sync fails (a full disk,
// a file-size limit), the old bytes are written back; where that fails too,
// the write fails naming the copy, which stays. Once the file holds the new
// or the old bytes whole the copy no longer applies: it is removed, or cut
// where it cannot be. The file's exclusive lock (FileLock.h) is held from
// before the copy is made until it is retired: no other write or read of
// the file runs meanwhile; the write fails as busy (EWOULDBLOCK) when
// another process holds the lock too long.
FileWriteResult WriteInPlace(const std::string& target, std::string_view data);

// Clears what writes of `target` (a regular file, or missing) left beside it
// when they ended part way (a save killed). The target is opened once,
// without following a link, and locked (FileLock.h: exclusively when it may
// be written; busy, EWOULDBLOCK, when another process holds the lock too
// long), and everything is decided on that open file and written through
// it; when its name no longer leads to it at the end, this fails (ENOENT). The user's own unfinished new files go. A copy of old
// bytes goes back only when it applies (OldBytesCopy.h: the file holds a
// mixture that the write which made it, or a put-back killed in turn, left)
// and may be trusted: a regular file of one name that nobody but its maker
// may write, made by this user or by a user who may write the target anyway
// (its owner, root, or one its permissions let write), so that writing it
// back gives nobody more than they had. At most one goes back, the user's
// own and the latest first. A copy that does not apply (another file stands
// at the name, or something else is in it, or the whole old or new bytes)
// never goes back and stops nothing; the user's own is removed, as are the
// user's own that fail their proof or whose file is gone. Other users'
// files, copies of other files, copies of earlier versions' writes and the
// names of earlier versions (with process ids) stay as they are; whether a
// file may be a copy is decided from its status before it is opened, and
// each maker is looked up once. Fails, naming the copy, when one that
// applies cannot go back: the user may not write the target, or the write
// back fails part way (a full disk; the copy stays and still applies).
FileWriteResult PutBackLeftovers(const std::string& target);

// The complete copies of old bytes beside `target` that apply to it and did
// not go back (another user's whom the user may not trust, or one that
// could not), and the user's own complete copies of an earlier version's
// write: the paths of what may still hold the file's old bytes.
std::vector<std::string> KeptCopiesOf(const std::string& target);
