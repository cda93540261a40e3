// The lock files beside a file, through which writes and reads of users who
// may write it take turns while another program holds a read lock on it:
// only the file's writers may open them, other files under their names
// stop nothing, and one that a killed run left is taken by the next.

#include "base/PathParts.h"
#include "filesafety/FileAccessList.h"
#include "filesafety/FileIo.h"
#include "filesafety/FileLock.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/RecordingUserInterface.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr gid_t kOtherGroup = 65531;

bool RunCommand(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The lock files in `folder`, by name.
std::vector<std::string> LockFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".lock"))
            found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
}

// The bytes of the file at `path`, read as a copy command reads them: with
// no turn, which would take and remove the lock files it finds.
std::string BytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Holds a read lock (of an open file description) on the file at `path`
// while it lives, as a user who may only read it can.
class ReadLocked {
public:
    explicit ReadLocked(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        m_held = m_fd >= 0 && TakeReaderLock(m_fd, ReaderLock::OpenFileRead);
    }
    ~ReadLocked() { close(m_fd); }
    ReadLocked(const ReadLocked&) = delete;
    ReadLocked& operator=(const ReadLocked&) = delete;
    bool Held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

struct Person {
    const char* name;
    uid_t user;
    gid_t group;
};

// Runs `action` with the ids of `person` (his group alone), then takes
// root's back: false when either cannot be taken.
template <class Action>
bool AsPerson(const Person& person, Action action)
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    if (getgroups(static_cast<int>(groups.size()), groups.data()) != static_cast<int>(groups.size())
        || setgroups(0, nullptr) != 0 || setegid(person.group) != 0 || seteuid(person.user) != 0)
        return false;
    action();
    return seteuid(0) == 0 && setegid(0) == 0 && setgroups(groups.size(), groups.data()) == 0;
}

// What `person` may open: bit 1 the file at `path` for writing, bit 2 the
// file at `lock` for reading, bit 4 for writing, bit 8 the file at `path`
// for reading; -1 when his ids cannot be taken.
int MayOpen(const Person& person, const std::string& path, const std::string& lock)
{
    int may = 0;
    const bool asHim = AsPerson(person, [&] {
        const std::pair<const std::string*, int> tries[]
            = {{&path, O_WRONLY}, {&lock, O_RDONLY}, {&lock, O_WRONLY}, {&path, O_RDONLY}};
        for (int k = 0; k < 4; ++k) {
            const int fd = open(tries[k].first->c_str(), tries[k].second | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            may |= fd >= 0 ? 1 << k : 0;
            close(fd);
        }
    });
    return asHim ? may : -1;
}

// Those whose access the tests look at.
const Person kPeople[] = {
    {"the owner", kOwner, kOwner},
    {"a member of the project's group", kUnprivilegedUser, kUnprivilegedGroup},
    {"a member of another group", kStranger, kOtherGroup},
    {"anybody else", kStranger, kStranger},
};

// Permissions of projects: modes, and entries added to their ACLs that name
// a user or a group, deny a member of the group, or mask the group's write.
constexpr mode_t kModes[] = {0600, 0640, 0660, 0664, 0666, 0646, 0606};
const std::string kAcls[] = {"",
    "u:" + std::to_string(kUnprivilegedUser) + ":rw",
    "u:" + std::to_string(kUnprivilegedUser) + ":r",
    "u:" + std::to_string(kStranger) + ":rw",
    "g:" + std::to_string(kOtherGroup) + ":rw",
    "m::r"};

// Makes the files at `paths` (each of the mode of the same place in
// `modes`), owned by the owner and `group`, with the ACL entries `acl`.
bool MakeFiles(const std::vector<std::string>& paths, const mode_t* modes, gid_t group, const std::string& acl)
{
    std::string quoted;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!PutBytes(paths[k], "") || chown(paths[k].c_str(), kOwner, group) != 0 || chmod(paths[k].c_str(), modes[k]) != 0)
            return false;
        quoted += " '" + paths[k] + "'";
    }
    return acl.empty() || RunCommand("setfacl -m " + acl + quoted);
}

// A user interface that tells over a pipe, as the program starts to wait
// for another's lock (it says so before it blocks), that it waits: for a
// child whose wait a test awaits.
class TellsItWaits : public RecordingUserInterface {
public:
    explicit TellsItWaits(int told) : m_told(told) {}
    void ShowWaiting(const std::string& gbkText) override
    {
        RecordingUserInterface::ShowWaiting(gbkText);
        if (!gbkText.empty())
            (void)!write(m_told, "w", 1);
    }

private:
    int m_told;
};

// A child that runs `action` (which gives its exit code) as `user` and
// tells, as it starts to wait for another's lock, that it waits.
class ChildThatTellsItsWaits {
public:
    template <class Action>
    ChildThatTellsItsWaits(uid_t user, gid_t group, Action action)
    {
        if (pipe(m_told) != 0)
            return;
        m_child = StartAs(user, group, [&] {
            close(m_told[0]);
            const TellsItWaits ui(m_told[1]);
            return action();
        });
        close(m_told[1]);
    }
    ~ChildThatTellsItsWaits()
    {
        if (m_child > 0)
            End();
        close(m_told[0]);
    }
    ChildThatTellsItsWaits(const ChildThatTellsItsWaits&) = delete;
    ChildThatTellsItsWaits& operator=(const ChildThatTellsItsWaits&) = delete;

    // Whether it tells that it waits, within the ten seconds a wait may
    // last, and is still under way once it has.
    bool Waits()
    {
        pollfd told{m_told[0], POLLIN, 0};
        char byte = 0;
        int status = 0;
        return m_child > 0 && poll(&told, 1, 10'000) == 1 && read(m_told[0], &byte, 1) == 1
            && waitpid(m_child, &status, WNOHANG) == 0;
    }
    // Its exit code, once it ends.
    int End() { return EndOf(std::exchange(m_child, -1)); }

private:
    int m_told[2] = {-1, -1};
    pid_t m_child = -1;
};

} // namespace

// For projects of many permissions (modes, and ACLs that name a user or a
// group, deny a member, or mask the group's write), each user who may write
// one takes a turn through its lock file (another program holds a read lock
// on it), which he makes: each of the project's writers (its owner, a
// member of its group, a user or group its ACL names, anybody) may then
// open the lock file to read and to write, each who may only read the
// project may open it to read alone, and nobody else may open it at all.
// The lock file goes when the turn ends.
TEST(LockFiles, OnlyTheProjectsWritersMayOpenTheOnesTurnsMake)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    ASSERT_TRUE(RunCommand("setfacl --version >/dev/null")) << "setfacl (Debian package acl) is needed";
    // Those who may make a lock file that others trust: the owner, root,
    // and a user that the user database lists.
    const Person makers[] = {kPeople[0], kPeople[1], {"root", 0, 0}};
    QTemporaryDir dir(InMemoryFolderTemplate());
    for (std::size_t a = 0; a < std::size(kAcls); ++a) {
        std::vector<std::string> paths;
        for (const mode_t mode : kModes) {
            const std::string folder = Folder(dir, std::to_string(a) + "-" + std::to_string(mode), 0777);
            ASSERT_FALSE(folder.empty());
            paths.push_back(folder + "/p.opf");
        }
        ASSERT_TRUE(MakeFiles(paths, kModes, kUnprivilegedGroup, kAcls[a]));
        for (std::size_t m = 0; m < std::size(kModes); ++m) {
            const std::string& path = paths[m];
            const std::string folder = FolderOf(path);
            const ReadLocked reader(path);
            ASSERT_TRUE(reader.Held());
            for (const Person& maker : makers) {
                if ((MayOpen(maker, path, path) & 1) == 0)
                    continue; // he may not write it
                SCOPED_TRACE("mode " + std::to_string(kModes[m]) + " acl '" + kAcls[a] + "', made by " + maker.name);
                std::optional<LockedFile> turn;
                ASSERT_TRUE(AsPerson(maker, [&] {
                    struct stat info {};
                    turn.emplace(OpenLockedFile(path, O_RDWR | O_NOFOLLOW, info));
                }));
                ASSERT_TRUE(turn->Get() >= 0 && turn->Ordered());
                const std::vector<std::string> locks = LockFilesIn(folder);
                ASSERT_EQ(locks.size(), 1u);
                for (const Person& person : kPeople) {
                    const int may = MayOpen(person, path, locks[0]);
                    ASSERT_GE(may, 0);
                    const bool writes = (may & 1) != 0;
                    EXPECT_EQ((may & 2) != 0, writes || (may & 8) != 0) << person.name << " reading";
                    EXPECT_EQ((may & 4) != 0, writes) << person.name << " writing";
                }
                ASSERT_TRUE(AsPerson(maker, [&] { turn.reset(); }));
                EXPECT_EQ(LockFilesIn(folder), std::vector<std::string>{});
            }
        }
    }
}

// Beside projects of many permissions, files of many others (modes, groups,
// and ACLs that name a user or a group or deny one) are judged as lock
// files: where one is trusted, nobody who may not write the project may
// open it to write, nor anybody who may not read or write it to read.
TEST(LockFiles, OnlyFilesThatOpenNoWiderThanTheProjectAreTrusted)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    ASSERT_TRUE(RunCommand("setfacl --version >/dev/null")) << "setfacl (Debian package acl) is needed";
    constexpr mode_t lockModes[] = {0600, 0660, 0666, 0640, 0606, 0604};
    const gid_t lockGroups[] = {kUnprivilegedGroup, kOtherGroup};
    const std::string lockAcls[] = {"",
        "u:" + std::to_string(kStranger) + ":rw",
        "u:" + std::to_string(kUnprivilegedUser) + ":-",
        "g:" + std::to_string(kOtherGroup) + ":rw",
        "g:" + std::to_string(kUnprivilegedGroup) + ":rw"};
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 0777);
    ASSERT_FALSE(folder.empty());
    std::vector<std::string> projects;
    for (std::size_t a = 0; a < std::size(kAcls); ++a) {
        std::vector<std::string> paths;
        for (const mode_t mode : kModes)
            paths.push_back(folder + "/p" + std::to_string(a) + "-" + std::to_string(mode));
        ASSERT_TRUE(MakeFiles(paths, kModes, kUnprivilegedGroup, kAcls[a]));
        projects.insert(projects.end(), paths.begin(), paths.end());
    }
    std::vector<std::string> locks;
    for (std::size_t a = 0; a < std::size(lockAcls); ++a)
        for (const gid_t group : lockGroups) {
            std::vector<std::string> paths;
            for (const mode_t mode : lockModes)
                paths.push_back(folder + "/l" + std::to_string(a) + "-" + std::to_string(group) + "-" + std::to_string(mode));
            ASSERT_TRUE(MakeFiles(paths, lockModes, group, lockAcls[a]));
            locks.insert(locks.end(), paths.begin(), paths.end());
        }

    int trusted = 0;
    for (const std::string& project : projects) {
        struct stat info {};
        const int fd = open(project.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_TRUE(fd >= 0 && fstat(fd, &info) == 0);
        WriteAccess writers(fd, info);
        for (const std::string& lock : locks) {
            struct stat lockInfo {};
            ASSERT_EQ(lstat(lock.c_str(), &lockInfo), 0);
            if (!writers.OpensNoWiderThanThisFile(lock, lockInfo))
                continue;
            ++trusted;
            for (const Person& person : kPeople) {
                const int may = MayOpen(person, project, lock);
                ASSERT_GE(may, 0);
                EXPECT_TRUE((may & 1) != 0 || (may & 4) == 0) << person.name << " writes " << lock << " beside " << project;
                EXPECT_TRUE((may & 9) != 0 || (may & 2) == 0) << person.name << " reads " << lock << " beside " << project;
            }
        }
        close(fd);
    }
    // Some of each project's kind are trusted: the test judges something.
    EXPECT_GT(trusted, static_cast<int>(projects.size()));
}

// In a folder open to all (sticky, as /tmp is), other users put files under
// the names of the project's lock files: another user's file, which he holds
// locked; a symbolic link to such a file; a FIFO; the owner's files that
// others may write, or read, which another user holds locked; and a second
// name of the project itself. While a user who may only read the project
// holds a read lock on it, none holds back the owner's save or open (each
// well under a second), none is taken for a lock file (each keeps its
// name), and the owner's turns still take turns with another run's: an open
// waits for the turn that another run holds. A hold-back is told by the wait
// that the program shows before it blocks.
TEST(LockFiles, OtherFilesUnderTheirNamesStopNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 01777);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(chown(path.c_str(), kOwner, kOwner) == 0 && chmod(path.c_str(), 0644) == 0);
    const std::string name = path + ".tmp";
    const std::string strangers = name + "0000000000000001.lock";
    const std::string link = name + "0000000000000002.lock";
    const std::string fifo = name + "0000000000000003.lock";
    const std::string othersWrite = name + "0000000000000004.lock";
    const std::string othersRead = name + "0000000000000005.lock";
    const std::string secondName = name + "0000000000000006.lock";
    ASSERT_TRUE(InChildAs(kStranger, kStranger, [&] {
        return PutBytes(strangers, "") && symlink(strangers.c_str(), link.c_str()) == 0
                && mkfifo(fifo.c_str(), 0666) == 0
            ? 0
            : 1;
    }) == 0);
    ASSERT_TRUE(PutBytes(othersWrite, "") && chown(othersWrite.c_str(), kOwner, kOwner) == 0
                && chmod(othersWrite.c_str(), 0666) == 0);
    ASSERT_TRUE(PutBytes(othersRead, "") && chown(othersRead.c_str(), kOwner, kOwner) == 0
                && chmod(othersRead.c_str(), 0644) == 0);
    ASSERT_EQ(::link(path.c_str(), secondName.c_str()), 0);
    const std::vector<std::string> squatted = LockFilesIn(folder);
    std::vector<struct stat> before(squatted.size());
    for (std::size_t k = 0; k < squatted.size(); ++k)
        ASSERT_EQ(lstat(squatted[k].c_str(), &before[k]), 0);

    const ReaderHolding reader(path, {ReaderLock::OpenFileRead, LockRange::WholeFile}, kStranger, kStranger);
    ASSERT_TRUE(reader.Holds());
    // The stranger holds the locks that he can take on the files he may open.
    const HeldElsewhere squatter(kStranger, kStranger, [&](auto report) {
        const int own = open(strangers.c_str(), O_RDWR | O_CLOEXEC);
        const int written = open(othersWrite.c_str(), O_RDWR | O_CLOEXEC);
        const int read = open(othersRead.c_str(), O_RDONLY | O_CLOEXEC);
        return report(HoldWriteLock(own) && HoldWriteLock(written) && TakeReaderLock(read, ReaderLock::OpenFileRead));
    });
    ASSERT_TRUE(squatter.Holds());

    const auto ownerDoes = [&](auto action) {
        return InChildAs(kOwner, kOwner, [&] {
            const RecordingUserInterface ui;
            const bool done = action();
            return !done ? 1 : ui.ShowedWaiting() ? 2 : 0;
        });
    };
    EXPECT_EQ(ownerDoes([&] { return WriteFileAtomically(path, "new"); }), 0);
    EXPECT_EQ(ownerDoes([&] { return ReadTestFile(path) == "new"; }), 0);
    EXPECT_EQ(LockFilesIn(folder), squatted);
    for (std::size_t k = 0; k < squatted.size(); ++k) {
        struct stat after {};
        ASSERT_EQ(lstat(squatted[k].c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before[k].st_ino) << squatted[k];
    }

    TurnHolding turn(path, kOwner, kOwner);
    ASSERT_TRUE(turn.Holds());
    ChildThatTellsItsWaits open(kOwner, kOwner, [&] { return ReadTestFile(path) == "new" ? 0 : 1; });
    EXPECT_TRUE(open.Waits());
    EXPECT_EQ(turn.Release(), 0);
    EXPECT_EQ(open.End(), 0);
}

// A run killed while it holds its turn through a lock file (another
// program holds a read lock on the project, which has a second name, so
// that saves keep it) leaves the lock file. It holds back nothing: the next
// save takes it without a wait, and removes it when it ends; in a sticky folder of
// root's, where only its maker may remove it, it stays, and the saves after
// use it again.
TEST(LockFiles, AKilledRunsLockFileIsTakenByTheNext)
{
    // The owner and the reader are other users where root can act as them.
    const bool root = geteuid() == 0;
    const uid_t owner = root ? kOwner : geteuid();
    const gid_t group = root ? kUnprivilegedGroup : getegid();
    const uid_t reader = root ? kStranger : geteuid();
    const struct {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t killed; // who ran the killed save, of the project's group
        bool stays;
        bool byAMember; // needs root to act as the member
    } cases[] = {
        {"the owner's, in her folder", owner, 0775, owner, false, false},
        {"a member's, in a sticky folder", 0, 01777, kUnprivilegedUser, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byAMember && !root)
            GTEST_SKIP() << "needs root to act as several users";
        QTemporaryDir dir(InMemoryFolderTemplate());
        const std::string folder = Folder(dir, "f", c.folderMode, c.folderOwner, group);
        ASSERT_FALSE(folder.empty());
        const std::string path = folder + "/p.opf";
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        ASSERT_TRUE(chown(path.c_str(), owner, group) == 0 && chmod(path.c_str(), 0664) == 0);
        ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
        const ReaderHolding reading(path, {ReaderLock::PosixRead, LockRange::FirstByte}, reader, reader);
        ASSERT_TRUE(reading.Holds());
        {
            TurnHolding killed(path, c.killed, group);
            ASSERT_TRUE(killed.Holds());
            killed.Kill();
        }
        const std::vector<std::string> left = LockFilesIn(folder);
        ASSERT_EQ(left.size(), 1u);

        for (const std::string bytes : {"new", "newer"}) {
            const int saved = InChildAs(owner, group, [&] {
                const RecordingUserInterface ui;
                return !WriteFileAtomically(path, bytes) ? 1 : ui.ShowedWaiting() ? 2 : 0;
            });
            EXPECT_EQ(saved, 0);
            EXPECT_EQ(LockFilesIn(folder), c.stays ? left : std::vector<std::string>{});
            EXPECT_EQ(BytesOf(path), bytes);
        }
    }
}

// A user whom the project's ACL lets write it, but who may not make files
// in its folder, while another program holds a read lock on it: with no
// lock file there, his open reads the project with no wait shown, as one
// who may only read it does, and his save fails for want of the folder,
// naming it; a lock file that the owner's run holds, he takes in turn: his
// open says it waits for it, and reads once the owner's run ends. The owner's run leaves it to him, and he cannot remove it: the
// owner's next open does.
TEST(LockFiles, AWriterWhoMayNotMakeFilesThereTakesOnlyTheOnesThere)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    ASSERT_TRUE(RunCommand("setfacl --version >/dev/null")) << "setfacl (Debian package acl) is needed";
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 0755, kOwner, kOwner);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(chown(path.c_str(), kOwner, kOwner) == 0 && chmod(path.c_str(), 0644) == 0
                && RunCommand("setfacl -m u:" + std::to_string(kUnprivilegedUser) + ":rw '" + path + "'"));
    const ReaderHolding reader(path, {ReaderLock::OpenFileRead, LockRange::PastTheEnd}, kStranger, kStranger);
    ASSERT_TRUE(reader.Holds());

    EXPECT_EQ(InChildAs(kUnprivilegedUser, kUnprivilegedGroup, [&] {
        const RecordingUserInterface ui;
        const bool read = ReadTestFile(path) == "old";
        const FileWriteResult saved = WriteFileWithReason(path, "new");
        const bool refused = saved.concern == FileWriteResult::Concern::Folder && saved.file == folder
            && saved.error == EACCES;
        return !read ? 1 : !refused ? 2 : ui.ShowedWaiting() ? 3 : 0;
    }), 0);
    EXPECT_EQ(ReadTestFile(path), "old");

    TurnHolding turn(path, kOwner, kOwner);
    ASSERT_TRUE(turn.Holds());
    ChildThatTellsItsWaits open(kUnprivilegedUser, kUnprivilegedGroup,
                                [&] { return ReadTestFile(path) == "old" ? 0 : 1; });
    EXPECT_TRUE(open.Waits());
    EXPECT_EQ(turn.Release(), 0);
    EXPECT_EQ(open.End(), 0);
    EXPECT_EQ(LockFilesIn(folder).size(), 1u);
    EXPECT_EQ(InChildAs(kOwner, kOwner, [&] { return ReadTestFile(path) == "old" ? 0 : 1; }), 0);
    EXPECT_EQ(LockFilesIn(folder), std::vector<std::string>{});
}

// While a user who may only read the project holds a read lock on it, the
// owner's open takes one turn through lock files for what killed saves left
// and for the read (KeptTurn), as the editor's open does: another run's
// save that starts in between says that it waits, and lands only once the
// open has read the project as it was.
TEST(LockFiles, AnOpensTurnLastsFromItsPutBackToItsRead)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string folder = Folder(dir, "f", 0755, kOwner, kOwner);
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(chown(path.c_str(), kOwner, kOwner) == 0 && chmod(path.c_str(), 0644) == 0);
    const ReaderHolding reader(path, {ReaderLock::OpenFileRead, LockRange::WholeFile}, kStranger, kStranger);
    ASSERT_TRUE(reader.Holds());

    int between[2];
    int goOn[2];
    ASSERT_TRUE(pipe(between) == 0 && pipe(goOn) == 0);
    const pid_t open = StartAs(kOwner, kOwner, [&] {
        const KeptTurn turn;
        if (!PutBackKilledWrite(path).Succeeded() || write(between[1], "b", 1) != 1)
            return 1;
        char go = 0;
        if (read(goOn[0], &go, 1) != 1)
            return 2;
        return ReadTestFile(path) == "old" ? 0 : 3;
    });
    char put = 0;
    ASSERT_EQ(read(between[0], &put, 1), 1);
    ChildThatTellsItsWaits save(kOwner, kOwner, [&] { return WriteFileAtomically(path, "new") ? 0 : 1; });
    EXPECT_TRUE(save.Waits());
    ASSERT_EQ(write(goOn[1], "g", 1), 1);
    EXPECT_EQ(EndOf(open), 0) << "the open failed (1, 2) or read the save (3)";
    EXPECT_EQ(save.End(), 0);
    EXPECT_EQ(ReadTestFile(path), "new");
    EXPECT_EQ(LockFilesIn(folder), std::vector<std::string>{});
    for (const int fd : {between[0], between[1], goOn[0], goOn[1]})
        close(fd);
}
