#include "filesafety/KilledWriteLeftovers.h"

#include "filesafety/CompletionRecord.h"
#include "filesafety/FileAccessList.h"
#include "filesafety/FileDescriptor.h"
#include "filesafety/FileLock.h"
#include "filesafety/FilesBeside.h"
#include "filesafety/OldBytesCopy.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Concern = FileWriteResult::Concern;

// The target, opened once and never by its name again: what is checked is
// what is written.
struct OpenTarget {
    LockedFile fd;
    struct stat info {};
    bool writable = false; // open for writing, and not write-protected

    bool Exists() const { return fd.Get() >= 0; }
    // Its status now.
    const struct stat& Status()
    {
        ::fstat(fd.Get(), &info);
        return info;
    }
};

// Opens the regular file `target` without following a link: for writing
// too, with its lock (FileLock.h), when the user may write it (as root too,
// a file that grants nobody write is write-protected), else for reading
// alone, which takes no lock. Not open when it is missing, the user may not
// read it, or another process held its lock all the wait long (errno
// EWOULDBLOCK, or EINTR when the wait was ended).
OpenTarget OpenTargetFile(const std::string& target)
{
    OpenTarget file;
    file.fd = OpenLockedFile(target, O_RDWR | O_NOFOLLOW, file.info);
    if (file.Exists())
        file.writable = ::geteuid() != 0 || (file.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    else if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)
        file.fd = LockedFile(FileDescriptor(OpenRegularFile(target, O_RDONLY | O_NOFOLLOW, file.info)));
    return file;
}

// Whether a file of status `info` may be one that a write made beside its
// file to be trusted: a regular file of one name that nobody but its owner
// may write.
bool MayBeMadeByAWrite(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether a file of status `info` may be a complete copy that a write left:
// such a file, at least as long as a closing mark. Anything else is no
// copy, whatever its name.
bool MayBeACopy(const struct stat& info)
{
    return MayBeMadeByAWrite(info) && static_cast<std::uint64_t>(info.st_size) >= ShortestCopy();
}

// The user's own files first, then the latest: when copies of two killed
// writes both fit, the newer goes back.
void SortForPuttingBack(std::vector<FileLeftBeside>& leftovers, uid_t user)
{
    std::sort(leftovers.begin(), leftovers.end(), [user](const FileLeftBeside& a, const FileLeftBeside& b) {
        return std::make_tuple(a.info.st_uid != user, -a.info.st_mtim.tv_sec, -a.info.st_mtim.tv_nsec)
            < std::make_tuple(b.info.st_uid != user, -b.info.st_mtim.tv_sec, -b.info.st_mtim.tv_nsec);
    });
}

// Writes the `length` old bytes of the copy back into the open target and
// retires the copy. A write back that fails part way (a full disk) keeps
// the copy, which still applies, and names it.
FileWriteResult PutBack(const std::string& target, OpenTarget& file, const FileLeftBeside& left, int copy,
                        std::uint64_t length)
{
    if (!file.writable)
        return FileWriteResult::Failed(left.path, Concern::OldBytesCopy, EACCES);
    if (!WriteBackOldBytes(copy, length, file.fd.Get()))
        return FileWriteResult::Failed(left.path, Concern::OldBytesCopy);
    RetireCopy(left.path, copy);
    SyncFolderOf(target);
    return {};
}

// Whether the user's own file under a copy's name beside the target, open
// as `copy` and of fit `fit`, is of use no more: the file holds its old or
// new bytes whole, or (under the target's own name) it proves no complete
// copy and holds nothing (HoldsNothing). Anything else may be the only
// place left of the old bytes, or a project that the user saved under that
// name.
bool NoLongerNeeded(const FileLeftBeside& left, CopyFit fit, int copy)
{
    switch (fit) {
    case CopyFit::OldOrNewWhole: return true;
    case CopyFit::NotComplete: return left.ownName && HoldsNothing(copy);
    case CopyFit::OtherFile:
    case CopyFit::Applies:
    case CopyFit::Torn:
    case CopyFit::SomethingElse:
    case CopyFit::Unread: return false;
    }
    return false;
}

// Removes the user's own file left beside the target once it is sure that
// no live write holds it, and keeps the lock until the name is gone: a
// write that made the file, and takes its lock in between, then finds it
// removed and draws another name (FilesBeside.h).
void RemoveEnded(FileLeftBeside& left, uid_t user)
{
    if (left.info.st_uid != user)
        return;
    const FileDescriptor held = OpenLeftover(left);
    if (held.Get() >= 0)
        ::unlink(left.path.c_str());
}

// Removes the user's own file under a copy's name beside the target, which
// cannot be a complete copy, when it holds nothing (HoldsNothing), holding
// its lock until its name is gone.
void RemoveUnfinishedCopy(FileLeftBeside& left)
{
    const FileDescriptor held = OpenLeftover(left);
    if (held.Get() >= 0 && HoldsNothing(held.Get()))
        ::unlink(left.path.c_str());
}

// Who may write the open target, read from its permissions when first
// asked: most folders hold no other user's file.
class TargetWriters {
public:
    TargetWriters(int file, const struct stat& info) : m_file(file), m_info(info), m_user(::geteuid()) {}
    bool MayWrite(uid_t user)
    {
        if (!m_access)
            m_access.emplace(m_file, m_info);
        return m_access->MayWrite(user);
    }
    // Whether what `maker` made beside the target may be trusted: the
    // user's own, or a maker's who may write the target anyway.
    bool Trusted(uid_t maker) { return maker == m_user || MayWrite(maker); }

private:
    int m_file;
    const struct stat& m_info;
    uid_t m_user;
    std::optional<WriteAccess> m_access;
};

// How a copy of old bytes beside the target, `left` opened as `copy`, fits
// it; `mark` gets its closing mark. A copy whose name carries another
// file's tag is another file's, under the target's own name too: the file
// it was made of is gone, and the target was born since at its inode.
CopyFit FitOf(int copy, OpenTarget& file, const FileLeftBeside& left, std::optional<CopyMark>& mark)
{
    bool unread = false;
    mark = ReadCopyMark(copy, &unread);
    if (!mark)
        return unread ? CopyFit::Unread : CopyFit::NotComplete;
    if (!file.Exists() || (left.otherFilesTag && mark->file == FileIdentity::Of(file.Status())))
        return CopyFit::OtherFile;
    return FitOfCopy(copy, *mark, file.fd.Get(), file.Status());
}

// Whether a copy of fit `fit` beside the target, `left`, leaves the target
// neither the old nor the new bytes of the write that made it, whole: the
// copy applies but did not go back, the file holds what the write and a
// crash can have left (blocks torn between the old and the new bytes), or
// the copy could not be read (nothing then proves the file whole), under a
// name of the file. Unless the file holds a completed write that a record
// names the copy for (CompletedWrites), it is then not to be opened as if
// whole. A file that another program wrote whole (a block of it neither the
// old nor the new bytes, zeros nor a tear) opens as it is.
bool LeavesItUnfinished(const FileLeftBeside& left, CopyFit fit)
{
    return fit == CopyFit::Applies || fit == CopyFit::Torn || (fit == CopyFit::Unread && left.ofTheFile);
}

// The trusted records of completed writes beside the target
// (CompletionRecord.h), read when first asked: most folders hold none.
class CompletedWrites {
public:
    CompletedWrites(OpenTarget& file, TargetWriters& writers) : m_file(file), m_writers(writers) {}

    void Add(FileLeftBeside& left) { m_listed.push_back(&left); }

    // Whether the target holds the bytes that a completed write left, by a
    // record that names the copy of status `copy` as one that stood beside
    // the file then: that copy is no leftover of it.
    bool Excuse(const struct stat& copy)
    {
        Read();
        for (Record& record : m_read)
            if (record.content.Names(copy)) {
                if (!record.held)
                    record.held = HoldsRecordedBytes(m_file.fd.Get(), m_file.Status(), record.content);
                if (*record.held)
                    return true;
            }
        return false;
    }

    // Whether a trusted record beside the target could not be read (the
    // user may not: a maker's on a file system without ACLs): it may excuse
    // any copy, so no old bytes may go back over what the target holds.
    bool AnyUnread()
    {
        Read();
        return m_unread;
    }

    // The target's bytes changed (old bytes went back into it).
    void Changed()
    {
        for (Record& record : m_read)
            record.held.reset();
    }

    // Removes the user's own records of the target that name none of the
    // copies of `leftovers` still there: they guard nothing any more.
    void RemoveUnneeded(const std::vector<FileLeftBeside>& leftovers)
    {
        Read();
        std::optional<std::vector<struct stat>> staying;
        for (const Record& record : m_read) {
            if (record.left->info.st_uid != ::geteuid() || !(record.content.file == FileIdentity::Of(m_file.info)))
                continue;
            if (!staying)
                staying = StillThere(leftovers);
            const bool guards = std::any_of(staying->begin(), staying->end(),
                                            [&](const struct stat& copy) { return record.content.Names(copy); });
            if (!guards)
                RemoveEnded(*record.left, ::geteuid());
        }
    }

private:
    // The status of each copy of `leftovers` whose name is still there.
    static std::vector<struct stat> StillThere(const std::vector<FileLeftBeside>& leftovers)
    {
        std::vector<struct stat> there;
        struct stat info {};
        for (const FileLeftBeside& left : leftovers)
            if (left.role == BesideFile::OldContent && ::lstat(left.path.c_str(), &info) == 0)
                there.push_back(info);
        return there;
    }

    struct Record {
        FileLeftBeside* left;
        CompletionRecord content;
        std::optional<bool> held; // whether the target holds its bytes
    };

    void Read()
    {
        if (!m_file.Exists())
            m_listed.clear();
        for (FileLeftBeside* left : m_listed) {
            if (!MayBeMadeByAWrite(left->info) || !m_writers.Trusted(left->info.st_uid))
                continue;
            const FileDescriptor fd = OpenLeftover(*left, LeftoverUse::Read);
            if (fd.Get() < 0) {
                m_unread = m_unread || errno == EACCES || errno == EPERM;
                continue;
            }
            if (std::optional<CompletionRecord> record = ReadCompletionRecord(fd.Get()))
                m_read.push_back({left, std::move(*record), std::nullopt});
            else if (left->ownName && left->info.st_uid == ::geteuid())
                RemoveUnfinishedCopy(*left); // emptied by a crash
        }
        m_listed.clear();
    }

    OpenTarget& m_file;
    TargetWriters& m_writers;
    std::vector<FileLeftBeside*> m_listed; // not yet read
    std::vector<Record> m_read;
    bool m_unread = false;
};

// What an open did with a copy of old bytes beside the target.
enum class Judged { Stays, PutBack, Removed, LeavesItUnfinished };

// Judges the trusted copy `left` against what the target holds now: puts
// its old bytes back when it applies and `mayPutBack` (a failure to goes to
// `failure`), removes the user's own copy that is of use no more, or tells
// whether it leaves the file unfinished.
Judged JudgeCopy(const std::string& target, OpenTarget& file, FileLeftBeside& left, bool mayPutBack,
                 CompletedWrites& completed, FileWriteResult& failure)
{
    const FileDescriptor copy = OpenLeftover(left);
    if (copy.Get() < 0) {
        // A copy of the file that the user may not read (a maker's on a file
        // system without ACLs) proves nothing whole: it may be the only place
        // of the old bytes of what the file now holds part-written.
        const bool unreadable = errno == EACCES || errno == EPERM;
        return unreadable && left.ofTheFile && !left.otherFilesTag && !completed.Excuse(left.info)
            ? Judged::LeavesItUnfinished
            : Judged::Stays;
    }
    if (!MayBeACopy(left.info))
        return Judged::Stays;
    std::optional<CopyMark> mark;
    const CopyFit fit = FitOf(copy.Get(), file, left, mark);
    const bool unfinished = LeavesItUnfinished(left, fit) && !completed.Excuse(left.info);
    if (fit == CopyFit::Applies && unfinished && mayPutBack && !completed.AnyUnread()) {
        failure = PutBack(target, file, left, copy.Get(), mark->oldLength);
        return Judged::PutBack;
    }
    if (left.info.st_uid == ::geteuid() && NoLongerNeeded(left, fit, copy.Get())) {
        ::unlink(left.path.c_str()); // while `copy` holds its lock
        return Judged::Removed;
    }
    return unfinished ? Judged::LeavesItUnfinished : Judged::Stays;
}

} // namespace

FileWriteResult PutBackLeftovers(const std::string& target, bool* leftUnfinished, bool* copiesBeside)
{
    if (leftUnfinished)
        *leftUnfinished = false;
    if (copiesBeside)
        *copiesBeside = false;
    // No write of the file runs while what it holds is judged and written.
    OpenTarget file = OpenTargetFile(target);
    if (!file.Exists() && (errno == EWOULDBLOCK || errno == EINTR))
        return FileWriteResult::Failed(target);
    const bool missing = !file.Exists() && errno == ENOENT;
    std::vector<FileLeftBeside> leftovers
        = LeftoversBeside(target, file.Exists() ? &file.info : nullptr, NamesBeside::NamesOfTheFile, file.fd.Listing());
    // The user is looked up once: the folder may hold any number of files.
    const uid_t user = ::geteuid();
    SortForPuttingBack(leftovers, user);
    TargetWriters writers(file.fd.Get(), file.info);
    CompletedWrites completed(file, writers);
    std::vector<FileLeftBeside*> copies;
    for (FileLeftBeside& left : leftovers) {
        const bool own = left.info.st_uid == user;
        if (left.role == BesideFile::NewContent) {
            if (left.ownName)
                RemoveEnded(left, user); // unfinished
        } else if (left.role == BesideFile::CompletionRecord) {
            completed.Add(left);
        } else if (!MayBeACopy(left.info)) {
            // Cut short before its mark, or not the program's copy at all.
            if (left.ownName && own)
                RemoveUnfinishedCopy(left);
        } else if (file.Exists() ? writers.Trusted(left.info.st_uid) : missing && own) {
            // Another user's copy is only looked at when it may be trusted.
            copies.push_back(&left);
        }
    }
    bool putBack = false;
    bool unfinished = false;
    std::vector<FileLeftBeside*> judgedBefore; // leaving it unfinished before old bytes went back
    for (FileLeftBeside* left : copies) {
        FileWriteResult failure;
        const Judged judged = JudgeCopy(target, file, *left, !putBack, completed, failure);
        if (!failure.Succeeded())
            return failure;
        if (judged == Judged::PutBack) {
            putBack = true;
            completed.Changed();
        } else if (judged == Judged::LeavesItUnfinished) {
            if (putBack)
                unfinished = true;
            else
                judgedBefore.push_back(left);
        }
    }
    // Those are judged again on what the file holds now.
    for (FileLeftBeside* left : judgedBefore) {
        FileWriteResult none;
        unfinished = unfinished || !putBack
            || JudgeCopy(target, file, *left, false, completed, none) == Judged::LeavesItUnfinished;
    }
    completed.RemoveUnneeded(leftovers);
    if (leftUnfinished)
        *leftUnfinished = unfinished;
    if (copiesBeside)
        *copiesBeside = !copies.empty();
    if (file.Exists() && !NameLeadsTo(target, O_NOFOLLOW, file.Status()))
        return FileWriteResult::Failed(target, Concern::Target, ENOENT);
    return {};
}

std::vector<KeptCopy> KeptCopiesOf(const std::string& target)
{
    std::vector<KeptCopy> kept;
    OpenTarget file = OpenTargetFile(target);
    if (!file.Exists())
        return kept;
    TargetWriters writers(file.fd.Get(), file.info);
    for (FileLeftBeside& left : LeftoversBeside(target, &file.info, NamesBeside::AnyName)) {
        if (left.role != BesideFile::OldContent || !MayBeACopy(left.info) || !writers.Trusted(left.info.st_uid))
            continue; // no copy, or one that could never go back
        const FileDescriptor copy = OpenLeftover(left, LeftoverUse::Read);
        if (copy.Get() < 0) {
            // Only a name of the file tells, unread, whose copy it is.
            const bool busy = errno == EWOULDBLOCK;
            if (left.ofTheFile && (busy || errno == EACCES || errno == EPERM))
                kept.push_back({left.path, busy ? KeptCopy::State::Busy : KeptCopy::State::Unreadable, left.info.st_mtime});
            continue;
        }
        std::optional<CopyMark> mark;
        const CopyFit fit = FitOf(copy.Get(), file, left, mark);
        if (fit == CopyFit::Unread && left.ofTheFile)
            kept.push_back({left.path, KeptCopy::State::ReadFailed, left.info.st_mtime});
        else if (fit == CopyFit::Applies || fit == CopyFit::Torn || fit == CopyFit::SomethingElse
                 || (fit == CopyFit::NotComplete && left.ownName && IsEarlierCompleteCopy(copy.Get())))
            kept.push_back({left.path, KeptCopy::State::Readable, left.info.st_mtime});
    }
    return kept;
}

namespace {

// Whether an open could judge the trusted copy `left` against the file of
// status `info`: it has a closing mark, unless its name and mark say it is
// of a file that was at the file's inode before it, or it cannot be read
// now (the user may not, a live write holds it, or a read fails). A copy of
// another inode is judged by what the file holds (FitOfCopy).
// `ofTheFile` becomes true when its mark names the file and its name does not
// say it is of another.
bool MayBeJudgedAgainst(FileLeftBeside& left, const struct stat& info, bool& ofTheFile)
{
    ofTheFile = false;
    const FileDescriptor copy = OpenLeftover(left, LeftoverUse::Read);
    if (copy.Get() < 0)
        return errno != ENOENT;
    bool unread = false;
    const std::optional<CopyMark> mark = ReadCopyMark(copy.Get(), &unread);
    const bool namesTheFile = mark && mark->file == FileIdentity::Of(info);
    ofTheFile = namesTheFile && !left.otherFilesTag;
    return unread || (mark && !(left.otherFilesTag && namesTheFile));
}

// Whether `left` is a complete record of a write of the file of status
// `info`.
bool RecordsAWriteOf(FileLeftBeside& left, const struct stat& info)
{
    const FileDescriptor fd = OpenLeftover(left, LeftoverUse::Read);
    const std::optional<CompletionRecord> record
        = fd.Get() >= 0 ? ReadCompletionRecord(fd.Get()) : std::nullopt;
    return record && record->file == FileIdentity::Of(info);
}

} // namespace

BesideAWrite LookBesideAWrite(const std::string& target, int file, const struct stat& info,
                              const struct stat& ownCopy, const FolderNames* listed)
{
    BesideAWrite found;
    TargetWriters writers(file, info);
    const uid_t user = ::geteuid();
    for (FileLeftBeside& left : LeftoversBeside(target, &info, NamesBeside::NamesOfTheFile, listed)) {
        if (left.role == BesideFile::CompletionRecord) {
            if (left.info.st_uid == user && RecordsAWriteOf(left, info))
                found.ownRecords.push_back(left);
        } else if (bool ofTheFile = false; left.role == BesideFile::OldContent && MayBeACopy(left.info)
                   && left.info.st_ino != ownCopy.st_ino && writers.Trusted(left.info.st_uid)
                   && MayBeJudgedAgainst(left, info, ofTheFile)) {
            found.copies.push_back(RecordedCopy::Of(left.info));
            if (ofTheFile && left.info.st_uid == user)
                found.ownCopies.push_back(left);
        }
    }
    return found;
}

void RemoveSuperseded(BesideAWrite& beside, const std::string& recordPath)
{
    std::size_t removed = 0;
    for (FileLeftBeside& copy : beside.ownCopies) {
        const FileDescriptor held = OpenLeftover(copy);
        removed += held.Get() >= 0 && ::unlink(copy.path.c_str()) == 0;
    }
    // A record that names no copy still there guards nothing.
    if (removed == beside.copies.size() && !recordPath.empty())
        ::unlink(recordPath.c_str());
    const uid_t user = ::geteuid();
    for (FileLeftBeside& record : beside.ownRecords)
        RemoveEnded(record, user);
}
