// A project file whose save was killed part way opens as the old or the new
// project, never as a broken or mixed one, and so does one opened while
// another run of the editor saves it; a save that is refused says which
// file and why.

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "filesafety/EndSignals.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/ScreenCommands.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "support/DeviceProjectFolder.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/RecordingUserInterface.h"
#include "support/ScreenProjects.h"
#include "support/TestFiles.h"
#include "support/TracedChild.h"
#include "support/UnprivilegedUser.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProjectWriteFailure : public DeviceProjectFolder {
protected:
    // A project of `count` screens of the device, each described by 900
    // times `letter`: a file of many blocks.
    static CVX50TextDoc DocOfScreens(int count, char letter)
    {
        std::vector<int> numbers;
        for (int n = 1; n <= count; ++n)
            numbers.push_back(n);
        CVX50TextDoc doc = ProjectWithScreens(numbers, 1);
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        for (ScreenRecord& screen : doc.Screens)
            screen.Description = std::string(900, letter);
        return doc;
    }

    // The bytes of DocOfScreens(count, letter).
    std::string ProjectOfScreens(int count, char letter)
    {
        CVX50TextDoc doc = DocOfScreens(count, letter);
        const std::string path = PathOf("made.opf");
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        ui.messages.clear();
        return ReadTestFile(path).value_or("");
    }
};

} // namespace

// A save of a project with a second name (so written in place) is killed
// before each of its system calls in turn; the next open gives the project
// whole, old or new, and leaves nothing beside it. Where the kill broke the
// file, the open first puts back the old bytes that the save kept.
TEST_F(ProjectWriteFailure, OpenAfterASaveKilledAtAnyPointGivesTheOldOrTheNewProject)
{
    // The new file is the shorter: a kill after its bytes, before the cut
    // at their end, leaves a mixture.
    const std::string old = ProjectBytes(std::string(600, 'o'));
    const std::string newer = ProjectBytes("new");
    const std::string folder = PathOf("killed");
    const std::string path = folder + "/p.opf";
    const auto fresh = [&] {
        std::filesystem::remove_all(folder);
        return mkdir(folder.c_str(), 0755) == 0 && WriteFileAtomically(path, old)
            && link(path.c_str(), (folder + "/link").c_str()) == 0;
    };
    const auto save = [&] { return WriteFileAtomically(path, newer) ? 0 : 1; };
    ASSERT_TRUE(fresh());
    const TracedRun plain = RunTraced(save);
    if (!plain.traced)
        GTEST_SKIP() << "strace cannot trace a child here";
    ASSERT_EQ(plain.exitCode, 0);

    int putBack = 0;
    for (const std::vector<std::string>& kill : KillBeforeEachCall(plain.calls)) {
        SCOPED_TRACE(kill[1]);
        ASSERT_TRUE(fresh());
        const TracedRun run = RunTraced(save, kill);
        ASSERT_TRUE(run.traced);
        const bool broken = ReadTestFile(path) != old && ReadTestFile(path) != newer;
        CVX50TextDoc doc;
        bool displaySetting = true;
        EXPECT_TRUE(OpenProjectFile(doc, path, displaySetting));
        const std::optional<std::string> bytes = ReadTestFile(path);
        EXPECT_TRUE(bytes == old || bytes == newer);
        EXPECT_EQ(ReadTestFile(folder + "/link"), bytes);
        EXPECT_EQ(doc.Screens[0].Description, bytes == old ? std::string(600, 'o') : "new");
        // Nothing is left, a copy cut short while it was made included.
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
        putBack += broken && bytes == old;
        ui.messages.clear();
    }
    EXPECT_GT(putBack, 0);
}

// A user whom the file's ACL lets write it, but who may not write its folder,
// cannot save it: the message gives the file's path, the folder and the
// system's reason.
TEST_F(ProjectWriteFailure, RefusedSaveNamesTheFileAndTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = PathOf("read-only");
    const std::string path = folder + "/p.opf";
    ASSERT_EQ(chmod(m_folder.path().toStdString().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileAtomically(path, ProjectBytes("old")));
    ASSERT_EQ(std::system(("setfacl -m u:" + std::to_string(kUnprivilegedUser) + ":rw '" + path + "'").c_str()), 0)
        << "setfacl (Debian package acl) is needed";

    CVX50TextDoc doc;
    doc.DeviceName = "MYDEV";
    bool saved = true;
    ASSERT_TRUE(AsUnprivilegedUser([&] { saved = SaveProjectFile(doc, path, true); }));
    EXPECT_FALSE(saved);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].gbkText;
    EXPECT_TRUE(text.starts_with(StringGbk(IdsSaveOrOpenFailed) + "\n" + GbkFromUtf8(path) + "\n")) << text;
    EXPECT_NE(text.find(GbkFromUtf8(folder) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::strerror(EACCES)), std::string::npos) << text;
}

// A save of a hard-linked project is killed at the cut that ends its new
// bytes: the file reads as damaged, and a complete copy of its old bytes
// stands beside it under the name that was saved. Opening the file's other
// name gives what opening that name gives: the old project when the copy is
// the user's own; when it is a group member's whom the user database does
// not list (so not to be trusted: nothing tells him from a stranger), the
// refusal with the path and "文件已损坏", by either name, and it does not
// name the copy, which could not go back; his own open gives the old
// project.
TEST_F(ProjectWriteFailure, EveryNameOfAKilledSaveOpensAlike)
{
    constexpr uid_t kUnlistedMember = 54321;
    const std::string description(600, 'o');
    const std::string old = ProjectBytes(description);
    const std::string newer = ProjectBytes("new");
    ASSERT_EQ(chmod(m_folder.path().toStdString().c_str(), 0755), 0);
    const struct {
        const char* name;
        bool unlistedMember; // saved by him, opened by the file's owner
    } cases[] = {{"her own save", false}, {"an unlisted group member's save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unlistedMember && (geteuid() != 0 || getpwuid(kUnlistedMember)))
            GTEST_SKIP() << "needs root and a user id that the user database does not list";
        const std::string folder = PathOf(c.unlistedMember ? "member" : "own");
        const std::string path = folder + "/p.opf";
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        ASSERT_TRUE(WriteFileAtomically(path, old));
        ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
        if (c.unlistedMember) {
            ASSERT_EQ(chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup), 0);
            ASSERT_EQ(chmod(path.c_str(), 0660), 0);
        }
        const TracedRun run = RunTraced(
            [&] {
                if (c.unlistedMember
                    && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedGroup) != 0 || setuid(kUnlistedMember) != 0))
                    return 125;
                return WriteFileAtomically(path, newer) ? 0 : 1;
            },
            {"-e", "inject=ftruncate:signal=KILL:when=1"});
        if (!run.traced)
            GTEST_SKIP() << "strace cannot trace a child here";
        ASSERT_TRUE(run.killed);
        const std::vector<std::string> copies = TemporariesIn(folder);
        ASSERT_EQ(copies.size(), 1u);

        for (const std::string& name : {folder + "/link", path}) {
            CVX50TextDoc doc;
            bool displaySetting = true;
            bool opened = false;
            const auto open = [&] { opened = OpenProjectFile(doc, name, displaySetting); };
            if (c.unlistedMember)
                ASSERT_TRUE(AsUnprivilegedUser(open));
            else
                open();
            if (!c.unlistedMember) {
                EXPECT_TRUE(opened) << name;
                EXPECT_EQ(doc.Screens[0].Description, description) << name;
                EXPECT_EQ(ReadTestFile(name), old) << name;
                EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << name;
                continue;
            }
            EXPECT_FALSE(opened) << name;
            ASSERT_EQ(ui.messages.size(), 1u) << name;
            const std::string& text = ui.messages[0].gbkText;
            EXPECT_TRUE(text.starts_with(StringGbk(IdsSaveOrOpenFailed) + "\n" + GbkFromUtf8(name) + "\n")) << text;
            EXPECT_NE(text.find(GbkFromUtf8("文件已损坏")), std::string::npos) << text;
            EXPECT_EQ(text.find(GbkFromUtf8(copies[0])), std::string::npos) << text;
            ui.messages.clear();
        }
        if (c.unlistedMember) {
            EXPECT_EQ(InChildAs(kUnlistedMember, kUnprivilegedGroup, [&] {
                CVX50TextDoc doc;
                bool displaySetting = true;
                return OpenProjectFile(doc, path, displaySetting) && doc.Screens[0].Description == description ? 0 : 1;
            }), 0);
            EXPECT_EQ(ReadTestFile(folder + "/link"), old);
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
        }
    }
}

namespace {

// Whether `doc` is the project of `count` screens described by `letter`
// (ProjectOfScreens).
bool IsProjectOfScreens(const CVX50TextDoc& doc, std::size_t count, char letter)
{
    return doc.Screens.size() == count
        && std::all_of(doc.Screens.begin(), doc.Screens.end(),
                       [&](const ScreenRecord& s) { return s.Description == std::string(900, letter); });
}

// Another run of the editor saves the project at `path` again and again,
// `second` and `first` in turn, `pauseMs` milliseconds apart, until Stop.
class SavesInALoop {
public:
    SavesInALoop(const std::string& path, const std::string& first, const std::string& second, int pauseMs)
    {
        if (pipe(m_stop) != 0)
            return;
        m_saver = fork();
        if (m_saver == 0) {
            close(m_stop[1]);
            pollfd stopped{m_stop[0], POLLIN, 0};
            for (int k = 0; poll(&stopped, 1, pauseMs) == 0; ++k)
                if (!WriteFileAtomically(path, k % 2 == 0 ? second : first))
                    _exit(1);
            _exit(0);
        }
        close(m_stop[0]);
    }
    ~SavesInALoop()
    {
        if (m_saver > 0)
            Stop();
    }
    SavesInALoop(const SavesInALoop&) = delete;
    SavesInALoop& operator=(const SavesInALoop&) = delete;

    // Ends the saves: the saver's exit code, 0 when each save succeeded.
    int Stop()
    {
        close(m_stop[1]);
        return EndOf(std::exchange(m_saver, -1));
    }

private:
    int m_stop[2] = {-1, -1};
    pid_t m_saver = -1;
};

// The longest an open or a save waits for another's lock before it gives
// up, in seconds.
constexpr double kLongestLockWait = 10;

// Seconds since `start`.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Another run of the editor saves a project of two names (so in place) again
// and again, a few milliseconds apart, with 120 screens and with 90 in
// turn. Opens meanwhile each give one of the two projects whole: never a
// refusal, never a mixture.
TEST_F(ProjectWriteFailure, OpensDuringAnotherRunsSavesGiveAWholeProject)
{
    const std::string first = ProjectOfScreens(120, 'a');
    const std::string second = ProjectOfScreens(90, 'b');
    QTemporaryDir dir(InMemoryFolderTemplate());
    const std::string path = dir.path().toStdString() + "/p.opf";
    ASSERT_TRUE(WriteFileAtomically(path, first));
    ASSERT_EQ(link(path.c_str(), (path + ".link").c_str()), 0);
    SavesInALoop saves(path, first, second, 3);
    constexpr int kOpens = 100;
    int whole = 0;
    for (int k = 0; k < kOpens; ++k) {
        CVX50TextDoc doc;
        bool displaySetting = true;
        whole += OpenProjectFile(doc, path, displaySetting)
            && (IsProjectOfScreens(doc, 120, 'a') || IsProjectOfScreens(doc, 90, 'b'));
    }
    EXPECT_EQ(saves.Stop(), 0);
    EXPECT_EQ(whole, kOpens);
    EXPECT_EQ(ui.messages.size(), 0u) << (ui.messages.empty() ? "" : Utf8FromGbk(ui.messages[0].gbkText));
}

// A run of the editor stopped while it held a project's lock for its save
// (here the test holds it). Other runs' saves and opens wait for it, then
// give up: each says that the file is busy, naming it, in Chinese words
// alone, and the project stays as it was, whether a save renames a new file
// over it or writes it in place (it has a second name).
TEST_F(ProjectWriteFailure, SaveAndOpenGiveUpOnAStuckSave)
{
    const std::string old = ProjectBytes("old");
    const std::vector<std::string> paths = {PathOf("single.opf"), PathOf("linked.opf")};
    std::vector<int> held;
    for (const std::string& path : paths) {
        ASSERT_TRUE(WriteFileAtomically(path, old));
        held.push_back(open(path.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_TRUE(HoldWriteLock(held.back()));
    }
    ASSERT_EQ(link(paths[1].c_str(), PathOf("link").c_str()), 0);
    CVX50TextDoc doc;
    doc.DeviceName = "MYDEV";
    doc.Screens[0].Description = "new";

    // Each save and open in a process of its own: their waits overlap.
    std::vector<pid_t> runs;
    for (const std::string& path : paths)
        for (const bool save : {true, false}) {
            const pid_t run = fork();
            if (run == 0) {
                CVX50TextDoc opened;
                bool displaySetting = true;
                const bool done = save ? SaveProjectFile(doc, path, true) : OpenProjectFile(opened, path, displaySetting);
                const std::string busy = FileWriteFailureText(path, {EWOULDBLOCK, FileWriteResult::Concern::Target, path});
                if (done || ui.messages.size() != 1 || ui.messages[0].gbkText != busy)
                    _exit(1);
                // No Latin letter but the path's.
                std::string shown = Utf8FromGbk(ui.messages[0].gbkText);
                shown.erase(shown.find(path), path.size());
                const bool latin = std::any_of(shown.begin(), shown.end(),
                                               [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
                _exit(latin ? 2 : 0);
            }
            runs.push_back(run);
        }
    for (const pid_t run : runs)
        EXPECT_EQ(EndOf(run), 0);
    for (const int fd : held)
        close(fd);

    for (const std::string& path : paths)
        EXPECT_EQ(ReadTestFile(path), old) << path;
    EXPECT_EQ(ReadTestFile(PathOf("link")), old);
    EXPECT_EQ(TemporariesIn(m_folder.path().toStdString()), std::vector<std::string>{});
}

// Under a file-size limit that is not a multiple of the block size, the
// program's save of a hard-linked project is killed inside a block, where
// the limit cut its write (a save that ignores the limit's signal fails
// instead, and puts the old bytes back itself). The next open gives the old
// project.
TEST_F(ProjectWriteFailure, OpenAfterASaveCutByAFileSizeLimitGivesTheOldProject)
{
    const std::string description(600, 'o');
    const std::string old = ProjectBytes(description);
    const std::string folder = PathOf("limited");
    const std::string path = folder + "/p.opf";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileAtomically(path, old));
    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
    CVX50TextDoc larger;
    larger.DeviceName = "MYDEV";
    larger.ProtocolLibraryName = "ModBus Slave.dll";
    for (int number = 2; number <= 20; ++number)
        CreateScreen(larger, number, std::string(900, 'n'), false);
    const rlim_t limit = old.size() + 2 * 4096 + 777;
    const int saved = InChildAs(geteuid(), getegid(), [&] {
        const rlimit size{limit, limit};
        std::signal(SIGXFSZ, SIG_DFL);
        return setrlimit(RLIMIT_FSIZE, &size) == 0 && SaveProjectFile(larger, path, true) ? 0 : 1;
    });
    ASSERT_EQ(saved, kKilled);
    ASSERT_EQ(std::filesystem::file_size(path), limit);

    CVX50TextDoc doc;
    bool displaySetting = true;
    EXPECT_TRUE(OpenProjectFile(doc, path, displaySetting));
    EXPECT_EQ(doc.Screens.size(), 1u);
    EXPECT_EQ(doc.Screens[0].Description, description);
    EXPECT_EQ(ReadTestFile(folder + "/link"), old);
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
}

// Another user, who may only read a project, holds a lock on it, or on the
// copy of old bytes that a killed save of it left beside it: each lock that
// a file open for reading alone can take. None holds back its owner: her
// open and her save each go at once and do their work, whether the save
// renames a new file over the project or writes it in place (it has a
// second name). The open reads the project, and puts back the old bytes of
// a copy that applies, or names a copy that cannot go back as one she may
// open (not as one that a save is using); the save lands whole. A third
// user, who may only read the project too, opens the saved project at once.
// "At once": without a wait for a lock, which the editor would show.
TEST_F(ProjectWriteFailure, LocksOfUsersWhoMayOnlyReadHoldBackNoSaveNorOpen)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(chmod(m_folder.path().toStdString().c_str(), 0755), 0);
    const std::string old = ProjectOfScreens(6, 'o');
    CVX50TextDoc newDoc = DocOfScreens(5, 'n');
    const std::string newer = ProjectOfScreens(5, 'n');
    enum class Locked { Project, CopyThatGoesBack, CopyThatStays };
    const std::string folder = PathOf("locked");
    const std::string path = folder + "/p.opf";
    for (const ReaderLock kind : kReaderLocks)
        for (const Locked locked : {Locked::Project, Locked::CopyThatGoesBack, Locked::CopyThatStays})
            for (const bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(NameOf(kind)) + " on " + (locked == Locked::Project ? "the project" : locked == Locked::CopyThatGoesBack ? "a copy that goes back" : "a copy that stays") + (inPlace ? ", saved in place" : ", saved by a rename"));
                std::filesystem::remove_all(folder);
                ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
                ASSERT_TRUE(WriteFileAtomically(path, old));
                ASSERT_EQ(chmod(path.c_str(), 0644), 0);
                if (inPlace) {
                    ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
                }
                std::string copy;
                if (locked != Locked::Project) {
                    // Readable as the project is, as a save gives it.
                    copy = CopyOfASaveKilledBeforeItsWrite(path, newer);
                    ASSERT_FALSE(copy.empty());
                    ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
                    // The save's first block, or bytes of neither project.
                    ASSERT_TRUE(PutBytes(path, locked == Locked::CopyThatGoesBack ? newer.substr(0, 4096) : std::string(4096, 'z'), 0));
                }
                const ReaderHolding reader(locked == Locked::Project ? path : copy, {kind, LockRange::WholeFile});
                ASSERT_TRUE(reader.Holds());

                CVX50TextDoc opened;
                bool displaySetting = true;
                ui.calls.clear();
                const bool open = OpenProjectFile(opened, path, displaySetting);
                EXPECT_FALSE(ui.ShowedWaiting());
                if (locked == Locked::CopyThatStays) {
                    EXPECT_FALSE(open);
                    ASSERT_EQ(ui.messages.size(), 1u);
                    const std::string& text = ui.messages[0].gbkText;
                    EXPECT_NE(text.find(GbkFromUtf8(copy + " (保存于 ")), std::string::npos) << Utf8FromGbk(text);
                    EXPECT_EQ(text.find(GbkFromUtf8("另一次保存正在使用它")), std::string::npos) << Utf8FromGbk(text);
                    ui.messages.clear();
                } else {
                    EXPECT_TRUE(open);
                    EXPECT_TRUE(IsProjectOfScreens(opened, 6, 'o'));
                }

                ui.calls.clear();
                EXPECT_TRUE(SaveProjectFile(newDoc, path, true));
                EXPECT_FALSE(ui.ShowedWaiting());
                ui.messages.clear(); // that it saved
                EXPECT_EQ(ReadTestFile(path), newer);
                if (inPlace) {
                    EXPECT_EQ(ReadTestFile(folder + "/link"), newer);
                }
                if (locked != Locked::CopyThatStays) {
                    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});
                }

                CVX50TextDoc read;
                ui.calls.clear();
                ASSERT_TRUE(AsUnprivilegedUser([&] { EXPECT_TRUE(OpenProjectFile(read, path, displaySetting)); }));
                EXPECT_FALSE(ui.ShowedWaiting());
                EXPECT_TRUE(IsProjectOfScreens(read, 5, 'n'));
                EXPECT_EQ(ui.messages.size(), 0u) << (ui.messages.empty() ? "" : Utf8FromGbk(ui.messages[0].gbkText));
                ui.messages.clear();
            }
}

// Another run of the editor saves a project of two names (so in place,
// holding its lock through each save) again and again, without a pause.
// An open waits for the lock and takes it in a gap between two saves, while
// the saves go on, before its wait's bound would give up: it reads one of
// the two projects whole. (How soon depends on the machine's load, which
// the test does not judge: on a busy one it took seconds.)
TEST_F(ProjectWriteFailure, OpenTakesTheLockBetweenBackToBackSaves)
{
    const std::string first = ProjectOfScreens(120, 'a');
    const std::string second = ProjectOfScreens(90, 'b');
    const std::string path = PathOf("p.opf");
    ASSERT_TRUE(WriteFileAtomically(path, first));
    ASSERT_EQ(link(path.c_str(), (path + ".link").c_str()), 0);
    SavesInALoop saves(path, first, second, 0);
    usleep(100000);
    for (int k = 0; k < 5; ++k) {
        CVX50TextDoc doc;
        bool displaySetting = true;
        EXPECT_TRUE(OpenProjectFile(doc, path, displaySetting));
        EXPECT_TRUE(IsProjectOfScreens(doc, 120, 'a') || IsProjectOfScreens(doc, 90, 'b'));
    }
    EXPECT_EQ(saves.Stop(), 0);
    EXPECT_EQ(ui.messages.size(), 0u) << (ui.messages.empty() ? "" : Utf8FromGbk(ui.messages[0].gbkText));
}

// A run of the editor waits to open a project that another run holds locked
// for its save (here the test holds it): by its write lock, or, while
// another program holds a read lock on it, through its lock file. The run
// says so, naming the file, until the wait ends. A signal that ends the
// program (SIGTERM, SIGHUP, SIGINT) ends the wait at once, and the editor's
// event loop gets it without delay. "At once": the test holds the lock all
// along, so that only the signal or the wait's bound of ten seconds can end
// the wait; the run ends it well within the bound, however busy the
// machine.
TEST_F(ProjectWriteFailure, ASignalEndsAWaitForAnotherSaveAtOnce)
{
    const std::string path = PathOf("held.opf");
    ASSERT_TRUE(WriteFileAtomically(path, ProjectBytes("held")));
    for (const bool throughLockFile : {false, true}) {
        SCOPED_TRACE(throughLockFile ? "through a lock file" : "by the write lock");
        const int held = open(path.c_str(), throughLockFile ? O_RDONLY | O_CLOEXEC : O_RDWR | O_CLOEXEC);
        std::optional<TurnHolding> turn;
        if (throughLockFile) {
            ASSERT_TRUE(TakeReaderLock(held, ReaderLock::OpenFileRead));
            turn.emplace(path);
            ASSERT_TRUE(turn->Holds());
        } else {
            // Both kinds of lock, so that the editor of any version waits.
            ASSERT_EQ(flock(held, LOCK_EX), 0);
            ASSERT_TRUE(HoldWriteLock(held));
        }
        for (const int signal : EndSignals::kSignals) {
            SCOPED_TRACE(strsignal(signal));
            int started[2];
            ASSERT_EQ(pipe(started), 0);
            const pid_t run = fork();
            if (run == 0) {
                int ended = 0;
                const EndSignals endSignals([&](int got) { ended = got; });
                CVX50TextDoc doc;
                bool displaySetting = true;
                if (write(started[1], "s", 1) != 1)
                    _exit(2);
                const auto start = std::chrono::steady_clock::now();
                const bool opened = OpenProjectFile(doc, path, displaySetting);
                const bool beforeTheBound = SecondsSince(start) < kLongestLockWait;
                QCoreApplication::processEvents();
                std::vector<std::string> notices;
                for (const std::string& call : ui.calls)
                    if (call.starts_with("ShowWaiting "))
                        notices.push_back(call);
                const std::vector<std::string> told
                    = {"ShowWaiting " + GbkFromUtf8("正在等待另一个程序写完这个文件: " + path), "ShowWaiting "};
                _exit(opened || ended != signal ? 1 : notices != told ? 2 : !beforeTheBound ? 3 : 0);
            }
            char go = 0;
            ASSERT_EQ(read(started[0], &go, 1), 1);
            close(started[0]);
            close(started[1]);
            usleep(300000); // well into the wait
            ASSERT_EQ(kill(run, signal), 0);
            EXPECT_EQ(EndOf(run), 0);
        }
        turn.reset();
        close(held);
    }
}
