#pragma once

#include <string>
#include <string_view>

// Writes `data` over the bytes of the regular file `target` itself, so that
// the file keeps everything it has besides its bytes: owner, group,
// permissions, attributes and every name (hard link) it has. A copy of the
// old bytes is made beside it (BesideFile::OldContent, private to the
// writer) and synced before the file is touched; when the write or its sync
// fails, the old bytes are written back. The copy goes once the file's
// bytes are synced; one that could not be written back stays. False when
// the file cannot be read and written, the copy cannot be made, or the
// write failed.
bool WriteInPlace(const std::string& target, std::string_view data);

// Writes the old bytes that a copy left by a write in place ended part way
// (a save killed) holds back into `target`, then removes the copy. False,
// and the copy stays, when that fails.
bool RestoreFromCopy(const std::string& target, const std::string& copy);
