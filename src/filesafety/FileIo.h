#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whole-file access for the editor's own files. Paths are UTF-8 with "/"
// separators. Only regular files are read: a device, a FIFO or a folder
// under a file's name reads as unreadable, so that no read waits for a
// writer or grows without end.

// What a reader knows of its file format before it reads a file whole: no
// file of the format is longer than `maxBytes`, and its first `startBytes`
// bytes (fewer when the file is shorter) tell whether a file of `size` bytes
// may be one. A file that fails this check is not read further, so that a
// huge file of another format costs the reader its start only.
struct FileFormat {
    std::uint64_t maxBytes;
    std::size_t startBytes = 0;
    bool (*startFits)(std::string_view start, std::uint64_t size) = nullptr; // nullptr: any start
};

// What reading a whole file gave.
struct FileContents {
    enum class Status {
        Read,
        NotReadable, // missing, not a regular file, or a read error
        TooLarge,    // longer than the format's bound
        NotOfFormat, // its start is not that of the format
        OutOfMemory, // the memory to hold it could not be had
        Busy,        // another process wrote it in place all the while a
                     // read may wait (FileLock.h)
    };
    Status status = Status::NotReadable;
    std::string bytes; // the file's bytes when Read

    bool IsRead() const { return status == Status::Read; }
};

// The whole file when it may be of `format`: a longer file is refused as
// TooLarge and one whose start does not fit as NotOfFormat, unread beyond
// its start. It is read while no write in place of it runs, so that it is
// read whole, as one write left it: by a user who may write it, holding its
// turn (FileLock.h); by one who may only read it (or who may write it but
// finds no lock file to take while another program holds a read lock on
// it), without a turn, once it has not changed for a moment, and again until
// no write ran during the read. Busy when another process held its turn, or
// wrote it, all the while the read may wait.
FileContents ReadBoundedFile(const std::string& path, const FileFormat& format);

// The file's bytes, or nothing when ReadBoundedFile does not read it.
std::optional<std::string> ReadWholeFile(const std::string& path, const FileFormat& format);

// The first `count` bytes of a regular file, fewer when it is shorter.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t count);

// Whether `path` names a regular file that opens for reading.
bool IsReadableFile(const std::string& path);

// Why a write did not complete.
struct FileWriteResult {
    enum class Concern {
        Target,       // the file written (where its symbolic links lead)
        Folder,       // its folder, where the write makes files beside it
        OldBytesCopy, // a copy of the file's old bytes that an ended write
                      // left beside it and that cannot be put back
    };
    int error = 0; // the system's error number; 0 when the write completed
    Concern concern = Concern::Target;
    std::string file; // the path of what the failure concerns

    bool Succeeded() const { return error == 0; }
    // A failure of `file` for the reason errno gives (or `error`).
    static FileWriteResult Failed(std::string file, Concern concern = Concern::Target, int error = errno)
    {
        return {error, concern, std::move(file)};
    }
};

// Writes `data` as the whole content of `path`, all or nothing: a failure
// leaves the old bytes and says why. The target is `path`, or where its
// symbolic links lead (the links stay), found by the system's own walk of
// the path, so that its protection of links applies (fs.protected_symlinks:
// a link that another user put in a sticky world-writable folder is not
// followed). Only a regular file that the user may write is written, or a
// missing one created in a folder the user may write; as root too, a file
// or folder that grants nobody write counts as write-protected. Any other
// target (a device, a FIFO, a folder) or any failure (a full disk, a
// file-size limit) leaves the target as it was.
//
// The file keeps all it had besides its bytes: owner, group, permissions,
// extended attributes and POSIX ACL, and every name (hard link). Normally
// the data goes to a new file beside the target that is given those first,
// while it is private to the writer, then synced and renamed over the
// target. A file of several names, or one whose owner, group or attributes
// the user may not give a new file, is written in place instead, with a
// synced, complete copy of its old bytes kept beside it until the new ones
// are synced (FileInPlace.h); the copy records what the write leaves, so
// that it never goes back onto anything else, and where copies of killed
// writes stay beside the file a record that the write completed keeps them
// from going back over its bytes (CompletionRecord.h). Nobody gains access
// to the file's bytes by a write. The files made beside the target have random
// names that fit wherever its own does (FilesBeside.h). Two writes of one
// file, or a write and a read, take turns (FileLock.h): each write lands
// whole, the later last; one that waits too long on another process's
// turn fails as busy (EWOULDBLOCK).
//
// Before writing, what earlier writes of the same target left behind when
// they ended part way (a save killed) is cleared as PutBackKilledWrite does.
FileWriteResult WriteFileWithReason(const std::string& path, std::string_view data);

// WriteFileWithReason's success alone.
bool WriteFileAtomically(const std::string& path, std::string_view data);

// Makes a write that passes the process's limit on the size of files
// (RLIMIT_FSIZE) fail with EFBIG, as one onto a full disk fails, where the
// system's default would end the process (SIGXFSZ) with all its unsaved
// work and leave the file part written. Called at the start of every
// program that writes files.
void LetWritesPastTheSizeLimitFail();

// Makes the file at `path` whole again after a write of it ended part way
// (a save killed): the old bytes that such a write kept beside the file are
// put back into it and their copy removed, and its other leftovers are
// removed. A copy goes back only onto what the write that made it can have
// left there: the file's old bytes partly overwritten by that write's new
// ones, block by block, with zeros where a crash lost a block's sectors or
// the file cut short inside a block past the old end (a file-size limit);
// onto anything else (another file put at the name, other bytes copied into
// it, a block torn between the old and the new bytes, that write's new
// bytes whole, a later write that completed, or while the record of one
// cannot be read) it never goes. A copy is removed
// only once it is no longer the only place of anything (the file holds its
// old or new bytes whole, or it is proven unfinished); one whose file holds
// something else, or whose file is not found, stays. Only a copy that
// proves itself complete, that a write of this user or of one who may write
// the file anyway made, and that nobody else may write, ever goes back
// (KilledWriteLeftovers.h); other users' files stay as they are and stop
// nothing, at about the cost of their status, and names of other files
// beside it cost nothing. The file is opened once, locked against other
// writes (FileLock.h), and written through that descriptor. A failure
// (Concern::OldBytesCopy) names a copy that should go back and cannot: the
// user may not write the file, or the write back fails part way (the copy
// then stays); one of the file itself (Concern::Target): another process
// held its lock all the wait long (EWOULDBLOCK), or the name led to another
// file at the end. Nothing is done, and nothing reported, for a path that
// is not a regular file. Copies beside the file under another of its names
// (a hard link), or under a name that leads to no file (the file renamed),
// are found as well, so that opening any name of a file does the same. A
// read of a copy that fails proves nothing: the copy stays. A file under a
// copy's name that is not proven a copy the program left unfinished is the
// user's, and stays. `leftUnfinished`, when given, becomes true when a copy
// of the file stays whose write left it neither its old nor its new bytes
// whole but what it and a crash can have left (a block torn between them),
// or a copy that could not be read, unless the file holds the bytes of a
// later write that completed beside that copy: the file must then not be
// read as if it were whole. A file that another program wrote whole (a
// block of it neither the old nor the new bytes, zeros nor a tear), or one
// born at the inode of the file a copy was made of (the copy's name carries
// the tag of that file), is no such file: it opens as it is, the copy stays.
FileWriteResult PutBackKilledWrite(const std::string& path, bool* leftUnfinished = nullptr);

struct KeptTurns;

// While an object of this class lives, the first turn of a file that the
// thread takes through the file's lock files (another program's read lock
// keeps the file's own lock, FileLock.h) is kept, and the thread's later
// turns of that file are that one, until the object ends: an open
// (PutBackKilledWrite, then ReadBoundedFile) or a save (WriteFileWithReason
// keeps one itself) takes and checks lock files once, and reads the folder
// once for them and for what writes left beside the file. No other write
// or read of the file runs in between. A turn of another file lets the kept
// one go first. The innermost of several that live at once keeps nothing
// of its own.
class KeptTurn {
public:
    KeptTurn();
    ~KeptTurn();
    KeptTurn(const KeptTurn&) = delete;
    KeptTurn& operator=(const KeptTurn&) = delete;

private:
    std::unique_ptr<KeptTurns> m_turns;
};

// A copy of a file's old bytes that a write ended part way kept beside it.
struct KeptCopy {
    enum class State {
        Readable,
        Unreadable, // the user may not read it (root's, on a file system
                    // that keeps no ACLs)
        Busy,       // a live write holds it
        ReadFailed, // a read of it failed
    };
    std::string path;
    State state = State::Readable;
    std::int64_t savedAt = 0; // when the killed save last wrote it (seconds since the epoch)
};

// The copies of old bytes beside the file at `path` that could go back into
// it (the user's own, or a maker's who may write it) and may still be the
// only place of its old bytes: where they may still be, for a file that
// reads as damaged (KeptCopiesOf, KilledWriteLeftovers.h). A copy whose file
// went to another name is found too. Other users' files cost their status
// alone. Empty for a path that is not a regular file.
std::vector<KeptCopy> CopiesKeptBeside(const std::string& path);

// The old bytes that the file at `path` holds when it is a complete copy of
// them that a write kept (OldBytesOfCopy): such a copy, named by a damaged
// file's refusal, reads as the file it was made of. Its closing mark is read
// first, then the start of the old bytes, which are read whole only when
// they may be a file of `format`. Nothing for any other file, or when the
// memory to hold them cannot be had.
std::optional<std::string> OldBytesKeptIn(const std::string& path, const FileFormat& format);
