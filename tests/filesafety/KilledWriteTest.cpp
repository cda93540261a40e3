// What a write leaves behind when it is killed part way or cannot finish,
// and what the next write or open makes of it; and what files that other
// users put beside a target, or links they put in its place, can do.

#include "filesafety/FileIo.h"
#include "support/KilledWrites.h"
#include "support/MachineSetting.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

// A save killed while it copies the old bytes of a file it writes in place
// leaves a copy cut short, under the name of an unfinished new file. That
// copy never goes back into the file: the next save, of a larger project
// onto a disk too full for a copy of the old bytes, removes it, fails and
// leaves the old project whole, and with room again it saves.
TEST(KilledWrite, CopyCutShortNeverGoesBackIntoTheFile)
{
    QTemporaryDir dir;
    const SmallFileSystem disk(dir, "16m");
    if (!disk.Mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const std::string folder = disk.Folder();
    const std::string path = folder + "/p.opf";
    const std::string old(3 << 20, 'o');
    const std::string newer(6 << 20, 'n');
    ASSERT_TRUE(WriteFileAtomically(path, old));
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);

    ASSERT_EQ(LimitedSave(geteuid(), getegid(), path, newer, 64 << 10, true), kKilled);
    ASSERT_EQ(TemporariesIn(folder).size(), 1u);
    EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{});
    ASSERT_TRUE(disk.FillLeaving(folder + "/filler", 2 << 20));

    EXPECT_FALSE(WriteFileAtomically(path, newer));
    EXPECT_EQ(ReadTestFile(path), old);
    EXPECT_EQ(ReadTestFile(folder + "/link"), old);
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});

    ASSERT_EQ(unlink((folder + "/filler").c_str()), 0);
    EXPECT_TRUE(WriteFileAtomically(path, newer));
    EXPECT_EQ(ReadTestFile(folder + "/link"), newer);
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

// Saves of a hard-linked project are killed three times while they copy its
// old bytes (a file-size limit below the copy's size), the file itself
// untouched. What each left holds nothing that the file does not: the next
// open removes it, and nothing gathers beside the project.
TEST(KilledWrite, CopiesCutWhileTheyWereMadeDoNotGather)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    const std::string old = Pattern((1 << 20) + 7, 'o');
    ASSERT_TRUE(WriteFileAtomically(path, old));
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
    for (int kill = 0; kill < 3; ++kill) {
        ASSERT_EQ(LimitedSave(geteuid(), getegid(), path, Pattern(2 << 20, 'n'), 64 << 10, true), kKilled);
        ASSERT_EQ(ReadTestFile(path), old);
    }

    EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
    EXPECT_EQ(ReadTestFile(path), old);
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

// In a sticky folder open to all (as /tmp is), a stranger puts files beside
// a user's project: a complete copy of old bytes that his own killed save
// made, renamed to a name of her project's, one under the name an earlier
// version gave its copies (with an ended process's id), and the names that
// version would give the files of her save (by its process id). Her save
// and her open leave them all alone and do not let them into her project.
TEST(KilledWrite, OtherUsersFilesBesideAProjectStayOutOfIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    QTemporaryDir dir;
    const std::string folder = Folder(dir, "shared", 01777);
    const std::string path = folder + "/p.opf";
    const auto asHer = [&](auto action) { return InChildAs(kUnprivilegedUser, kUnprivilegedGroup, action); };
    const auto asStranger = [&](auto action) { return InChildAs(kStranger, kStranger, action); };
    ASSERT_EQ(asHer([&] { return WriteFileAtomically(path, "her project") ? 0 : 1; }), 0);

    const std::string his = folder + "/q.opf";
    ASSERT_EQ(asStranger([&] {
        return WriteFileAtomically(his, "planted bytes") && link(his.c_str(), (his + ".link").c_str()) == 0 ? 0 : 1;
    }),
              0);
    ASSERT_EQ(LimitedSave(kStranger, kStranger, his, std::string(64 << 10, 'x'), 4096, true), kKilled);
    const std::vector<std::string> hisCopies = CopiesIn(folder);
    ASSERT_EQ(hisCopies.size(), 1u);
    std::vector<std::string> planted = {path + hisCopies[0].substr(his.size())};
    ASSERT_EQ(asStranger([&] { return rename(hisCopies[0].c_str(), planted[0].c_str()); }), 0);
    const std::string plantedCopy = ReadTestFile(planted[0]).value_or("");

    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t saver = StartAs(kUnprivilegedUser, kUnprivilegedGroup, [&] {
        char signal = 0;
        return read(go[0], &signal, 1) == 1 && WriteFileAtomically(path, "her new project") ? 0 : 1;
    });
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(EndOf(ended), 0);
    planted.push_back(path + ".tmp" + std::to_string(ended) + "-0.old");
    for (int n = 0; n < 64; ++n)
        for (const char* ending : {"", ".old"})
            planted.push_back(path + ".tmp" + std::to_string(saver) + "-" + std::to_string(n) + ending);
    const bool made = asStranger([&] {
        for (std::size_t k = 1; k < planted.size(); ++k)
            if (!WriteFileAtomically(planted[k], "planted bytes"))
                return 1;
        return 0;
    }) == 0;
    ASSERT_EQ(write(go[1], "g", 1), 1);
    EXPECT_EQ(EndOf(saver), 0);
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(made);

    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("her new project"));
    EXPECT_EQ(asHer([&] { return PutBackKilledWrite(path).Succeeded() ? 0 : 1; }), 0);
    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("her new project"));
    EXPECT_EQ(ReadTestFile(planted[0]), plantedCopy);
    for (std::size_t k = 1; k < planted.size(); ++k)
        EXPECT_EQ(ReadTestFile(planted[k]), std::optional<std::string>("planted bytes")) << planted[k];
}

// A save does not give up because the names it draws for its files are
// taken: here the system says so of the first 50 it tries.
TEST(KilledWrite, TakenNamesDoNotStopASave)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    const auto save = [&] { return WriteFileAtomically(path, "new") ? 0 : 1; };
    const TracedRun plain = RunTraced(save);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    ASSERT_EQ(plain.exitCode, 0);
    // Which of the openat calls makes the new file.
    int making = 0;
    for (const std::string& call : plain.calls)
        if (CallName(call) == "openat" && (++making, call.find("O_EXCL") != std::string::npos))
            break;
    ASSERT_TRUE(WriteFileAtomically(path, "old"));

    const std::string taken = "inject=openat:error=EEXIST:when=" + std::to_string(making) + ".."
        + std::to_string(making + 49);
    const TracedRun run = RunTraced(save, {"-e", taken});
    ASSERT_TRUE(run.traced);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(std::count_if(run.calls.begin(), run.calls.end(),
                            [](const std::string& call) { return call.find("EEXIST") != std::string::npos; }),
              50);
    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("new"));
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

// With the system's protection of links on, root's save does not follow a
// link that another user put in a sticky folder open to all, where the
// system itself would not follow it: neither to a file of root's nor to a
// missing one in root's folder. Root's own link there, and a link in a
// folder that is not sticky, lead where they point.
TEST(KilledWrite, LinkTheSystemWouldNotFollowIsNotWrittenThrough)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const MachineSetting protection("fs/protected_symlinks", "1");
    if (!protection.On())
        GTEST_SKIP() << protection.Why();
    QTemporaryDir dir;
    const std::string shared = Folder(dir, "shared", 01777);
    const std::string plain = Folder(dir, "plain", 0777);
    const std::string secrets = Folder(dir, "secrets", 0700);
    for (const char* name : {"/root-only", "/own", "/open"}) {
        ASSERT_TRUE(WriteFileAtomically(secrets + name, "root's"));
        ASSERT_EQ(chmod((secrets + name).c_str(), 0600), 0);
    }
    ASSERT_EQ(InChildAs(kUnprivilegedUser, kUnprivilegedGroup, [&] {
        return symlink((secrets + "/root-only").c_str(), (shared + "/x.opf").c_str()) == 0
                && symlink((secrets + "/made").c_str(), (shared + "/y.opf").c_str()) == 0
                && symlink((secrets + "/open").c_str(), (plain + "/z.opf").c_str()) == 0
            ? 0
            : 1;
    }),
              0);
    ASSERT_EQ(symlink((secrets + "/own").c_str(), (shared + "/own.opf").c_str()), 0);

    const struct {
        std::string link;
        std::string target;
        bool written;
    } cases[] = {
        {shared + "/x.opf", secrets + "/root-only", false},
        {shared + "/y.opf", secrets + "/made", false},
        {shared + "/own.opf", secrets + "/own", true},
        {plain + "/z.opf", secrets + "/open", true},
    };
    for (const auto& c : cases) {
        const FileWriteResult result = WriteFileWithReason(c.link, "new bytes");
        EXPECT_EQ(result.Succeeded(), c.written) << c.link;
        EXPECT_EQ(result.error, c.written ? 0 : EACCES) << c.link;
        const std::optional<std::string> target = ReadTestFile(c.target);
        EXPECT_EQ(target, c.written ? std::optional<std::string>("new bytes")
                                    : c.target.ends_with("made") ? std::nullopt : std::optional<std::string>("root's"))
            << c.link;
    }
}

// A member of a file's group saves another user's file (in place: he may
// not give a new file her as its owner) and is killed while he writes.
// The copy of the old bytes that his save left may be read by the owner
// and the group, as the file may, and written by nobody but him. The owner
// may trust it, as he may write the file anyway: her open puts her old
// bytes back and her save then saves. In her own folder she removes his
// copy; in root's sticky folder she may not, and it stays, stopping
// nothing: once her save replaced the old bytes it is the only place left
// of them, and his next open leaves it for the users to remove. Her save,
// in place too, leaves beside it the record that it completed, so that
// both users' opens find her new project whole.
TEST(KilledWrite, GroupMembersKilledSaveLeavesTheOwnerHerOldBytes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    const std::string old = "her old project";
    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "in root's sticky folder" : "in her folder, shared with the group");
        QTemporaryDir dir;
        const std::string folder
            = sticky ? Folder(dir, "f", 01777) : Folder(dir, "f", 0770, kOwner, kUnprivilegedGroup);
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(WriteFileAtomically(path, old));
        ASSERT_EQ(chown(path.c_str(), kOwner, kUnprivilegedGroup), 0);
        ASSERT_EQ(chmod(path.c_str(), 0660), 0);

        ASSERT_EQ(LimitedSave(kUnprivilegedUser, kUnprivilegedGroup, path, std::string(64 << 10, 'm'), 4096, true),
                  kKilled);
        const std::optional<std::string> broken = ReadTestFile(path);
        ASSERT_NE(broken, old);
        const std::vector<std::string> copies = CopiesIn(folder);
        ASSERT_EQ(copies.size(), 1u);
        const std::string copy = copies[0];

        const auto opens = [&](uid_t user, gid_t group, int flags) {
            return InChildAs(user, group, [&] { return open(copy.c_str(), flags | O_CLOEXEC) >= 0 ? 0 : 1; }) == 0;
        };
        EXPECT_TRUE(opens(kOwner, kOwner, O_RDONLY));
        EXPECT_FALSE(opens(kOwner, kOwner, O_WRONLY));
        EXPECT_TRUE(opens(kStranger, kUnprivilegedGroup, O_RDONLY));
        EXPECT_FALSE(opens(kStranger, kUnprivilegedGroup, O_WRONLY));
        EXPECT_FALSE(opens(kStranger, kStranger, O_RDONLY));

        const auto asOwner = [&](auto action) { return InChildAs(kOwner, kOwner, action); };
        const auto putBack = [&] {
            bool unfinished = false;
            const int result = ResultCode(PutBackKilledWrite(path, &unfinished), copy);
            return unfinished ? 3 : result;
        };
        const auto save = [&] { return ResultCode(WriteFileWithReason(path, "her new project"), copy); };
        EXPECT_EQ(asOwner(putBack), 0);
        EXPECT_EQ(ReadTestFile(path), old);
        EXPECT_EQ(TemporariesIn(folder), sticky ? copies : std::vector<std::string>{});
        EXPECT_EQ(asOwner(save), 0);
        EXPECT_EQ(asOwner(putBack), 0);
        EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("her new project"));
        EXPECT_EQ(InChildAs(kUnprivilegedUser, kUnprivilegedGroup, putBack), 0);
        EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("her new project"));
        EXPECT_EQ(CopiesIn(folder), sticky ? copies : std::vector<std::string>{});
        EXPECT_EQ(TemporariesIn(folder).size(), sticky ? 2u : 0u);
    }
}

// Once the new bytes of a write in place are on the disk, the copy of the
// old ones must never go back. When the system refuses to remove it, the
// write cuts the copy through the descriptor it still has, so that it no
// longer proves itself complete, and succeeds: a later save that fails (a
// full disk) and a later open leave the new bytes. When the copy cannot be
// cut either, the write still succeeds: the copy no longer applies to the
// file, which holds the new bytes whole, and the next open removes it.
TEST(KilledWrite, CopyWhoseRemovalFailsNeverGoesBack)
{
    const struct {
        const char* name;
        std::vector<std::string> faults;
    } cases[] = {
        {"removal refused", {"-e", "inject=unlink,unlinkat:error=EPERM"}},
        {"removal and cut refused",
            {"-e", "inject=unlink,unlinkat:error=EPERM", "-e", "inject=ftruncate:error=EIO:when=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(WriteFileAtomically(path, "old bytes"));
        ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);

        const TracedRun run = RunTraced(
            [&] {
                const FileWriteResult result = WriteFileWithReason(path, "new bytes");
                const std::vector<std::string> copies = CopiesIn(folder);
                return ResultCode(result, copies.empty() ? "" : copies[0]);
            },
            c.faults);
        if (!run.traced)
            GTEST_SKIP() << "strace cannot trace a child here";
        const std::vector<std::string> copies = CopiesIn(folder);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("new bytes"));

        const std::string kept = "new bytes";
        EXPECT_EQ(LimitedSave(geteuid(), getegid(), path, std::string(64 << 10, 'x'), 4096, false), 1);
        EXPECT_EQ(ReadTestFile(path), kept);
        EXPECT_TRUE(PutBackKilledWrite(path).Succeeded());
        EXPECT_EQ(ReadTestFile(path), kept);
        EXPECT_EQ(ReadTestFile(folder + "/link"), kept);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
    }
}
