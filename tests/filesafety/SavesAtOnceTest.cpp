// Two saves of one file started at the same moment by two processes (two
// runs of the editor): each lands whole, one after the other, and an open
// meanwhile reads one version whole, whether both write the file in place
// or one renames a new file over it, and whatever locks a user who may only
// read the file holds on it meanwhile.

#include "filesafety/FileIo.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One save: by whom, and what.
struct Save {
    uid_t user;
    gid_t group;
    const std::string& bytes;
};

// What saves at once gave.
struct Round {
    bool saved = false;     // each save said it saved
    bool readWhole = false; // each open meanwhile read one whole version
};

// Starts `saves` of `path`, each in a process of its own that saves
// `repeats` times over, and one more that opens the file again and again as
// the editor does (what killed writes left is put back, then the whole file
// read) until the saves have ended; all held at a gate until all have
// started. Each open must read one of `versions` whole.
Round SaveAtOnce(const std::string& path, const std::vector<Save>& saves, const std::vector<std::string>& versions,
                 int repeats)
{
    int gate[2];
    int stop[2];
    if (pipe(gate) != 0 || pipe(stop) != 0)
        return {};
    // Returns once every end of the gate that writes is closed.
    const auto pass = [&] {
        close(gate[1]);
        char open = 0;
        return read(gate[0], &open, 1) == 0;
    };
    std::vector<pid_t> savers;
    for (std::size_t k = 0; k < saves.size(); ++k)
        savers.push_back(StartAs(saves[k].user, saves[k].group, [&] {
            if (!pass())
                return 1;
            for (int repeat = 0; repeat < repeats; ++repeat)
                if (!WriteFileAtomically(path, saves[k].bytes))
                    return 1;
            return 0;
        }));
    const pid_t reader = StartAs(geteuid(), getegid(), [&] {
        close(stop[1]);
        if (!pass())
            return 1;
        pollfd stopped{stop[0], POLLIN, 0};
        do {
            std::optional<std::string> bytes;
            {
                const KeptTurn turn; // one turn for both, as the editor's open takes
                if (!PutBackKilledWrite(path).Succeeded())
                    return 1;
                bytes = ReadTestFile(path);
            }
            if (!bytes || std::find(versions.begin(), versions.end(), *bytes) == versions.end())
                return 1;
        } while (poll(&stopped, 1, 0) == 0);
        return 0;
    });
    close(gate[0]);
    close(gate[1]);
    Round round{true, true};
    for (const pid_t saver : savers)
        round.saved = EndOf(saver) == 0 && round.saved;
    close(stop[1]);
    round.readWhole = EndOf(reader) == 0;
    close(stop[0]);
    return round;
}

// Two saves of a project at once, with an open that reads it meanwhile.
struct SavesCase {
    const char* name;
    bool linked;           // a second name, "link": saves go in place
    bool asOwnerAndMember; // one in place by a member of the project's group
                           // (he may not give a new file its owner) while
                           // the owner renames her new file over it
};

// A user who may only read the file at `path` (`user`, of his own group)
// holds the lock `lock` on it while the object lives, and takes it again on
// each file that comes to bear the name (a save renames its new file over
// it). He lets go of none of them until the object ends.
class LockingReader {
public:
    LockingReader(const std::string& path, ReaderLockOver lock, uid_t user)
    {
        if (pipe(m_ready) != 0 || pipe(m_stop) != 0)
            return;
        m_reader = StartAs(user, user, [&] {
            close(m_stop[1]);
            pollfd stopped{m_stop[0], POLLIN, 0};
            bool told = false;
            // The files he holds locked, open until he ends: closing one
            // would let go of a lock (a POSIX lock, of every descriptor of
            // its file).
            std::vector<ino_t> held;
            // A lock that a turn's write lock keeps from a new file is
            // tried again a moment later.
            do {
                const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                struct stat opened {};
                if (fd < 0 || fstat(fd, &opened) != 0) {
                    close(fd);
                    continue;
                }
                // A file he holds already is left open, as it is.
                if (std::find(held.begin(), held.end(), opened.st_ino) == held.end()) {
                    if (!TakeReaderLock(fd, lock.kind, lock.range)) {
                        close(fd);
                        continue;
                    }
                    held.push_back(opened.st_ino);
                }
                if (!told && write(m_ready[1], "y", 1) != 1)
                    return 1;
                told = true;
                struct stat named {};
                while (poll(&stopped, 1, 1) == 0 && stat(path.c_str(), &named) == 0
                       && named.st_ino == opened.st_ino) {
                }
            } while (poll(&stopped, 1, 1) == 0);
            return 0;
        });
        char held = 0;
        m_holds = read(m_ready[0], &held, 1) == 1;
    }
    ~LockingReader()
    {
        close(m_stop[1]);
        EndOf(m_reader);
        for (const int fd : {m_ready[0], m_ready[1], m_stop[0]})
            close(fd);
    }
    LockingReader(const LockingReader&) = delete;
    LockingReader& operator=(const LockingReader&) = delete;

    bool Holds() const { return m_holds; }

private:
    int m_ready[2] = {-1, -1};
    int m_stop[2] = {-1, -1};
    pid_t m_reader = -1;
    bool m_holds = false;
};

// What rounds of saves at once gave.
struct Rounds {
    int notSaved = 0;
    int mixedReads = 0;
    int mixed = 0;
};

// `count` rounds of the case `c`: in each, the project is made anew, then
// two runs start at once, each saving `repeats` times over, with opens
// meanwhile, while `reader`, when given, holds a lock that a user who may
// only read the project can take.
Rounds SaveRounds(const SavesCase& c, int count, int repeats, const ReaderLockOver* reader)
{
    const std::string old = Pattern(48 * 4096 + 100, 'o');
    const std::string first = Pattern(64 * 4096 + 7, 'a');
    const std::string second = Pattern(40 * 4096 + 3000, 'b');
    const uid_t self = geteuid();
    const uid_t owner = c.asOwnerAndMember ? kOwner : self;
    const gid_t group = c.asOwnerAndMember ? kUnprivilegedGroup : getegid();
    // Who may only read the project: another user where the tests can act
    // as one, else a descriptor that the user opened for reading alone.
    const uid_t readOnly = self != 0 ? self : c.asOwnerAndMember ? kStranger : kUnprivilegedUser;
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 0775, owner, group);
    EXPECT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    const std::vector<Save> saves = {{owner, group, first},
                                     {c.asOwnerAndMember ? kUnprivilegedUser : self, group, second}};
    Rounds rounds;
    for (int round = 0; round < count; ++round) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
        EXPECT_TRUE(WriteFileAtomically(path, old));
        if (c.linked) {
            EXPECT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
        }
        EXPECT_TRUE(chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), 0664) == 0);
        std::optional<LockingReader> holding;
        if (reader) {
            holding.emplace(path, *reader, readOnly);
            EXPECT_TRUE(holding->Holds());
        }

        const Round saved = SaveAtOnce(path, saves, {old, first, second}, repeats);
        rounds.notSaved += !saved.saved;
        rounds.mixedReads += !saved.readWhole;
        const std::optional<std::string> bytes = ReadTestFile(path);
        rounds.mixed += bytes != first && bytes != second;
        if (c.linked)
            rounds.mixed += ReadTestFile(folder + "/link") != bytes;
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
    return rounds;
}

constexpr SavesCase kSavesCases[] = {
    {"both in place", true, false},
    {"one in place, one renaming", false, true},
};

} // namespace

// Many times over, two saves of a project start at once, with an open that
// reads it meanwhile: both in place by one user (the project has a second
// name), and, as root can show, one in place by a member of the project's
// group while the owner renames her new file over it. Each time both say
// they saved, each open reads the old project or one of the new ones whole,
// and the project is one of the two new ones whole, under all its names.
TEST(SavesAtOnce, EachLandsWhole)
{
    constexpr int kRounds = 30;
    for (const SavesCase& c : kSavesCases) {
        SCOPED_TRACE(c.name);
        if (c.asOwnerAndMember && geteuid() != 0)
            GTEST_SKIP() << "needs root to act as several users";
        const Rounds rounds = SaveRounds(c, kRounds, 1, nullptr);
        EXPECT_EQ(rounds.notSaved, 0);
        EXPECT_EQ(rounds.mixedReads, 0) << "of " << kRounds << " rounds";
        EXPECT_EQ(rounds.mixed, 0) << "of " << kRounds << " rounds";
    }
}

// Two runs save a project again and again, with opens meanwhile, while a
// user who may only read it holds a lock on it (taken again on each new
// file that a save renames over it): each lock he can take (flock, POSIX
// and OFD read locks, over the whole file, its first byte, or past its
// end). None makes saves or opens run at once: each save lands whole, and
// each open reads one version whole. None holds them back: he lets go of
// no lock he took, so that a wait for his sake would last the ten seconds a
// wait may, and fail the save or the open.
TEST(SavesAtOnce, ReadersLocksNeitherHoldBackNorUnorderThem)
{
    constexpr int kRepeats = 4;
    for (const SavesCase& c : kSavesCases)
        for (const ReaderLockOver& lock : kReaderLocksOverAnyRange) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(lock));
            if (c.asOwnerAndMember && geteuid() != 0)
                GTEST_SKIP() << "needs root to act as several users";
            const Rounds rounds = SaveRounds(c, 1, kRepeats, &lock);
            EXPECT_EQ(rounds.notSaved, 0);
            EXPECT_EQ(rounds.mixedReads, 0);
            EXPECT_EQ(rounds.mixed, 0);
        }
}
