#pragma once

// What this folder promises about the editor's files, and which file keeps
// each promise. Everything here works on open descriptors, decides on the
// file it has open and not on a name looked up before, and follows no link
// that another user could have put in the way.
//
// A read
//   - reads only a regular file, checks its start against the format before
//     reading the rest, and never reads more than the format's bound
//     (FileIo.h: ReadBoundedFile, FileFormat);
//   - gets the file whole, as one write left it: a user who may write it
//     takes the file's turn while he reads; one who may only read it checks
//     that no write ran during the read, or is told the file is busy
//     (FileIo.h, FileLock.h).
//
// A save
//   - lands whole or not at all, and a save that did not complete is
//     reported and leaves the old bytes: a new file renamed over the name,
//     or, where the file must keep what a new file could not be given
//     (owner, group, hard links), the bytes written in place after a
//     complete, synced copy of the old bytes is made beside it
//     (FileIo.h: WriteFileWithReason; FileWrite.cpp; FileInPlace.h;
//     OldBytesCopy.h);
//   - replaces only a regular file the user may write, and keeps its owner,
//     group, mode, ACL and extended attributes (FileAccessList.h,
//     FileAttributes.h);
//   - gives nobody access by what it leaves beside the file: every file it
//     makes there (the new file, the copy of the old bytes, the record of a
//     completed save, the lock file) may be read by exactly those who may
//     read the project, and by fewer only where no ACL can say it (a file
//     system without ACLs; a maker who may not give the file the project's
//     group, of a project that keeps out a group while it lets others in:
//     the members of the maker's group who are in that group too must stay
//     out, the others come in) (FileAccessList.h, FilesBeside.h);
//   - never fails the process on a file-size limit, and lets a signal end
//     a wait at once (FileIo.h: LetWritesPastTheSizeLimitFail; EndSignals.h).
//
// An open after a save that was killed
//   - puts the old bytes back only onto what that save can have left, and
//     only from a copy that proves itself complete and that nobody else
//     could have planted or changed; it never writes older bytes over a
//     later save it cannot judge (KilledWriteLeftovers.h, OldBytesCopy.h,
//     CompletionRecord.h, BlockHash.h);
//   - removes a copy only once it is no longer the only place of anything,
//     and refuses a torn file naming the copies that may hold its old bytes,
//     wherever the folder was copied or moved since, and a file beside a
//     copy of it that the user may not read (FileIo.h: PutBackKilledWrite,
//     CopiesKeptBeside, OldBytesKeptIn);
//   - opens as it is a file that another program wrote whole at the name,
//     or a new file that got a dead file's inode, keeping the copy beside
//     it (KilledWriteLeftovers.h, FilesBeside.h: the tag in a copy's name);
//   - passes over other users' files and other files' copies at the cost of
//     their names, or of their status at most (FilesBeside.h).
//
// A turn
//   - two saves of one file, or a save and a read, never mix: each holds the
//     file's turn, its own write lock or, while another program holds a read
//     lock on it, the lock files beside it that only its writers may open
//     (FileLock.h, LockFiles.h);
//   - nobody who may only read a file can hold back its saves or make two of
//     them run at once, and a wait for another process's turn is bounded
//     and reported (FileLock.h, LockFiles.h, EndSignals.h);
//   - a save or an open takes its turn through lock files once, and reads
//     the folder no more often than without them: others' files at lock
//     files' names cost it their names alone once the process has read
//     their owners (FileIo.h: KeptTurn; FilesBeside.h: FolderNames,
//     LockFilesBeside).
