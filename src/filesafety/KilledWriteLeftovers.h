#pragma once

#include "filesafety/CompletionRecord.h"
#include "filesafety/FileIo.h"
#include "filesafety/FilesBeside.h"

#include <string>
#include <vector>

// What writes in place (FileInPlace.h) that ended part way, a save killed,
// left beside their file, and what becomes of it. A copy of old bytes
// (OldBytesCopy.h) is removed only once it is no longer the only place of
// anything: its file holds that write's old or new bytes whole, or it is the
// user's own copy, proven unfinished (HoldsNothing), that no live
// write holds. While its file holds anything else, or cannot be found
// beside it, or a read of it fails, the copy stays; so does any other file
// under a copy's name (a project the user saved there). A copy cut short
// while it was made has a new file's name still, and goes as one. A write in
// place that completes beside copies that stay records so
// (CompletionRecord.h): while the file holds the bytes it left, the copies
// that its record names are no leftover of it.

// Clears what writes of `target` (a regular file, or missing) left beside it
// when they ended part way. The target is opened once, without following a
// link, and locked when it may be written (FileLock.h; busy, EWOULDBLOCK,
// when another process holds the lock too long), and
// everything is decided on that open file and written through it; when its
// name no longer leads to it at the end, this fails (ENOENT). Only the
// target's own names and the copies under its file's other names in the
// folder (hard links) are looked at (LeftoversBeside,
// NamesBeside::NamesOfTheFile), those of others no further than their
// status, and each file is held locked while it is decided on and removed.
// The user's own unfinished new files go. A copy of old bytes goes back
// when it applies (CopyFit::Applies: the file holds nothing but what the
// write that made it, or a put-back killed in turn, left) and may be
// trusted: a regular file of one name that nobody but its maker may write,
// made by this user or by a user who may write the target anyway (its
// owner, root, or one its permissions let write), so that writing it back
// gives nobody more than they had; but not where the file holds the bytes
// of a completed write whose record, trusted as a copy is, names the copy,
// nor while such a record cannot be read (it may name the copy: the copy
// then stays and leaves the file unfinished).
// At most one goes back, the user's own and the latest first; the copies
// judged before it went back are judged again on what the file then holds.
// The user's own copies that are of use no more go (the file holds their
// old or new bytes whole, or under the target's own name they hold
// nothing, HoldsNothing); every other file under a copy's name stays as it
// is and stops nothing (a project the user saved there, a copy whose read
// failed), as do other users' files, copies of earlier versions' writes and
// the names of earlier versions (with process ids). `leftUnfinished`, when
// given, tells whether a copy of the file stays that leaves it neither that
// write's old nor its new bytes whole (blocks torn between them, not
// another program's whole bytes, or a copy that could not be read or that
// the user may not read) and that no record excuses: the
// file is then not to be opened as if whole. The user's own records of the
// file that name no copy still there go. Whether a file may be a copy is
// decided from its status before it is opened, and a maker is looked up in
// the user database only when the target lets others write it, each once.
// Fails, naming the copy, when one that applies cannot go back: the user
// may not write the target, or the write back fails part way (a full disk;
// the copy stays and still applies). `copiesBeside`, when given, tells
// whether trusted copies were found beside the file (some may stay).
FileWriteResult PutBackLeftovers(const std::string& target, bool* leftUnfinished = nullptr,
                                 bool* copiesBeside = nullptr);

// The copies of old bytes beside `target` that could go back into it (the
// user's own, or a maker's who may write it) and may still be the only
// place of its old bytes: complete ones of its file that apply to it or
// find it holding something else, the user's own complete copies of an
// earlier version's write under the target's name, and those under a name
// of its file that the user cannot read or that a live write holds. Copies
// under any name of the folder are looked at (NamesBeside::AnyName), other
// users' no further than their status unless their maker may write the
// target.
std::vector<KeptCopy> KeptCopiesOf(const std::string& target);

// What a write in place of `target` (open as `file`, of status `info`, its
// lock held) finds beside the file once its own copy of the old bytes (of
// status `ownCopy`) is made.
struct BesideAWrite {
    // The copies of old bytes that stay beside the file and that an open
    // would judge against the bytes the write leaves: trusted complete
    // copies of the file, and those that cannot be read now (the user may
    // not, or a live write holds them). Where there are any, the write
    // leaves a record of its completion (CompletionRecord.h).
    std::vector<RecordedCopy> copies;
    // The user's own records of earlier writes of the file, and the user's
    // own copies of it among `copies`, which the write supersedes once it
    // completes.
    std::vector<FileLeftBeside> ownRecords;
    std::vector<FileLeftBeside> ownCopies;
};
// `listed`, when given, is a listing of the folder taken while the turn
// that the write holds was held (LockedFile::Listing), read instead of the
// folder: nothing but the write itself changed what it shows since.
BesideAWrite LookBesideAWrite(const std::string& target, int file, const struct stat& info,
                              const struct stat& ownCopy, const FolderNames* listed = nullptr);

// Once the write that looked `beside` completed: removes the user's own
// records and copies it supersedes, each held locked until its name is gone
// (a copy a live write holds stays), and the write's own record at
// `recordPath` (empty: none) when no copy it names is left.
void RemoveSuperseded(BesideAWrite& beside, const std::string& recordPath);
