// The rule that decides what becomes of the copy of old bytes that a save in
// place leaves when it is killed part way, over random old and new bytes
// (the new shorter, longer or as long, sharing some of the old blocks):
// every state such a save can leave (each run of whole blocks written, and
// each of those with the next block torn at each sector boundary, zeroed or
// cut short), then nothing, another project put at the name, or a later
// save; with the user's own projects under copies' names beside it, and
// with a read of the open failing. The open gives the old, the new, the
// other or the later bytes whole, or leaves the file as it is, refuses it
// and names the copy; no copy is removed while it is the only place of the
// old bytes, nor any file that is not the program's unfinished copy.

#include "base/FileIo.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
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
    Cut,       // a file-size limit let its first bytes through
};

// A state that a save of `newer` over `old`, killed, can leave.
struct KilledState {
    std::size_t blocks = 0;  // whole blocks of the new bytes written
    Next next = Next::Untouched;
    std::size_t through = 0; // bytes of the next block written (Torn, Cut)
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
        return next != Next::Torn && (next != Next::Cut || blocks * kBlock + through >= oldLength);
    }

    // Whether the file may be left as it is and opened: a cut below the old
    // end (which a file-size limit cannot make, for the copy of the old
    // bytes would not have passed it) may leave no sector of its block as it
    // was, and the file can then not be told from a later save.
    bool MayOpenAsItIs(std::size_t oldLength) const
    {
        return next == Next::Cut && blocks * kBlock + through < oldLength;
    }

    std::string Describe() const
    {
        const char* names[] = {"", ", the next torn after ", ", the next zeroed", ", the next cut after "};
        std::string text = std::to_string(blocks) + " blocks" + names[static_cast<int>(next)];
        if (next == Next::Torn || next == Next::Cut)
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
        if (length > 1)
            states.push_back({k, Next::Cut, std::uniform_int_distribution<std::size_t>(1, length - 1)(random)});
    }
    return states;
}

// What happens at the name after the killed save.
enum class Then { Nothing, OtherCopiedIn, OtherRenamedOver, LaterSave };

// A folder with a project of two names ("p.opf", "link") whose save was
// killed leaving `state` in it, on a file system in memory where there is
// one (syncs cost nothing there).
class KilledSave {
public:
    KilledSave(const std::string& old, const std::string& newer, const std::string& state)
    {
        const bool linked = WriteFileAtomically(path, old) && ::link(path.c_str(), (folder + "/link").c_str()) == 0;
        copy = linked ? CopyOfASaveKilledBeforeItsWrite(path, newer) : "";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        made = !copy.empty() && fd >= 0
            && ::pwrite(fd, state.data(), state.size(), 0) == static_cast<ssize_t>(state.size())
            && ::ftruncate(fd, static_cast<off_t>(state.size())) == 0;
        ::close(fd);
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

    QTemporaryDir dir{std::filesystem::exists("/dev/shm") ? "/dev/shm/vx50-states-XXXXXX"
                                                          : QDir::tempPath() + "/vx50-states-XXXXXX"};
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    std::string copy;
    bool made = false;
};

} // namespace

TEST(KilledWriteStates, CopyGoesBackOrStaysNamedAndIsNeverLostWhileItIsTheOnlyPlaceOfTheOldBytes)
{
    std::mt19937 random(20261212);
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
                EXPECT_TRUE(cameBack ? !unfinished : unfinished || state.MayOpenAsItIs(old.size()));
                EXPECT_TRUE(WriteFileAtomically(save.path, later));
                for (std::size_t k = 0; k < projects.size(); ++k)
                    EXPECT_EQ(ReadTestFile(users[k]), projects[k]);
            }
            // A read of the open fails: whichever it is, no copy goes, and
            // the file is opened only whole.
            if (pairs < 2) {
                const auto open = [&](const KilledSave& save) {
                    bool unfinished = false;
                    const bool opened = PutBackKilledWrite(save.path, &unfinished).Succeeded() && !unfinished;
                    const std::optional<std::string> bytes = ReadTestFile(save.path);
                    return !opened || bytes == old || bytes == newer || state.MayOpenAsItIs(old.size()) ? 0 : 1;
                };
                KilledSave save(old, newer, left);
                ASSERT_TRUE(save.made);
                const TracedRun plain = RunTraced([&] { return open(save); });
                if (plain.traced) {
                    const long reads = std::count_if(plain.calls.begin(), plain.calls.end(),
                                                     [](const std::string& call) { return CallName(call) == "pread64"; });
                    const long n = std::uniform_int_distribution<long>(1, std::max(reads, 1L))(random);
                    KilledSave failing(old, newer, left);
                    ASSERT_TRUE(failing.made);
                    const TracedRun run = RunTraced([&] { return open(failing); },
                                                    {"-e", "inject=pread64:error=EIO:when=" + std::to_string(n)});
                    EXPECT_EQ(run.exitCode, 0) << "read " << n << " of " << reads << " failed";
                    const std::optional<std::string> bytes = ReadTestFile(failing.path);
                    EXPECT_TRUE(failing.CopyLeft() || bytes == old || bytes == newer);
                }
            }
            for (const Then then : {Then::OtherCopiedIn, Then::OtherRenamedOver, Then::LaterSave}) {
                SCOPED_TRACE("then " + std::to_string(static_cast<int>(then)));
                KilledSave save(old, newer, left);
                ASSERT_TRUE(save.made);
                const std::string moved = save.folder + "/other";
                if (then == Then::LaterSave) {
                    // The save puts the old bytes back first where they go back.
                    EXPECT_TRUE(WriteFileAtomically(save.path, later));
                    EXPECT_EQ(ReadTestFile(save.path), later);
                    EXPECT_EQ(ReadTestFile(save.folder + "/link"), later);
                    EXPECT_EQ(save.CopyLeft(), !cameBack);
                } else if (then == Then::OtherCopiedIn) {
                    ASSERT_TRUE(PutBytes(save.path, other, O_TRUNC));
                } else {
                    ASSERT_TRUE(WriteFileAtomically(moved, other));
                    ASSERT_EQ(::rename(moved.c_str(), save.path.c_str()), 0);
                }
                EXPECT_TRUE(PutBackKilledWrite(save.path).Succeeded());
                EXPECT_EQ(ReadTestFile(save.path), then == Then::LaterSave ? later : other);
                EXPECT_TRUE(then == Then::LaterSave || save.CopyLeft());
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
        }
    }
}
