// The rule that decides what becomes of the copy of old bytes that a save in
// place leaves when it is killed part way, over random old and new bytes
// (the new shorter, longer or as long, sharing some of the old blocks):
// every state such a save can leave (each run of whole blocks written, and
// each of those with the next block torn at each sector boundary, zeroed,
// zeroed in its first sectors or cut short), then nothing, another project
// put at the name, or a later save: of every length, looking like what the
// killed save could have left, by the owner, by a group member who may not
// remove her copy, beside the killed save still holding its copy, with a
// read error, and the user's own after she opened the copy a refusal named.
// With the user's own projects under copies' names beside it, and with a
// read of the open failing. The open gives the old, the new, the other or
// the later bytes whole (the latest save that completed always as itself),
// or leaves the file as it is, refuses it and names the copy; no copy is
// removed while it is the only place of the old bytes, nor any file that is
// not the program's unfinished copy. The cases drawn are the same on every
// machine: parts that need root or strace are left out where they cannot
// run, after their random numbers are drawn.

#include "filesafety/FileIo.h"
#include "support/BesideReaders.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBlock = 4096;
constexpr std::size_t kSector = 512;

std::string RandomBytes(std::mt19937& random, std::size_t size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// A length of up to six blocks, a whole number of blocks one time in four.
std::size_t RandomLength(std::mt19937& random)
{
    const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 6 * kBlock)(random);
    return random() % 4 == 0 ? (length + kBlock - 1) / kBlock * kBlock : length;
}

// New bytes for `old`: each block kept or changed, then cut or lengthened.
std::string RandomNewBytes(std::mt19937& random, const std::string& old)
{
    std::string newer = old;
    for (std::size_t at = 0; at < newer.size(); at += kBlock) {
        const std::size_t length = std::min(kBlock, newer.size() - at);
        if (random() % 2 == 0)
            newer.replace(at, length, RandomBytes(random, length));
    }
    const std::size_t length = RandomLength(random);
    return length <= newer.size() ? newer.substr(0, length) : newer + RandomBytes(random, length - newer.size());
}

// What became of the block that a killed save was writing.
enum class Next {
    Untouched, // nothing: the kill came between two blocks
    Torn,      // a crash kept its first sectors, and what was there after
    Zeroed,    // a crash left zeros in its place
    ZeroedHead, // a crash left zeros in its first sectors, and wrote the rest
    Cut,       // a file-size limit let its first bytes through
};

// A state that a save of `newer` over `old`, killed, can leave.
struct KilledState {
    std::size_t blocks = 0;  // whole blocks of the new bytes written
    Next next = Next::Untouched;
    std::size_t through = 0; // bytes of the next block written (Torn, Cut) or zeroed (ZeroedHead)
    bool ended = false;      // the file was cut at the new end: all written

    // The bytes the file then holds.
    std::string Bytes(const std::string& old, const std::string& newer) const
    {
        std::string file = old;
        const auto writeAt = [&](std::size_t at, const std::string& bytes) {
            file.resize(std::max(file.size(), at + bytes.size()));
            file.replace(at, bytes.size(), bytes);
        };
        for (std::size_t k = 0; k < blocks; ++k)
            writeAt(k * kBlock, newer.substr(k * kBlock, kBlock));
        const std::size_t at = blocks * kBlock;
        const std::string block = at < newer.size() ? newer.substr(at, kBlock) : "";
        if (next == Next::Torn) {
            // The file's size took in the whole block; the sectors not
            // written hold what they held, or zeros past the old end.
            std::string region = at < file.size() ? file.substr(at, block.size()) : "";
            region.resize(block.size(), '\0');
            writeAt(at, block.substr(0, through) + region.substr(through));
        } else if (next == Next::Zeroed) {
            writeAt(at, std::string(block.size(), '\0'));
        } else if (next == Next::ZeroedHead) {
            writeAt(at, std::string(through, '\0') + block.substr(through));
        } else if (next == Next::Cut) {
            writeAt(at, block.substr(0, through));
        }
        if (ended)
            file.resize(newer.size());
        return file;
    }

    // Whether the old bytes must come back: nothing of the file is anything
    // but the old bytes, the new ones, zeros, or a cut end past the old end.
    bool MustComeBack(std::size_t oldLength) const
    {
        return next != Next::Torn && next != Next::ZeroedHead
            && (next != Next::Cut || blocks * kBlock + through >= oldLength);
    }

    std::string Describe() const
    {
        const char* names[]
            = {"", ", the next torn after ", ", the next zeroed", ", the next zeroed in its first ", ", the next cut after "};
        std::string text = std::to_string(blocks) + " blocks" + names[static_cast<int>(next)];
        if (next != Next::Untouched && next != Next::Zeroed)
            text += std::to_string(through) + " bytes";
        return ended ? text + ", cut at the new end" : text;
    }
};

// Every state that a killed save of `newer` can leave.
std::vector<KilledState> KilledStates(std::mt19937& random, const std::string& newer)
{
    std::vector<KilledState> states;
    const std::size_t blocks = (newer.size() + kBlock - 1) / kBlock;
    for (std::size_t k = 0; k <= blocks; ++k) {
        states.push_back({k});
        if (k == blocks) {
            states.push_back({k, Next::Untouched, 0, true});
            break;
        }
        const std::size_t length = std::min(kBlock, newer.size() - k * kBlock);
        for (std::size_t sectors = 1; sectors * kSector < length; ++sectors)
            states.push_back({k, Next::Torn, sectors * kSector});
        states.push_back({k, Next::Zeroed});
        const std::size_t sectors = (length + kSector - 1) / kSector;
        const std::size_t zeroed = std::uniform_int_distribution<std::size_t>(1, 7)(random);
        if (zeroed < sectors)
            states.push_back({k, Next::ZeroedHead, zeroed * kSector});
        if (length > 1)
            states.push_back({k, Next::Cut, std::uniform_int_distribution<std::size_t>(1, length - 1)(random)});
    }
    return states;
}

// What happens at the name after the killed save.
enum class Then { Nothing, OtherCopiedIn, OtherRenamedOver };

// Who saves the project after the killed save, and how.
enum class Later {
    Owner,           // she saves
    Recovery,        // she opens it, and where it is refused opens the copy
                     // that the refusal names and saves what she made of it
    GroupMember,     // a member of its group saves it beside her copy, in a
                     // sticky folder where he may not remove it
    BesideALiveCopy, // another save, the killed one still holding its copy
                     // and a reader a read lock on the project
    ReadError,       // she saves, and one of her save's reads fails (drawn
                     // for the first pairs of old and new bytes alone: it
                     // traces the save)
};

// How long a later save is against the old bytes.
enum class Length { Shorter, AsLong, LongerInsideABlock, AcrossABlockBoundary };
constexpr int kLengths = 4;

// A later save of `length` against `old`, made of what the save of `newer`
// could have left (its first blocks written over the old bytes), the new
// bytes past the old end where there are, random bytes else; one time in
// two a sector of it edited. Never the old nor the new bytes.
std::string RandomLaterBytes(std::mt19937& random, const std::string& old, const std::string& newer, Length length)
{
    const std::size_t written = std::uniform_int_distribution<std::size_t>(0, newer.size() / kBlock)(random) * kBlock;
    std::string bytes = Overwritten(old, newer, written);
    // The old end, and the end of the block that a longer save grows into
    // first.
    const std::size_t oldEnd = old.size();
    const std::size_t blockEnd = (oldEnd / kBlock + 1) * kBlock;
    std::size_t size = oldEnd;
    if (length == Length::Shorter) {
        const std::size_t shorter = std::uniform_int_distribution<std::size_t>(0, oldEnd - 1)(random);
        size = newer.size() < oldEnd ? newer.size() : std::max<std::size_t>(1, shorter);
    } else if (length == Length::LongerInsideABlock) {
        size = std::uniform_int_distribution<std::size_t>(oldEnd + 1, blockEnd)(random);
    } else if (length == Length::AcrossABlockBoundary) {
        size = std::uniform_int_distribution<std::size_t>(blockEnd + 1, blockEnd + 2 * kBlock)(random);
    }
    const std::string past = newer.size() > bytes.size() ? newer.substr(bytes.size()) : "";
    const std::string filler = RandomBytes(random, size);
    bytes = (bytes + past).substr(0, size);
    bytes += filler.substr(bytes.size());
    const std::size_t sector = std::uniform_int_distribution<std::size_t>(0, (size - 1) / kSector)(random);
    const bool edited = random() % 2 == 0;
    if (edited || bytes == old || bytes == newer)
        bytes.replace(sector * kSector, std::min(kSector, size - sector * kSector),
                      filler.substr(sector * kSector, std::min(kSector, size - sector * kSector)));
    if (bytes == old || bytes == newer)
        bytes[0] = static_cast<char>(bytes[0] ^ 1);
    return bytes;
}

// A folder with a project of two names ("p.opf", "link") whose save was
// killed leaving `state` in it, on a file system in memory where there is
// one (syncs cost nothing there). `shared` (as root): in a sticky folder
// open to all, the project and the copy are the owner's (kOwner, of the
// group kUnprivilegedGroup), which the group may write and read.
class KilledSave {
public:
    KilledSave(const std::string& old, const std::string& newer, const std::string& state, bool shared = false)
        : folder(shared ? Folder(dir, "shared", 01777) : dir.path().toStdString()), path(folder + "/p.opf")
    {
        const bool linked = WriteFileAtomically(path, old) && ::link(path.c_str(), (folder + "/link").c_str()) == 0;
        copy = linked ? CopyOfASaveKilledBeforeItsWrite(path, newer) : "";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        made = !copy.empty() && fd >= 0
            && ::pwrite(fd, state.data(), state.size(), 0) == static_cast<ssize_t>(state.size())
            && ::ftruncate(fd, static_cast<off_t>(state.size())) == 0;
        ::close(fd);
        if (shared)
            made = made && ::chown(path.c_str(), kOwner, kUnprivilegedGroup) == 0 && ::chmod(path.c_str(), 0660) == 0
                && ::chown(copy.c_str(), kOwner, kUnprivilegedGroup) == 0 && ::chmod(copy.c_str(), 0640) == 0;
    }
    bool CopyLeft() const { return ::access(copy.c_str(), F_OK) == 0; }
    // Puts the user's own projects `projects` under copies' names beside
    // the file, as a save to those names does; their paths.
    std::vector<std::string> UsersProjectsAtCopiesNames(const std::vector<std::string>& projects) const
    {
        std::vector<std::string> paths;
        for (std::size_t k = 0; k < projects.size(); ++k) {
            paths.push_back(folder + "/p.opf.tmp" + std::string(15, 'a') + std::to_string(k) + ".old");
            if (!WriteFileAtomically(paths.back(), projects[k]))
                paths.back().clear();
        }
        return paths;
    }
    // Whether the refusal of the file at `name` would name the copy.
    bool CopyNamedFor(const std::string& name) const
    {
        const std::vector<KeptCopy> kept = CopiesKeptBeside(name);
        return std::any_of(kept.begin(), kept.end(), [&](const KeptCopy& k) {
            return k.path == copy && k.state == KeptCopy::State::Readable;
        });
    }
    // Whether the open of `name` gives `bytes`, as a whole file.
    bool OpenGives(const std::string& name, const std::string& bytes) const
    {
        bool unfinished = true;
        return PutBackKilledWrite(name, &unfinished).Succeeded() && !unfinished && ReadTestFile(name) == bytes;
    }

    QTemporaryDir dir{std::filesystem::exists("/dev/shm") ? "/dev/shm/vx50-states-XXXXXX"
                                                          : QDir::tempPath() + "/vx50-states-XXXXXX"};
    const std::string folder;
    const std::string path;
    std::string copy;
    bool made = false;
};

// Saves `later` over the project whose save was killed, as `who` does (the
// read that fails, for ReadError, the `failing`th of its save's), and
// checks that each open then gives `later`, by the owner and by whoever
// saved it, under both names; the copy either went back before the save
// (`cameBack`: the user's own save then removes it) or stays with the old
// bytes. A save that fails (its putting back of the old bytes failed a
// read) leaves the old bytes to the open. Parts that need root or strace
// are left out where they cannot run.
void SaveLaterAndOpen(Later who, const std::string& old, const std::string& newer, const std::string& left,
                      const std::string& later, bool cameBack, int failing)
{
    const bool member = who == Later::GroupMember;
    if (member && ::geteuid() != 0)
        return;
    KilledSave save(old, newer, left, member);
    ASSERT_TRUE(save.made);
    const std::string link = save.folder + "/link";
    bool saved = false;
    switch (who) {
    case Later::Owner: saved = WriteFileAtomically(save.path, later); break;
    case Later::Recovery: {
        bool unfinished = false;
        EXPECT_TRUE(PutBackKilledWrite(save.path, &unfinished).Succeeded());
        EXPECT_TRUE(!unfinished || (save.CopyNamedFor(save.path) && OldBytesKeptIn(save.copy, {1 << 20}) == old));
        saved = WriteFileAtomically(link, later);
        break;
    }
    case Later::GroupMember:
        EXPECT_TRUE(AsUnprivilegedUser([&] { saved = WriteFileAtomically(save.path, later); }));
        break;
    case Later::BesideALiveCopy: {
        const int reader = ::open(save.path.c_str(), O_RDONLY | O_CLOEXEC);
        const int live = ::open(save.copy.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_TRUE(TakeReaderLock(reader, ReaderLock::OpenFileRead) && HoldWriteLock(live));
        saved = WriteFileAtomically(save.path, later);
        ::close(live);
        ::close(reader);
        break;
    }
    case Later::ReadError: {
        const TracedRun run = RunTraced([&] { return WriteFileAtomically(save.path, later) ? 0 : 1; },
                                        {"-e", "inject=pread64:error=EIO:when=" + std::to_string(failing)});
        saved = run.traced ? run.exitCode == 0 : WriteFileAtomically(save.path, later);
        break;
    }
    }
    EXPECT_TRUE(saved || who == Later::ReadError);
    const std::string& latest = saved ? later : old;
    if (member) {
        EXPECT_TRUE(AsUser(kOwner, kUnprivilegedGroup, [&] { EXPECT_TRUE(save.OpenGives(save.path, latest)); }));
        EXPECT_TRUE(AsUnprivilegedUser([&] { EXPECT_TRUE(save.OpenGives(link, latest)); }));
    } else {
        EXPECT_TRUE(save.OpenGives(save.path, latest));
        EXPECT_TRUE(save.OpenGives(link, latest));
    }
    const bool mayHaveGoneBack = cameBack && who != Later::BesideALiveCopy;
    // A completed save of the copy's own maker supersedes it: the copy goes
    // with it. Another user's save, or one beside the live write that holds
    // the copy, leaves it.
    const bool superseded = saved && (who == Later::Owner || who == Later::Recovery || who == Later::ReadError);
    EXPECT_TRUE(save.CopyLeft() ? OldBytesKeptIn(save.copy, {1 << 20}) == old : mayHaveGoneBack || superseded);
    if (who == Later::Owner || who == Later::Recovery)
        EXPECT_EQ(save.CopyLeft(), !cameBack && !saved);
}

// A killed state whose open is to fail at one of its reads: two folders of
// it, one to count the open's reads in and one to fail a read in.
struct ReadFailure {
    std::string state;
    std::string old;
    std::string newer;
    std::uint32_t draw; // which read fails: this modulo their number
    std::unique_ptr<KilledSave> counted;
    std::unique_ptr<KilledSave> failing;
};

// What strace showed of the open of one save: its reads, and those it made
// fail.
struct OpenCalls {
    long reads = 0;
    long failed = 0;
};

// Opens each save of `failures` (`failing`: their second folders), one after
// the other, each in a thread of its own, in a child that strace traces
// with -f and `options`: strace counts each thread's calls apart. Each
// thread first names its save (a call that fails, on "vx50-state-<k>"), then
// makes padding[k] reads of its own and the open. `verdicts` gets a
// character for each save: '1' when its open did right (no copy lost, the
// file opened only whole). The calls of each open; nothing when strace
// cannot trace.
std::optional<std::vector<OpenCalls>> TraceOpens(const std::vector<ReadFailure>& failures, bool failing,
                                                 const std::vector<long>& padding,
                                                 const std::vector<std::string>& options, std::string& verdicts)
{
    int told[2];
    if (::pipe(told) != 0)
        return std::nullopt;
    std::vector<std::string> traced = {"-f"};
    traced.insert(traced.end(), options.begin(), options.end());
    const TracedRun run = RunTraced(
        [&] {
            const int zeros = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
            std::string done(failures.size(), '0');
            for (std::size_t k = 0; k < failures.size(); ++k) {
                std::thread([&, k] {
                    const ReadFailure& failure = failures[k];
                    const KilledSave& save = failing ? *failure.failing : *failure.counted;
                    ::access(("vx50-state-" + std::to_string(k)).c_str(), F_OK);
                    char byte;
                    for (long read = 0; read < padding[k]; ++read) {
                        [[maybe_unused]] const ssize_t got = ::pread(zeros, &byte, 1, 0);
                    }
                    bool unfinished = false;
                    const bool opened = PutBackKilledWrite(save.path, &unfinished).Succeeded() && !unfinished;
                    const std::optional<std::string> bytes = ReadTestFile(save.path);
                    const bool right = !opened || bytes == failure.old || bytes == failure.newer;
                    done[k] = right ? '1' : '0';
                }).join();
            }
            ::close(zeros);
            return ::write(told[1], done.data(), done.size()) == static_cast<ssize_t>(done.size()) ? 0 : 1;
        },
        traced);
    ::close(told[1]);
    verdicts.assign(failures.size(), '\0');
    const bool answered = run.traced
        && ::read(told[0], verdicts.data(), verdicts.size()) == static_cast<ssize_t>(verdicts.size());
    ::close(told[0]);
    if (!answered)
        return std::nullopt;
    // Each line of the log starts with the number of the thread that made
    // the call. When another thread's call comes between a call's start and
    // its end, strace shows the call on two lines: its start, marked
    // "<unfinished ...>", and later its end, "<... pread64 resumed>", which
    // carries the result, and so the injected failure.
    std::vector<OpenCalls> calls(failures.size());
    std::map<long, std::size_t> saveOf;
    for (const std::string& line : run.calls) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::size_t end = 0;
        const long thread = std::stol(line, &end);
        const std::string call = line.substr(line.find_first_not_of(' ', end));
        const std::size_t named = call.find("vx50-state-");
        if (named != std::string::npos) {
            saveOf[thread] = std::stoul(call.substr(named + 11));
        } else if (saveOf.contains(thread) && CallName(call) == "pread64") {
            calls[saveOf[thread]].reads += 1;
            calls[saveOf[thread]].failed += call.find("(INJECTED)") != std::string::npos;
        } else if (saveOf.contains(thread) && call.starts_with("<... pread64 resumed>")) {
            calls[saveOf[thread]].failed += call.find("(INJECTED)") != std::string::npos;
        }
    }
    return calls;
}

// Makes one read of each open of `failures` fail, the one that each draws
// among its reads: no copy goes, and the file is opened only whole.
void CheckReadFailures(const std::vector<ReadFailure>& failures)
{
    std::string verdicts;
    const std::vector<long> none(failures.size(), 0);
    const std::optional<std::vector<OpenCalls>> plain = TraceOpens(failures, false, none, {}, verdicts);
    if (!plain)
        return; // strace cannot trace a child here
    // Every open's chosen read is made the same read of its thread, the
    // last one's: reads of its own come before its open.
    long last = 1;
    std::vector<long> chosen;
    for (std::size_t k = 0; k < failures.size(); ++k) {
        chosen.push_back(1 + static_cast<long>(failures[k].draw % std::max<long>((*plain)[k].reads, 1)));
        last = std::max(last, chosen.back());
    }
    std::vector<long> padding;
    for (const long read : chosen)
        padding.push_back(last - read);
    const std::optional<std::vector<OpenCalls>> failed
        = TraceOpens(failures, true, padding, {"-e", "inject=pread64:error=EIO:when=" + std::to_string(last)},
                     verdicts);
    ASSERT_TRUE(failed.has_value());
    for (std::size_t k = 0; k < failures.size(); ++k) {
        const ReadFailure& failure = failures[k];
        SCOPED_TRACE(failure.state + ", read " + std::to_string(chosen[k]) + " of "
                     + std::to_string((*plain)[k].reads) + " failed");
        EXPECT_EQ((*failed)[k].failed, (*plain)[k].reads > 0 ? 1 : 0);
        EXPECT_EQ(verdicts[k], '1');
        const std::optional<std::string> bytes = ReadTestFile(failure.failing->path);
        EXPECT_TRUE(failure.failing->CopyLeft() || bytes == failure.old || bytes == failure.newer);
    }
}

} // namespace

TEST(KilledWriteStates, CopyGoesBackOrStaysNamedAndIsNeverLostWhileItIsTheOnlyPlaceOfTheOldBytes)
{
    std::mt19937 random(20261212);
    int drawn = 0; // later saves drawn: each kind and length in turn
    std::vector<ReadFailure> readFailures;
    for (int pairs = 0; pairs < 16; ++pairs) {
        const std::string old = RandomBytes(random, RandomLength(random));
        const std::string newer = RandomNewBytes(random, old);
        const std::string other = RandomBytes(random, RandomLength(random));
        const std::string later = RandomNewBytes(random, old);
        SCOPED_TRACE(std::to_string(old.size()) + " old bytes, " + std::to_string(newer.size()) + " new");
        for (const KilledState& state : KilledStates(random, newer)) {
            SCOPED_TRACE(state.Describe());
            const std::string left = state.Bytes(old, newer);
            const bool whole = left == old || left == newer;
            const int kinds = pairs < 2 ? 5 : 4;
            const auto who = static_cast<Later>(drawn % kinds);
            const auto length = static_cast<Length>(drawn / kinds % kLengths);
            ++drawn;
            const std::string laterSave = RandomLaterBytes(random, old, newer, length);
            const int failing = std::uniform_int_distribution<int>(1, 24)(random);
            const auto failedRead = static_cast<long>(random());

            // Nothing more: the old bytes come back where they must, and the
            // file is otherwise as it was, refused, its copy named. The
            // user's projects under copies' names stay, through a later
            // save too.
            bool cameBack = false;
            {
                KilledSave save(old, newer, left);
                ASSERT_TRUE(save.made);
                const std::vector<std::string> projects = {old, other};
                const std::vector<std::string> users = save.UsersProjectsAtCopiesNames(projects);
                bool unfinished = false;
                EXPECT_TRUE(PutBackKilledWrite(save.path, &unfinished).Succeeded());
                const std::optional<std::string> bytes = ReadTestFile(save.path);
                cameBack = bytes == old || bytes == newer;
                EXPECT_TRUE(cameBack || (bytes == left && save.CopyLeft() && save.CopyNamedFor(save.path)));
                EXPECT_EQ(save.CopyLeft(), !cameBack);
                EXPECT_EQ(ReadTestFile(save.folder + "/link"), bytes);
                EXPECT_TRUE(!state.MustComeBack(old.size()) || (cameBack && (bytes == old || whole)));
                EXPECT_EQ(unfinished, !cameBack);
                EXPECT_TRUE(WriteFileAtomically(save.path, later));
                for (std::size_t k = 0; k < projects.size(); ++k)
                    EXPECT_EQ(ReadTestFile(users[k]), projects[k]);
            }
            // A read of the open fails: whichever it is, no copy goes, and
            // the file is opened only whole (checked below, all at once).
            if (pairs < 2) {
                readFailures.push_back({state.Describe(), old, newer, static_cast<std::uint32_t>(failedRead),
                                        std::make_unique<KilledSave>(old, newer, left),
                                        std::make_unique<KilledSave>(old, newer, left)});
                ASSERT_TRUE(readFailures.back().counted->made && readFailures.back().failing->made);
            }
            for (const Then then : {Then::OtherCopiedIn, Then::OtherRenamedOver}) {
                SCOPED_TRACE("then " + std::to_string(static_cast<int>(then)));
                KilledSave save(old, newer, left);
                ASSERT_TRUE(save.made);
                const std::string moved = save.folder + "/other";
                if (then == Then::OtherCopiedIn) {
                    ASSERT_TRUE(PutBytes(save.path, other, O_TRUNC));
                } else {
                    ASSERT_TRUE(WriteFileAtomically(moved, other));
                    ASSERT_EQ(::rename(moved.c_str(), save.path.c_str()), 0);
                }
                bool unfinished = false;
                EXPECT_TRUE(PutBackKilledWrite(save.path, &unfinished).Succeeded());
                // Another program wrote it whole: it opens as it is.
                EXPECT_EQ(ReadTestFile(save.path), other);
                EXPECT_FALSE(unfinished);
                EXPECT_TRUE(save.CopyLeft());
                if (then == Then::OtherRenamedOver) {
                    // The broken file keeps its other name, whose open gives
                    // the old or the new bytes, or leaves it and names the copy.
                    const std::string link = save.folder + "/link";
                    EXPECT_TRUE(PutBackKilledWrite(link).Succeeded());
                    const std::optional<std::string> linked = ReadTestFile(link);
                    const bool linkWhole = linked == old || linked == newer;
                    EXPECT_TRUE(linkWhole || (linked == left && save.CopyNamedFor(link)));
                    EXPECT_TRUE(linkWhole || save.CopyLeft());
                }
            }
            {
                // A later save: it puts the old bytes back first where they
                // go back, and opens as itself.
                SCOPED_TRACE("then a later save, kind " + std::to_string(static_cast<int>(who)) + ", length "
                             + std::to_string(static_cast<int>(length)) + ", " + std::to_string(laterSave.size())
                             + " bytes");
                SaveLaterAndOpen(who, old, newer, left, laterSave, cameBack, failing);
            }
        }
    }
    CheckReadFailures(readFailures);
}

namespace {

// How the folder of a killed save goes elsewhere before the project is
// opened: copied file by file (cp -r: each file a new one of its mode, the
// copier's, its names apart), copied whole (cp -a: the hard links kept, the
// owner, group, times and ACL too), renamed (its files keep their inodes),
// or moved to another file system (copied whole, then removed).
enum class Carried { FileByFile, Whole, Renamed, ToAnotherFileSystem };
constexpr int kCarriedWays = 4;

// Copies the regular files of the folder `from` into the new folder `to`,
// as cp -r does, or `whole`, as cp -a does. An ACL that the file system at
// `to` cannot keep is left out, as cp -a leaves it.
bool CopyFolder(const std::string& from, const std::string& to, bool whole)
{
    if (mkdir(to.c_str(), 0755) != 0)
        return false;
    std::map<ino_t, std::string> copied; // each file's first name at `to`
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string source = entry.path().string();
        const std::string target = to + "/" + entry.path().filename().string();
        struct stat info {};
        if (::lstat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        if (whole && copied.contains(info.st_ino)) {
            if (::link(copied[info.st_ino].c_str(), target.c_str()) != 0)
                return false;
            continue;
        }
        const std::optional<std::string> bytes = ReadTestFile(source);
        if (!bytes || !PutBytes(target, *bytes))
            return false;
        if (whole && ::chown(target.c_str(), info.st_uid, info.st_gid) != 0)
            return false;
        if (::chmod(target.c_str(), info.st_mode & 07777) != 0)
            return false;
        if (whole) {
            char acl[4096];
            const ssize_t length = ::getxattr(source.c_str(), "system.posix_acl_access", acl, sizeof acl);
            if (length > 0)
                ::setxattr(target.c_str(), "system.posix_acl_access", acl, static_cast<std::size_t>(length), 0);
            const timespec times[2] = {info.st_atim, info.st_mtim};
            if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
                return false;
        }
        copied[info.st_ino] = target;
    }
    return true;
}

// Whether a refusal of the file at `path` would name the copy at `copy`.
bool NamedFor(const std::string& path, const std::string& copy)
{
    const std::vector<KeptCopy> kept = CopiesKeptBeside(path);
    return std::any_of(kept.begin(), kept.end(), [&](const KeptCopy& k) { return k.path == copy; });
}

// The project whose save of `newer` over `old` was killed leaving `left`
// (`state`) in a folder at `here`, carried `way` (to `there` when it goes to
// another file system) and opened. Where it kept its inode, as anywhere:
// the old bytes come back where they must, and the file otherwise opens
// only whole, or stays as it is, refused, its copy named. Carried to
// another inode, the old bytes never go back onto it: it stays as it is,
// and unless it holds the old or the new bytes whole it is refused, naming
// its copy, which stays.
void OpenCarried(const std::string& here, const std::string& there, const KilledState& state,
                 const std::string& old, const std::string& newer, const std::string& left, Carried way)
{
    const std::string from = here + "/f";
    const std::string to = (way == Carried::ToAnotherFileSystem ? there : here) + "/g";
    std::filesystem::remove_all(to);
    const std::string copy = KilledSaveIn(from, old, newer, left);
    ASSERT_FALSE(copy.empty());
    switch (way) {
    case Carried::FileByFile: ASSERT_TRUE(CopyFolder(from, to, false)); break;
    case Carried::Whole: ASSERT_TRUE(CopyFolder(from, to, true)); break;
    case Carried::Renamed: ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0); break;
    case Carried::ToAnotherFileSystem:
        ASSERT_TRUE(CopyFolder(from, to, true));
        std::filesystem::remove_all(from);
        break;
    }
    const std::string path = to + "/p.opf";
    const std::string carried = to + copy.substr(from.size());
    bool unfinished = false;
    EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
    const std::optional<std::string> bytes = ReadTestFile(path);
    const bool whole = bytes == old || bytes == newer;
    EXPECT_EQ(unfinished, !whole);
    EXPECT_TRUE(whole || (bytes == left && NamedFor(path, carried)));
    EXPECT_TRUE(whole || OldBytesKeptIn(carried, {1 << 20}) == old);
    if (way == Carried::Renamed) {
        EXPECT_TRUE(!state.MustComeBack(old.size()) || bytes == old || left == newer);
    } else {
        EXPECT_TRUE(bytes == left);
        EXPECT_TRUE(OldBytesKeptIn(carried, {1 << 20}) == old);
    }
}

// How a new project is made at the name of one whose save was killed, once
// all its names are removed: saved by the program, or written by another,
// with bytes of its own; written with what the killed save left, at
// another inode; or with that at the dead project's inode, as a file
// system gives a freed inode to the next file (where it does not, the copy
// is made as of a dead project at the inode the new one has).
enum class Remade { Saved, WrittenByAnother, LikeTheKilledSave, AtTheDeadProjectsInode };
constexpr int kRemadeWays = 4;

// The project whose save of `newer` over `old` was killed leaving `left`
// in a folder at `here` (on a file system that `reusesInodes` or not),
// removed and made anew `way` (of `other` where it
// has bytes of its own), then opened: it opens as itself, and the copy of
// the dead project's old bytes stays; a refusal, only where what it holds
// cannot be told from what the killed save left, names the copy.
void OpenRemade(const std::string& here, bool reusesInodes, const std::string& old, const std::string& newer,
                const std::string& left, const std::string& other, Remade way)
{
    const std::string folder = here + "/f";
    const std::string path = folder + "/p.opf";
    std::string copy;
    if (way == Remade::AtTheDeadProjectsInode && reusesInodes) {
        copy = KilledSaveIn(folder, old, newer, left);
        ASSERT_FALSE(copy.empty());
        struct stat dead {};
        struct stat made {};
        ASSERT_EQ(::stat(path.c_str(), &dead), 0);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::unlink((folder + "/link").c_str()), 0);
        ASSERT_TRUE(PutBytes(path, left));
        ASSERT_EQ(::stat(path.c_str(), &made), 0);
        ASSERT_EQ(made.st_ino, dead.st_ino);
    } else if (way == Remade::AtTheDeadProjectsInode) {
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(PutBytes(path, left));
        copy = CopyOfADeadProjectAtItsInode(path, folder + "/dead.opf", old, newer);
        ASSERT_FALSE(copy.empty());
    } else {
        copy = KilledSaveIn(folder, old, newer, left);
        ASSERT_FALSE(copy.empty());
        // Made while the dead project still has its inode: another one.
        const std::string made = folder + "/new";
        ASSERT_TRUE(way != Remade::LikeTheKilledSave || PutBytes(made, left));
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::unlink((folder + "/link").c_str()), 0);
        if (way == Remade::Saved)
            ASSERT_TRUE(WriteFileAtomically(path, other));
        else if (way == Remade::WrittenByAnother)
            ASSERT_TRUE(PutBytes(path, other));
        else
            ASSERT_EQ(::rename(made.c_str(), path.c_str()), 0);
    }
    const std::string project = way == Remade::Saved || way == Remade::WrittenByAnother ? other : left;
    for (int open = 0; open < 2; ++open) {
        bool unfinished = false;
        EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
        EXPECT_TRUE(ReadTestFile(path) == project);
        EXPECT_EQ(unfinished, way == Remade::LikeTheKilledSave && left != old && left != newer);
        EXPECT_TRUE(!unfinished || NamedFor(path, copy));
        EXPECT_TRUE(OldBytesKeptIn(copy, {1 << 20}) == old);
    }
}

// Who saves in the cases below, of whose project, and whether another
// program holds a read lock on it meanwhile (so that the save takes turns
// through lock files beside it). The owner's earlier save, killed, ran
// without the project's group: its copy could not be given that group.
// A member of the owner's own group who reads the project as others reads
// that copy exactly so, unless the project denies a group while others read
// (`groupDenied`): ACLs cannot let in the members of one group and keep out
// those who are in another too, so fewer may read it then. A member who
// saves is nobody, of the project's group nogroup: an open trusts a
// member's copy only where the user database says he may write the
// project, and of the people here only nobody is in it.
struct ReadersCase {
    const char* name;
    mode_t mode;
    const char* acl; // setfacl's entries, or nothing
    bool ownerInGroup;
    enum { Owner, Nobody, Root } saver;
    bool readLock;
    bool groupDenied;
    gid_t group = kProjectGroup;
};
const ReadersCase kReadersCases[] = {
    {"named deny, the owner saves", 0640, "u:65534:---", false, ReadersCase::Owner, false, false},
    {"named deny, a member saves beside a reader", 0660, "u:65532:---", false, ReadersCase::Nobody, true, false,
        kUnprivilegedGroup},
    {"a named group denied, the mask, root saves", 0644, "g:64103:---,m::r--", true, ReadersCase::Root, false, true},
    {"the group denied by the mode, the owner saves beside a reader", 0604, nullptr, true, ReadersCase::Owner, true,
        true},
    {"others read, the owner outside the group saves", 0644, nullptr, false, ReadersCase::Owner, false, false},
    {"the group reads, a member saves", 0660, nullptr, false, ReadersCase::Nobody, false, false, kUnprivilegedGroup},
    {"the group denied by the mode, root saves", 0604, nullptr, false, ReadersCase::Root, false, true},
};
constexpr int kReadersCaseCount = sizeof kReadersCases / sizeof kReadersCases[0];

// Kills a save of `drawnNew` (cut shorter than `old`) over the project at
// `folder` (made with `old` and an earlier copy beside it, so that the save
// leaves a record too) before its cut and the calls that `draws` pick among
// those that change files, and checks each time who may read each file
// beside the project against who may read it, then that the owner's open
// gives the project whole or refuses it naming a copy, and that her save
// opens as itself. Where the file system keeps no ACLs (`aclsKept` false)
// only the cases without one run.
void CheckReadersAtKills(const std::string& folder, const ReadersCase& c, const std::string& old,
                         const std::string& drawnNew, const std::vector<std::uint32_t>& draws, bool aclsKept)
{
    // What another program put in the project after the earlier save was
    // killed (its first block the new one's), and the save's bytes, shorter,
    // so that its cut leaves the project part-written.
    const std::size_t head = std::min({drawnNew.size(), old.size(), kBlock});
    std::string other = drawnNew.substr(0, head) + old.substr(head);
    other[0] = static_cast<char>(other == old ? other[0] ^ 1 : other[0]);
    std::string newer = drawnNew.substr(0, std::min(drawnNew.size(), old.size() / 2 + 1));
    newer.back() = static_cast<char>(other.starts_with(newer) ? newer.back() ^ 1 : newer.back());
    if (::geteuid() != 0 || (c.acl && !aclsKept))
        return;
    const Person owner = ProjectOwner(c.ownerInGroup);
    const Person& saver = c.saver == ReadersCase::Root ? kRoot : c.saver == ReadersCase::Nobody ? kNobody : owner;
    std::vector<Person> people = {owner, kNobody, kMember, kOutsider};
    std::vector<Person> mayReadFewer;
    (c.groupDenied ? mayReadFewer : people).push_back(kOwnersGroupMate);
    const std::string path = folder + "/p.opf";
    int reader = -1;
    const auto fresh = [&] {
        if (reader >= 0)
            ::close(reader);
        reader = -1;
        if (!SharedProject(folder, owner, c.mode, c.acl, old, &other, c.group))
            return false;
        reader = c.readLock ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        return !c.readLock || TakeReaderLock(reader, ReaderLock::OpenFileRead);
    };
    const auto save = [&] { return SaveAs(saver, path, newer); };
    ASSERT_TRUE(fresh());
    const TracedRun plain = RunTraced(save);
    if (!plain.traced)
        return; // strace cannot trace a child here
    EXPECT_EQ(plain.exitCode, 0);
    ExpectReadersOfTheProject(folder, people, true, aclsKept, mayReadFewer);
    const std::vector<std::string> changes = {"openat", "write", "pwrite64", "ftruncate", "unlink", "unlinkat",
        "rename", "renameat2", "fchown", "fchmod", "fsetxattr", "linkat"};
    const std::vector<std::string> writes = {"pwrite64", "ftruncate"};
    const auto before = [](const std::vector<std::string>& kill, const std::vector<std::string>& calls) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& name) { return kill[1].starts_with("inject=" + name + ":"); });
    };
    std::vector<std::vector<std::string>> kills = KillBeforeEachCall(plain.calls);
    std::erase_if(kills, [&](const std::vector<std::string>& kill) { return !before(kill, changes); });
    std::vector<std::vector<std::string>> killsInTheWrite = kills;
    std::erase_if(killsInTheWrite, [&](const std::vector<std::string>& kill) { return !before(kill, writes); });
    // A kill at the cut that ends the new bytes (the project then holds the
    // new bytes over the old ones), one while the project or its copy is
    // written, the others anywhere.
    std::vector<std::vector<std::string>> chosen;
    const auto cut = std::find_if(kills.rbegin(), kills.rend(), [&](const std::vector<std::string>& kill) {
        return before(kill, {"ftruncate"});
    });
    if (cut != kills.rend())
        chosen.push_back(*cut);
    for (std::size_t k = 0; k < draws.size(); ++k) {
        const std::vector<std::vector<std::string>>& among = k == 0 ? killsInTheWrite : kills;
        if (!among.empty())
            chosen.push_back(among[draws[k] % among.size()]);
    }
    for (const std::vector<std::string>& kill : chosen) {
        SCOPED_TRACE(kill[1]);
        ASSERT_TRUE(fresh());
        ASSERT_TRUE(RunTraced(save, kill).traced);
        ExpectReadersOfTheProject(folder, people, true, aclsKept, mayReadFewer);
        ::close(reader);
        reader = -1;
        EXPECT_TRUE(AsUser(owner.user, owner.group, [&] {
            bool unfinished = false;
            EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
            const std::optional<std::string> bytes = ReadTestFile(path);
            EXPECT_TRUE(unfinished ? !CopiesKeptBeside(path).empty() : bytes == other || bytes == newer);
        }, owner.groups));
        ExpectReadersOfTheProject(folder, people, true, aclsKept, mayReadFewer);
        // Her save then opens as itself, whatever copies stay.
        EXPECT_TRUE(AsUser(owner.user, owner.group, [&] {
            EXPECT_TRUE(WriteFileAtomically(path, drawnNew));
            bool unfinished = true;
            EXPECT_TRUE(PutBackKilledWrite(path, &unfinished).Succeeded());
            EXPECT_FALSE(unfinished);
            EXPECT_TRUE(ReadTestFile(path) == drawnNew);
        }, owner.groups));
    }
    if (reader >= 0)
        ::close(reader);
}

} // namespace

// Every state of the rule above, on a file system that keeps ACLs, on one
// that keeps none (a ramfs) and on one that gives a freed inode to the next
// file (an ext4 through a loop device), where root may mount them, its
// folder then copied or moved, and its project removed and made anew (one
// way of each per state, in turn): a torn project carried with its copy
// never opens as if whole, and a new project at the name opens as itself,
// the copy kept.
// For the first pairs of old and new bytes, a real save by one of several
// users of a project of several permissions is killed at its cut and at a
// few of its calls that change files, on each file system: each file
// beside the project may then be read by exactly those who may read the
// project (where the file system keeps no ACLs and the file is not of the
// project's owner and group, by none besides), and the owner's open gives
// the project whole or refuses it naming a copy. The cases drawn are the
// same on every machine.
TEST(KilledWriteStates, CarriedRemadeAndReadOnlyByTheProjectsReaders)
{
    std::mt19937 random(20261213);
    QTemporaryDir dir(InMemoryFolderTemplate());
    QTemporaryDir imageDir(InMemoryFolderTemplate());
    const SmallFileSystem noAcls(dir, "", "ramfs");
    const ImageFileSystem reusing(imageDir);
    // Where the states go: a folder, whether its file system keeps ACLs and
    // gives a freed inode to the next file, and whether the readers are
    // checked there.
    struct Place {
        std::string folder;
        bool aclsKept;
        bool reusesInodes;
        bool readers;
    };
    std::vector<Place> places = {{dir.path().toStdString() + "/acl", true, false, true}};
    ASSERT_EQ(mkdir(places[0].folder.c_str(), 0755), 0);
    if (noAcls.Mounted())
        places.push_back({noAcls.Folder(), false, false, true});
    if (reusing.Mounted())
        places.push_back({reusing.Folder(), true, true, false});
    int drawn = 0;
    for (int pairs = 0; pairs < 12; ++pairs) {
        const std::string old = RandomBytes(random, RandomLength(random));
        const std::string newer = RandomNewBytes(random, old);
        const std::string other = RandomBytes(random, RandomLength(random));
        std::vector<std::uint32_t> kills;
        for (int k = 0; k < 2; ++k)
            kills.push_back(static_cast<std::uint32_t>(random()));
        SCOPED_TRACE(std::to_string(old.size()) + " old bytes, " + std::to_string(newer.size()) + " new");
        for (const KilledState& state : KilledStates(random, newer)) {
            SCOPED_TRACE(state.Describe());
            const std::string left = state.Bytes(old, newer);
            const auto carried = static_cast<Carried>(drawn % kCarriedWays);
            const auto remade = static_cast<Remade>(drawn / kCarriedWays % kRemadeWays);
            ++drawn;
            for (std::size_t at = 0; at < places.size(); ++at) {
                const Place& place = places[at];
                SCOPED_TRACE(place.folder);
                const std::string& there = places[(at + 1) % places.size()].folder;
                if (carried != Carried::ToAnotherFileSystem || places.size() > 1) {
                    SCOPED_TRACE("carried " + std::to_string(static_cast<int>(carried)));
                    OpenCarried(place.folder, there, state, old, newer, left, carried);
                }
                SCOPED_TRACE("remade " + std::to_string(static_cast<int>(remade)));
                OpenRemade(place.folder, place.reusesInodes, old, newer, left, other, remade);
            }
        }
        if (pairs >= kReadersCaseCount + 1)
            continue; // each case once, the first twice
        const ReadersCase& c = kReadersCases[pairs % kReadersCaseCount];
        for (const Place& place : places) {
            if (!place.readers)
                continue;
            SCOPED_TRACE(std::string(c.name) + (place.aclsKept ? ", ACLs kept" : ", no ACLs"));
            CheckReadersAtKills(place.folder + "/r", c, old, newer, kills, place.aclsKept);
        }
    }
}
