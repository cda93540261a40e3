#pragma once

#include "filesafety/FileIo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

// The copy of a file's old bytes that a write in place keeps beside the file
// (FileInPlace.h). After the old bytes it records what the write is about to
// leave in the file: which file it is (device and inode), the new bytes'
// length and a hash of each of their pieces. Only once all that is synced
// does the copy get its closing mark (a magic text, both lengths, the file's
// identity and a checksum of everything before it), synced in turn. A copy
// cut short, emptied or changed afterwards fails the proof. The hashes and
// the checksum take the bytes a word at a time; the copies of the previous
// version, hashed a byte at a time, are told by their mark and read still.
//
// The write and the put-back both write the file from its start in runs of
// whole blocks of 4096 bytes, one system call a run, so that one killed part
// way leaves whole blocks, each the old or the new bytes'. What the file may
// then hold is known from the copy alone: its pieces (the blocks, the one
// that holds the shorter end split there) each the old or the new bytes'.
// A crash or a file-size limit may also leave a block unfinished: zeros in
// place of some of its 512-byte sectors, or the file ending inside it.

// Which file a copy was made of.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    static FileIdentity Of(const struct stat& info) { return {info.st_dev, info.st_ino}; }
    bool operator==(const FileIdentity&) const = default;
};

// The hash of a copy's pieces and checksum.
enum class CopyHash {
    Words, // this version's
    Bytes, // the previous version's (FNV-1a)
};

// What the closing mark of a copy says, before the copy is proved.
struct CopyMark {
    std::uint64_t oldLength = 0;
    std::uint64_t newLength = 0;
    FileIdentity file;
    CopyHash hash = CopyHash::Words;
};

// No copy is shorter than its closing mark.
std::uint64_t ShortestCopy();

// Copies all bytes of the open file `from` (the file `file`) into the open,
// empty file `copy`, with the record of `newBytes`, and closes it with its
// mark; the length of the old bytes, or nothing when a read, write or sync
// fails (errno tells why).
std::optional<std::uint64_t> MakeOldBytesCopy(int from, const FileIdentity& file, std::string_view newBytes,
                                              int copy);

// The closing mark at the end of the open file `copy`, unproved; nothing
// when it has none, or when its read fails (`unread`, when given, then
// becomes true: a read that failed proves nothing). Reads the mark alone.
std::optional<CopyMark> ReadCopyMark(int copy, bool* unread = nullptr);

// What a copy with the mark `mark` is to the open file `file` (status
// `info`). A copy of another file (another device or inode) is Torn where
// the file holds what the copy's write and a crash can have left, neither
// its old nor its new bytes whole (the file was copied or moved with its
// copy, and its new inode proves nothing), else OtherFile.
enum class CopyFit {
    NotComplete,   // it fails the proof: cut short, emptied, changed or retired
    OtherFile,     // a copy of another file, which holds nothing that
                   // its write can have left
    OldOrNewWhole, // the file holds the write's old or new bytes whole: the
                   // copy is of use no more
    Applies,       // the file holds nothing but what the write (or a
                   // put-back killed in turn) can have left: each piece the
                   // old or the new bytes', or unfinished (below the old
                   // end each sector the old bytes' or zeros; beyond it
                   // zeros, or the file's cut end). The copy is proved and
                   // the old bytes go back: nothing is lost but the new
                   // bytes of a write that did not finish.
    Torn,          // the file holds what the write can have left but for
                   // blocks torn between the old and the new bytes (a crash
                   // wrote some of their sectors and not the others): each
                   // such block keeps a sector as it was (the old bytes'
                   // below the old end, zeros beyond it) or zeros (a
                   // sector the crash lost). Which of its
                   // sectors are new cannot be told, so the old bytes never
                   // go back onto it; the copy is proved and may be the
                   // only place left of them, and the file is neither the
                   // old nor the new bytes whole
    SomethingElse, // the file holds anything else (another project copied
                   // into it, a later write): a block no sector of which is
                   // the old bytes' or zeros, or a length the write cannot
                   // have left. Another program wrote it whole; the copy is
                   // proved and may be the only place left of the old bytes
    Unread,        // a read of the copy or of the file failed: nothing is
                   // proved, neither the copy nor what the file holds
};
CopyFit FitOfCopy(int copy, const CopyMark& mark, int file, const struct stat& info);

// The hash of the first `length` bytes of the open file `fd`, taken a word
// at a time as a copy's pieces are; nothing when the file ends sooner or a
// read fails.
std::optional<std::uint64_t> WordHashOfFileStart(int fd, std::uint64_t length);

// Whether the open file `copy` holds nothing: it is empty, or zeros alone
// (what a write cut off leaves of a copy whose bytes never reached the
// disk, or what retiring a copy leaves). Only such a file under a copy's
// name that proves no complete copy is proven the program's unfinished
// copy: any other, even the start of its file's bytes, may be a project
// that the user saved under that name. False when a read fails. Only the
// file's data is read, up to its first byte that is not zero: its holes
// (a sparse file) cost nothing.
bool HoldsNothing(int copy);

// Whether the open file `copy` is a complete copy as earlier versions made
// them (the old bytes and a mark without the record of the new ones); what
// such a write left cannot be told, so it never goes back.
bool IsEarlierCompleteCopy(int copy);

// The old bytes that the open file `copy` holds when it is a complete copy
// (of this version's making or of an earlier one's) whose old bytes may be a
// file of `format`: the mark is read first, then the start of the old
// bytes, and they are read whole only when both fit. Nothing otherwise.
std::optional<std::string> OldBytesOfCopy(int copy, const FileFormat& format);

// Writes `data` over the open file `to`, in runs of whole blocks from its
// start, then cuts it at the end of `data` and syncs it. False when that fails
// (errno tells why).
bool WriteInBlocks(int to, std::string_view data);

// Makes the bytes of the open file `to` the `length` old bytes that the
// complete copy holds, the same way, synced. False when that fails (errno
// tells why).
bool WriteBackOldBytes(int copy, std::uint64_t length, int to);

// Makes the open copy fail the proof from now on: its bytes are cut away and
// that is synced. False when that fails (errno tells why).
bool InvalidateCopy(int copy);

// Makes sure, as far as the system lets, that the copy at `path` (open as
// `copy`, whose lock is held meanwhile) is gone: it is removed, or else cut
// so that it fails the proof. For a copy of use no more: the file holds the
// old or the new bytes whole.
void RetireCopy(const std::string& path, int copy);
