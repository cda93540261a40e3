#include "filesafety/OldBytesCopy.h"

#include "base/ByteOrder.h"
#include "base/ByteWriter.h"
#include "filesafety/BlockHash.h"
#include "filesafety/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::uint64_t kBlockBytes = 4096;
// The bytes that one system call reads or writes: few calls for a large
// file. A write starts at a block's start, so that one killed part way has
// written whole blocks: the system copies a write into the file a page at a
// time and gives in to a kill only between pages, whose size is a multiple
// of a block's.
constexpr std::uint64_t kRunBytes = 256 * kBlockBytes;
// The magic text of this version's copies (hashed by words) and of the
// previous version's (hashed by bytes, read still).
constexpr std::string_view kMarkMagic = "VX50cpw\n";
constexpr std::string_view kByteHashMarkMagic = "VX50cpy\n";
// What a disk writes whole, so what a crash can leave of a block.
constexpr std::uint64_t kSectorBytes = 512;
// The magic text, then the old and the new length, the file's device and
// inode and the checksum, 8 bytes each, little-endian.
constexpr std::size_t kMarkBytes = kMarkMagic.size() + 5 * 8;
constexpr std::size_t kChecksumAt = kMarkBytes - 8;
constexpr std::size_t kHashBytes = 8;
// The mark of earlier versions: the magic text, the length of the old bytes
// and their checksum.
constexpr std::string_view kEarlierMarkMagic = "VX50old\n";
constexpr std::size_t kEarlierMarkBytes = kEarlierMarkMagic.size() + 2 * 8;

// The hash that a copy's magic names: it tells a copy from one cut short,
// emptied or with a zeroed tail (what some file systems leave after a
// crash), and a piece of the file from the new bytes' piece it should be.
class Checksum {
public:
    explicit Checksum(CopyHash kind) : m_kind(kind) {}
    void Add(std::string_view bytes)
    {
        if (m_kind == CopyHash::Words)
            m_words.Add(bytes);
        else
            m_bytes.Add(bytes);
    }
    std::uint64_t Value() const { return m_kind == CopyHash::Words ? m_words.Value() : m_bytes.Value(); }

private:
    CopyHash m_kind;
    WordHash m_words;
    ByteHash m_bytes;
};

std::uint64_t HashOf(CopyHash kind, std::string_view bytes)
{
    Checksum hash(kind);
    hash.Add(bytes);
    return hash.Value();
}

// The pieces of the file between the old and the new bytes: blocks from its
// start, up to the longer of the two, the one that holds the shorter end
// split there.
class Pieces {
public:
    Pieces(std::uint64_t oldLength, std::uint64_t newLength)
        : m_shorter(std::min(oldLength, newLength)), m_longer(std::max(oldLength, newLength))
    {
    }
    std::uint64_t Longer() const { return m_longer; }
    // The end of the piece that starts at `at`.
    std::uint64_t EndOf(std::uint64_t at) const
    {
        const std::uint64_t end = std::min((at / kBlockBytes + 1) * kBlockBytes, m_longer);
        return at < m_shorter && end > m_shorter ? m_shorter : end;
    }
    // How many pieces lie below `length` (the old or the new length).
    std::uint64_t CountBelow(std::uint64_t length) const
    {
        const std::uint64_t blocks = (length + kBlockBytes - 1) / kBlockBytes;
        return blocks + (m_shorter < length && m_shorter % kBlockBytes != 0 ? 1 : 0);
    }

private:
    std::uint64_t m_shorter;
    std::uint64_t m_longer;
};

// Reads `size` bytes at `at` into `buffer`; false when the file ends sooner
// or a read fails.
bool ReadAt(int fd, std::string& buffer, std::uint64_t at, std::uint64_t size)
{
    buffer.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // the file is shorter than it was
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes all of `data` at `at`, in one system call unless the system takes
// less.
bool WriteAt(int fd, std::string_view data, std::uint64_t at)
{
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Cuts the file at `length` and syncs it.
bool EndAt(int fd, std::uint64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 && ::fsync(fd) == 0;
}

// Whether `bytes` are all zero: what a file system may leave of a block
// whose writing a crash cut off.
bool AllZero(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

// Calls `each` with every sector of `held`, the bytes at `at` of a piece of
// the file, and the bytes `was` there before a write (the old bytes of the
// piece, zeros beyond them), until it returns true; whether one did.
template <class Each>
bool AnySector(std::string_view held, std::string_view old, std::uint64_t at, Each each)
{
    for (std::size_t from = 0; from < held.size();) {
        const std::size_t to = std::min<std::size_t>(
            held.size(), static_cast<std::size_t>((at + from) / kSectorBytes + 1) * kSectorBytes - at);
        const std::string_view sector = held.substr(from, to - from);
        const std::string_view was = from < old.size() ? old.substr(from, to - from) : std::string_view();
        if (each(sector, was.size() == sector.size() ? sector == was : AllZero(sector)))
            return true;
        from = to;
    }
    return false;
}

// Whether `held`, the bytes at `at` of a piece of the file that is neither
// the old nor the new bytes', is what a block write cut off can have left
// there. Below the old end (`old` the old bytes of the piece) each of its
// sectors is the old bytes' or zeros: nothing but zeros in place of old
// bytes. Beyond the old end it is zeros, or (`cut`: the file ends inside
// it) the part of a new block that a file-size limit let through; none of
// the old bytes ever lay there.
bool IsUnfinished(std::string_view held, std::string_view old, std::uint64_t at, bool beyondOldEnd, bool cut)
{
    if (beyondOldEnd)
        return cut || AllZero(held);
    return !AnySector(held, old, at,
                      [](std::string_view sector, bool asItWas) { return !asItWas && !AllZero(sector); });
}

// Whether `held`, a whole piece at `at` that is none of the above, may be a
// block that a crash or a cut write tore: some sector of it is as it was
// before the write, or zeros (a sector lost), or it ends as it did (a write
// cut inside it by a file-size limit). A block that is none of these was
// written by something else.
bool MayBeTorn(std::string_view held, std::string_view old, std::uint64_t at)
{
    return AnySector(held, old, at, [](std::string_view sector, bool asItWas) { return asItWas || AllZero(sector); })
        || (!held.empty() && held.size() == old.size() && held.back() == old.back());
}

// What the file (size `size`) holds against the copy's old bytes and the
// new pieces' `hashes`, piece by piece. Adds every old byte to `checksum`
// as it goes; the file's pieces are read only while something is still to
// be learnt. Nothing when a read of the copy or of the file fails.
struct FileHolds {
    bool oldWhole;
    bool newWhole;
    bool accountedFor; // each piece old, new or unfinished
    bool tornAtMost;   // each piece old, new, unfinished or torn
    bool torn = false; // some piece torn
};
std::optional<FileHolds> CompareWithFile(int copy, const CopyMark& mark, const std::vector<std::uint64_t>& hashes,
                                         int file, std::uint64_t size, Checksum& checksum)
{
    const Pieces pieces(mark.oldLength, mark.newLength);
    // The write cuts the file below the old end only at the new end, once
    // all its bytes are written.
    const bool fits = size <= pieces.Longer() && (size >= mark.oldLength || size == mark.newLength);
    FileHolds holds{size == mark.oldLength, size == mark.newLength, fits, fits};
    std::string old;
    std::string held;
    std::uint64_t index = 0;
    for (std::uint64_t at = 0; at < pieces.Longer(); at = pieces.EndOf(at), ++index) {
        const std::uint64_t end = pieces.EndOf(at);
        const bool inOld = at < mark.oldLength;
        old.clear();
        if (inOld) {
            if (!ReadAt(copy, old, at, end - at))
                return std::nullopt;
            checksum.Add(old);
        }
        const bool looked = holds.oldWhole || holds.newWhole || holds.tornAtMost;
        if (at >= size || !looked)
            continue; // nothing of it in the file, or nothing more to learn
        const std::uint64_t heldEnd = std::min(end, size);
        if (!ReadAt(file, held, at, heldEnd - at))
            return std::nullopt; // what it holds cannot be told
        const bool whole = heldEnd == end;
        const bool isOld = whole && inOld && held == old;
        const bool isNew = whole && at < mark.newLength && HashOf(mark.hash, held) == hashes[index];
        const bool unfinished = isOld || isNew || IsUnfinished(held, old, at, !inOld, !whole);
        const bool torn = !unfinished && whole && MayBeTorn(held, old, at);
        holds.oldWhole = holds.oldWhole && isOld;
        holds.newWhole = holds.newWhole && isNew;
        holds.accountedFor = holds.accountedFor && unfinished;
        holds.tornAtMost = holds.tornAtMost && (unfinished || torn);
        holds.torn = holds.torn || torn;
    }
    return holds;
}

// Reads the `length` bytes at `at` of the open file into `checksum`, a
// piece at a time, and into `kept` (when given) as well; false when the
// file ends sooner or a read fails.
bool AddFileBytes(int fd, std::uint64_t at, std::uint64_t length, Checksum& checksum, std::string* kept)
{
    std::string piece;
    for (const std::uint64_t end = at + length; at < end; at += piece.size()) {
        if (!ReadAt(fd, piece, at, std::min<std::uint64_t>(1 << 16, end - at)))
            return false;
        checksum.Add(piece);
        if (kept)
            kept->append(piece);
    }
    return true;
}

// The length of the old bytes of the open file `copy` when it is a complete
// copy as earlier versions made them; its old bytes go into `kept` when
// given.
std::optional<std::uint64_t> EarlierCompleteCopy(int copy, std::string* kept)
{
    struct stat info {};
    std::string mark;
    if (::fstat(copy, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < kEarlierMarkBytes)
        return std::nullopt;
    const std::uint64_t length = static_cast<std::uint64_t>(info.st_size) - kEarlierMarkBytes;
    if (!ReadAt(copy, mark, length, kEarlierMarkBytes) || !mark.starts_with(kEarlierMarkMagic)
        || LittleEndianAt(mark, kEarlierMarkMagic.size(), 8) != length)
        return std::nullopt;
    Checksum checksum(CopyHash::Bytes);
    if (!AddFileBytes(copy, 0, length, checksum, kept)
        || checksum.Value() != LittleEndianAt(mark, kEarlierMarkMagic.size() + 8, 8))
        return std::nullopt;
    return length;
}

// Whether the start of the old bytes of the open file `copy` (`length` of
// them) fits `format`.
bool OldStartFits(int copy, std::uint64_t length, const FileFormat& format)
{
    if (length > format.maxBytes)
        return false;
    std::string start;
    return !format.startFits
        || (ReadAt(copy, start, 0, std::min<std::uint64_t>(format.startBytes, length))
            && format.startFits(start, length));
}

// Whether the closing mark `closing` of the copy proves it: `checksum` has
// taken every byte before the mark, and takes the mark's own up to its
// checksum, which it must then match.
bool ClosingMarkProves(std::string_view closing, Checksum& checksum)
{
    checksum.Add(closing.substr(0, kChecksumAt));
    return checksum.Value() == LittleEndianAt(closing, kChecksumAt, 8);
}

} // namespace

std::uint64_t ShortestCopy()
{
    return std::min(kMarkBytes, kEarlierMarkBytes);
}

std::optional<std::uint64_t> MakeOldBytesCopy(int from, const FileIdentity& file, std::string_view newBytes,
                                              int copy)
{
    Checksum checksum(CopyHash::Words);
    std::string buffer;
    std::uint64_t length = 0;
    struct stat info {};
    if (::lseek(from, 0, SEEK_SET) != 0 || ::fstat(from, &info) != 0)
        return std::nullopt;
    // A run no longer than the file and a byte, which tells its end: a small
    // file costs no buffer of a whole run.
    const auto run = static_cast<std::size_t>(std::min(kRunBytes, static_cast<std::uint64_t>(info.st_size) + 1));
    for (bool more = true; more;) {
        buffer.resize(run);
        const std::optional<std::size_t> got = FillBuffer(from, buffer, 0);
        if (!got)
            return std::nullopt;
        more = *got == buffer.size(); // else the file ends here
        buffer.resize(*got);
        checksum.Add(buffer);
        if (!WriteAllBytes(copy, buffer))
            return std::nullopt;
        length += *got;
    }
    const Pieces pieces(length, newBytes.size());
    ByteWriter record;
    for (std::uint64_t at = 0; at < newBytes.size(); at = pieces.EndOf(at))
        record.U64Le(HashOf(CopyHash::Words, newBytes.substr(at, pieces.EndOf(at) - at)));
    checksum.Add(record.Data());
    // The bytes reach the disk before the mark that says they are complete.
    if (!WriteAllBytes(copy, record.Data()) || ::fsync(copy) != 0)
        return std::nullopt;
    ByteWriter mark;
    mark.Bytes(kMarkMagic);
    mark.U64Le(length);
    mark.U64Le(newBytes.size());
    mark.U64Le(static_cast<std::uint64_t>(file.device));
    mark.U64Le(static_cast<std::uint64_t>(file.inode));
    checksum.Add(mark.Data());
    mark.U64Le(checksum.Value());
    if (!WriteAllBytes(copy, mark.Data()) || ::fsync(copy) != 0)
        return std::nullopt;
    return length;
}

std::optional<CopyMark> ReadCopyMark(int copy, bool* unread)
{
    struct stat info {};
    std::string mark;
    const bool markRead = ::fstat(copy, &info) == 0
        && (static_cast<std::uint64_t>(info.st_size) < kMarkBytes
            || ReadAt(copy, mark, static_cast<std::uint64_t>(info.st_size) - kMarkBytes, kMarkBytes));
    if (unread)
        *unread = !markRead;
    if (!markRead || !(mark.starts_with(kMarkMagic) || mark.starts_with(kByteHashMarkMagic)))
        return std::nullopt;
    CopyMark read;
    read.hash = mark.starts_with(kMarkMagic) ? CopyHash::Words : CopyHash::Bytes;
    read.oldLength = LittleEndianAt(mark, kMarkMagic.size(), 8);
    read.newLength = LittleEndianAt(mark, kMarkMagic.size() + 8, 8);
    read.file.device = static_cast<dev_t>(LittleEndianAt(mark, kMarkMagic.size() + 16, 8));
    read.file.inode = static_cast<ino_t>(LittleEndianAt(mark, kMarkMagic.size() + 24, 8));
    // The copy's size must be what the mark says it holds.
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size) - kMarkBytes;
    if (read.oldLength > size || read.newLength / kBlockBytes > size)
        return std::nullopt;
    const Pieces pieces(read.oldLength, read.newLength);
    if (size - read.oldLength != pieces.CountBelow(read.newLength) * kHashBytes)
        return std::nullopt;
    return read;
}

CopyFit FitOfCopy(int copy, const CopyMark& mark, int file, const struct stat& info)
{
    const bool ofTheFile = mark.file == FileIdentity::Of(info);
    const Pieces pieces(mark.oldLength, mark.newLength);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Another file is judged by its bytes alone, and only a length that the
    // write can have left may be what it left.
    if (!ofTheFile && (size > pieces.Longer() || (size < mark.oldLength && size != mark.newLength)))
        return CopyFit::OtherFile;
    std::string record;
    if (!ReadAt(copy, record, mark.oldLength, pieces.CountBelow(mark.newLength) * kHashBytes))
        return CopyFit::Unread;
    std::vector<std::uint64_t> hashes;
    for (std::size_t at = 0; at < record.size(); at += kHashBytes)
        hashes.push_back(LittleEndianAt(record, at, 8));
    Checksum checksum(mark.hash);
    const std::optional<FileHolds> holds
        = CompareWithFile(copy, mark, hashes, file, size, checksum);
    if (!holds)
        return CopyFit::Unread;
    checksum.Add(record);
    std::string closing;
    if (!ReadAt(copy, closing, mark.oldLength + record.size(), kMarkBytes))
        return CopyFit::Unread;
    if (!ClosingMarkProves(closing, checksum))
        return CopyFit::NotComplete;
    // A file that holds what the write and a crash can have left, but is not
    // the file the write was of, was copied or moved with its copy (a folder
    // copied, unpacked, moved to another file system): its old bytes never
    // go back onto it, nor does it open as if whole.
    if (!ofTheFile)
        return holds->tornAtMost && !holds->oldWhole && !holds->newWhole ? CopyFit::Torn : CopyFit::OtherFile;
    if (holds->oldWhole || holds->newWhole)
        return CopyFit::OldOrNewWhole;
    if (holds->accountedFor)
        return CopyFit::Applies;
    return holds->tornAtMost && holds->torn ? CopyFit::Torn : CopyFit::SomethingElse;
}

std::optional<std::uint64_t> WordHashOfFileStart(int fd, std::uint64_t length)
{
    Checksum checksum(CopyHash::Words);
    if (!AddFileBytes(fd, 0, length, checksum, nullptr))
        return std::nullopt;
    return checksum.Value();
}

bool HoldsNothing(int copy)
{
    struct stat info {};
    if (::fstat(copy, &info) != 0)
        return false;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::string held;
    for (std::uint64_t at = 0; at < size; at += held.size()) {
        // A hole holds zeros: only the data is read, however long the file.
        const off_t data = ::lseek(copy, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            return true; // nothing but a hole to the end
        if (data > 0)
            at = static_cast<std::uint64_t>(data);
        if (at >= size)
            return true;
        if (!ReadAt(copy, held, at, std::min<std::uint64_t>(kRunBytes, size - at)) || !AllZero(held))
            return false;
    }
    return true;
}

bool IsEarlierCompleteCopy(int copy)
{
    return EarlierCompleteCopy(copy, nullptr).has_value();
}

std::optional<std::string> OldBytesOfCopy(int copy, const FileFormat& format)
{
    std::string old;
    if (const std::optional<CopyMark> mark = ReadCopyMark(copy)) {
        // The old bytes go into memory; the record of the new ones and the
        // mark only into the checksum.
        struct stat info {};
        Checksum checksum(mark->hash);
        if (!OldStartFits(copy, mark->oldLength, format) || ::fstat(copy, &info) != 0)
            return std::nullopt;
        const std::uint64_t markAt = static_cast<std::uint64_t>(info.st_size) - kMarkBytes;
        std::string closing;
        if (!AddFileBytes(copy, 0, mark->oldLength, checksum, &old)
            || !AddFileBytes(copy, mark->oldLength, markAt - mark->oldLength, checksum, nullptr)
            || !ReadAt(copy, closing, markAt, kMarkBytes) || !ClosingMarkProves(closing, checksum))
            return std::nullopt;
        return old;
    }
    struct stat info {};
    if (::fstat(copy, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < kEarlierMarkBytes
        || !OldStartFits(copy, static_cast<std::uint64_t>(info.st_size) - kEarlierMarkBytes, format))
        return std::nullopt;
    return EarlierCompleteCopy(copy, &old) ? std::optional(std::move(old)) : std::nullopt;
}

bool WriteInBlocks(int to, std::string_view data)
{
    for (std::uint64_t at = 0; at < data.size(); at += kRunBytes)
        if (!WriteAt(to, data.substr(at, kRunBytes), at))
            return false;
    return EndAt(to, data.size());
}

bool WriteBackOldBytes(int copy, std::uint64_t length, int to)
{
    std::string run;
    for (std::uint64_t at = 0; at < length; at += kRunBytes)
        if (!ReadAt(copy, run, at, std::min(kRunBytes, length - at)) || !WriteAt(to, run, at))
            return false;
    return EndAt(to, length);
}

bool InvalidateCopy(int copy)
{
    return ::ftruncate(copy, 0) == 0 && ::fsync(copy) == 0;
}

void RetireCopy(const std::string& path, int copy)
{
    if (::unlink(path.c_str()) != 0)
        InvalidateCopy(copy);
}
