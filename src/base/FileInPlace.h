#pragma once

#include "base/FileIo.h"

#include <string>
#include <string_view>

// Writes `data` over the bytes of the regular file `target` itself, so that
// the file keeps everything it has besides its bytes: owner, group,
// permissions, attributes and every name (hard link) it has. A complete
// copy of the old bytes (OldBytesCopy.h) is made beside it
// (BesideFile::OldContent) and synced before the file is touched; the copy
// may be read by those who may read the file and written by nobody but its
// maker (FileAccessList.h). When the write or its sync fails, the old bytes
// are written back. Once the new bytes are synced the copy must never go
// back: it is removed, or, where its removal fails, made to fail its proof
// through the descriptor still open; only when that fails too does the
// write fail, naming the copy. A copy that could not be written back stays
// for PutBackLeftovers.
FileWriteResult WriteInPlace(const std::string& target, std::string_view data);

// Clears what writes of `target` (a regular file, or missing) left beside it
// when they ended part way (a save killed): the user's own new files go,
// and a complete copy of old bytes that may be trusted is written back into
// the target and removed. A copy is trusted when it is a regular file of
// one name that nobody but its maker may write, made by this user or by a
// user who may write the target anyway (its owner, root, or one its
// permissions let write): writing it back gives nobody more than they had.
// The user's own copies that fail their proof, or whose file is gone, are
// removed. Everything else stays as it is: other users' files, and the
// names of earlier versions of this program (with process ids), whose
// copies prove nothing. Fails, naming the copy, when a trusted copy cannot
// be checked or put back, or cannot be removed afterwards; the target is
// then not touched.
FileWriteResult PutBackLeftovers(const std::string& target);
