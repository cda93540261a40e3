#pragma once

#include "base/FileIo.h"

#include <string>
#include <vector>

// What writes in place (FileInPlace.h) that ended part way, a save killed,
// left beside their file, and what becomes of it.

// Clears what writes of `target` (a regular file, or missing) left beside it
// when they ended part way (a save killed). The target is opened once,
// without following a link, and locked (FileLock.h: exclusively when it may
// be written; busy, EWOULDBLOCK, when another process holds the lock too
// long), and everything is decided on that open file and written through
// it; when its name no longer leads to it at the end, this fails (ENOENT).
// The user's own unfinished new files go. A copy of old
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
