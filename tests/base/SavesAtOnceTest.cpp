// Two saves of one file started at the same moment by two processes (two
// runs of the editor): each lands whole, one after the other, and an open
// meanwhile reads one version whole, whether both write the file in place
// or one renames a new file over it.

#include "base/FileIo.h"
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

// Starts `saves` of `path`, each in a process of its own, and one more that
// opens the file again and again as the editor does (what killed writes
// left is put back, then the whole file read) until the saves have ended;
// all held at a gate until all have started. Each open must read one of
// `versions` whole.
Round SaveAtOnce(const std::string& path, const std::vector<Save>& saves, const std::vector<std::string>& versions)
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
    for (const Save& save : saves)
        savers.push_back(StartAs(save.user, save.group,
                                 [&] { return pass() && WriteFileAtomically(path, save.bytes) ? 0 : 1; }));
    const pid_t reader = StartAs(geteuid(), getegid(), [&] {
        close(stop[1]);
        if (!pass())
            return 1;
        pollfd stopped{stop[0], POLLIN, 0};
        do {
            if (!PutBackKilledWrite(path).Succeeded())
                return 1;
            const std::optional<std::string> bytes = ReadTestFile(path);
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

} // namespace

// Many times over, two saves of a project start at once, with an open that
// reads it meanwhile: both in place by one user (the project has a second
// name), and, as root can show, one in place by a member of the project's
// group (he may not give a new file its owner) while the owner renames her
// new file over it. Each time both say they saved, each open reads the old
// project or one of the new ones whole, and the project is one of the two
// new ones whole, under all its names.
TEST(SavesAtOnce, EachLandsWhole)
{
    const std::string old = Pattern(48 * 4096 + 100, 'o');
    const std::string first = Pattern(64 * 4096 + 7, 'a');
    const std::string second = Pattern(40 * 4096 + 3000, 'b');
    const uid_t self = geteuid();
    const gid_t ownGroup = getegid();
    const struct {
        const char* name;
        bool linked; // a second name, "link"
        bool asOwnerAndMember;
    } cases[] = {
        {"both in place", true, false},
        {"one in place, one renaming", false, true},
    };
    constexpr int kRounds = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asOwnerAndMember && self != 0)
            GTEST_SKIP() << "needs root to act as several users";
        const uid_t owner = c.asOwnerAndMember ? kOwner : self;
        const gid_t group = c.asOwnerAndMember ? kUnprivilegedGroup : ownGroup;
        QTemporaryDir dir(InMemoryFolderTemplate());
        const std::string folder = Folder(dir, "f", 0770, owner, group);
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/p.opf";
        const std::vector<Save> saves = {{owner, group, first},
                                         {c.asOwnerAndMember ? kUnprivilegedUser : self, group, second}};
        int notSaved = 0;
        int mixedReads = 0;
        int mixed = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                std::filesystem::remove_all(entry.path());
            ASSERT_TRUE(WriteFileAtomically(path, old));
            if (c.linked)
                ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
            if (c.asOwnerAndMember)
                ASSERT_TRUE(chown(path.c_str(), kOwner, kUnprivilegedGroup) == 0 && chmod(path.c_str(), 0660) == 0);

            const Round saved = SaveAtOnce(path, saves, {old, first, second});
            notSaved += !saved.saved;
            mixedReads += !saved.readWhole;
            const std::optional<std::string> bytes = ReadTestFile(path);
            mixed += bytes != first && bytes != second;
            if (c.linked)
                mixed += ReadTestFile(folder + "/link") != bytes;
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
        }
        EXPECT_EQ(notSaved, 0);
        EXPECT_EQ(mixedReads, 0) << "of " << kRounds << " rounds";
        EXPECT_EQ(mixed, 0) << "of " << kRounds << " rounds";
    }
}
