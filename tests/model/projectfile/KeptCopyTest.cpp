// The copies of a project's old bytes that killed saves kept beside it: what
// the refusal of the damaged project names (only copies that could go back,
// saying which cannot be read or are in use, at the cost of a look at other
// users' files), and a named copy opened as the old project.

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/elements/CPictureElement.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "support/DeviceProjectFolder.h"
#include "support/FileLocks.h"
#include "support/KilledWrites.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

class KeptCopies : public DeviceProjectFolder {
protected:
    void SetUp() override
    {
        DeviceProjectFolder::SetUp();
        ASSERT_EQ(chmod(m_folder.path().toStdString().c_str(), 0755), 0);
        old = ProjectBytes(std::string(900, 'o'));
        newer = ProjectBytes(std::string(990, 'n'));
    }

    // Breaks the project at `path`, whose save of `newer` was killed, as a
    // crash leaves a block torn between the old and the new bytes: its
    // second sector the new bytes', the rest the old.
    static bool TearSecondSector(const std::string& path, const std::string& newer)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const bool torn = fd >= 0 && pwrite(fd, newer.data() + 512, 512, 512) == 512;
        return close(fd) == 0 && torn;
    }

    // Makes in the empty `folder` the project "p.opf" of two names, whose
    // save of `newer` was killed and torn (TearSecondSector); the path of
    // the copy of its old bytes, empty when it could not be made.
    std::string TornProjectIn(const std::string& folder)
    {
        const std::string path = folder + "/p.opf";
        const bool made = WriteFileAtomically(path, old) && link(path.c_str(), (folder + "/link").c_str()) == 0;
        const std::string copy = made ? CopyOfASaveKilledBeforeItsWrite(path, newer) : "";
        return !copy.empty() && TearSecondSector(path, newer) ? copy : "";
    }

    // Opens the file at `path`; the message it showed, empty when it opened.
    std::string OpenedMessage(const std::string& path, CVX50TextDoc& doc, ProjectFileKind* kind = nullptr)
    {
        bool displaySetting = true;
        ui.messages.clear();
        if (OpenProjectFile(doc, path, displaySetting, kind))
            return "";
        return ui.messages.empty() ? "?" : ui.messages[0].gbkText;
    }

    // The bytes of a project whose first screen holds a picture of the whole
    // display, its pixel store `pixels`.
    std::string PictureProjectBytes(const std::vector<std::uint8_t>& pixels)
    {
        CVX50TextDoc doc;
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        auto picture = std::make_shared<CPictureElement>();
        picture->Number = 1;
        picture->SetPixelStore(pixels);
        picture->SetSize(192, 64);
        doc.Screens[0].Elements = {{KindPicture, picture}};
        doc.WorkingElements = doc.Screens[0].Elements;
        const std::string path = PathOf("made.opf");
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        ui.messages.clear();
        return ReadTestFile(path).value_or("");
    }

    // The refusal's line of a copy: its path, when its save wrote it, and
    // why it cannot be opened now.
    static std::string NamedLine(const std::string& copy, const std::string& state = "")
    {
        struct stat info {};
        EXPECT_EQ(stat(copy.c_str(), &info), 0) << copy;
        std::tm local {};
        localtime_r(&info.st_mtime, &local);
        char saved[32] = "";
        std::strftime(saved, sizeof saved, "%Y-%m-%d %H:%M:%S", &local);
        return GbkFromUtf8("\n一次中断的保存留下的旧内容副本无法放回: " + copy + " (保存于 " + saved + ")" + state);
    }

    std::string old;
    std::string newer;
};

// CPU time of this process, in seconds.
double ProcessSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

// A save of the user's project was killed and a crash tore a block, so that
// none of the copies beside it can go back. In a sticky folder open to all,
// the refusal of the damaged project names her own copy, root's (which she
// may not read, on a file system without ACLs) and her copy that a live
// save holds, saying so of those two, and her copy that another run's
// refusal reads at the same time as one she may read. It does not name a stranger's
// forged copy, though it would go back were he trusted, nor open any of
// 4,000 more of his files under the names of her copies: he may not write
// her project, and its refusal costs about what it costs without them.
TEST_F(KeptCopies, RefusalNamesOnlyCopiesThatCouldGoBack)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as several users";
    QTemporaryDir dir;
    ASSERT_EQ(chmod(dir.path().toStdString().c_str(), 0755), 0);
    const std::string folder = Folder(dir, "shared", 01777);
    const std::string path = folder + "/p.opf";
    const auto asHer = [&](auto action) { return InChildAs(kUnprivilegedUser, kUnprivilegedGroup, action); };
    ASSERT_EQ(asHer([&] {
        return WriteFileAtomically(path, old) && link(path.c_str(), (folder + "/link").c_str()) == 0 ? 0 : 1;
    }), 0);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);

    // Her copies, root's, and the stranger's forged one, whose old bytes are
    // his own and whose new bytes are the start of the file as it will be.
    ASSERT_EQ(asHer([&] {
        for (int k = 0; k < 3; ++k)
            if (CopyOfASaveKilledBeforeItsWrite(path, newer).empty())
                return 1;
        return 0;
    }), 0);
    ASSERT_EQ(CopiesIn(folder).size(), 3u);
    const std::string hers = CopiesIn(folder)[0];
    const std::string held = CopiesIn(folder)[1];
    const std::string looked = CopiesIn(folder)[2];
    const std::string roots = CopyOfASaveKilledBeforeItsWrite(path, newer);
    ASSERT_FALSE(roots.empty());
    ASSERT_TRUE(TearSecondSector(path, newer));
    const std::string damaged = ReadTestFile(path).value_or("");
    ASSERT_TRUE(PutBytes(path, std::string(512, 'x') + damaged.substr(512), O_TRUNC));
    const std::string forged = CopyOfASaveKilledBeforeItsWrite(path, damaged.substr(0, 512));
    ASSERT_TRUE(PutBytes(path, damaged, O_TRUNC));
    ASSERT_EQ(chown(forged.c_str(), kStranger, kStranger), 0);
    ASSERT_EQ(chmod(forged.c_str(), 0644), 0);

    // A live save of hers holds one of her copies; another run's refusal
    // reads another.
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = StartAs(kUnprivilegedUser, kUnprivilegedGroup, [&] {
        const int saving = open(held.c_str(), O_RDWR | O_CLOEXEC);
        const int reading = open(looked.c_str(), O_RDONLY | O_CLOEXEC);
        char go = 0;
        return saving >= 0 && reading >= 0 && HoldWriteLock(saving) && flock(reading, LOCK_SH) == 0
                && read(release[0], &go, 1) == 1
            ? 0
            : 1;
    });
    // The shared lock is taken last.
    const auto heldByAnother = [&] {
        const int fd = open(looked.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return !free;
    };
    for (int wait = 0; wait < 5000 && !heldByAnother(); ++wait)
        usleep(1000);

    const auto refusal = [&](double& seconds) {
        std::string text;
        EXPECT_TRUE(AsUnprivilegedUser([&] {
            CVX50TextDoc doc;
            const double start = ProcessSeconds();
            text = OpenedMessage(path, doc);
            seconds = ProcessSeconds() - start;
        }));
        return text;
    };
    double alone = 0;
    const std::string text = refusal(alone);
    EXPECT_TRUE(text.starts_with(StringGbk(IdsSaveOrOpenFailed) + "\n" + GbkFromUtf8(path) + "\n")) << text;
    EXPECT_NE(text.find(GbkFromUtf8("文件已损坏")), std::string::npos) << text;
    EXPECT_NE(text.find(NamedLine(hers) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(NamedLine(looked) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(NamedLine(roots, " (没有读取它的权限)")), std::string::npos) << text;
    EXPECT_NE(text.find(NamedLine(held, " (另一次保存正在使用它)")), std::string::npos) << text;
    EXPECT_EQ(text.find(GbkFromUtf8(forged)), std::string::npos) << text;
    EXPECT_NE(text.find(GbkFromUtf8("\n打开副本即可取回旧的工程。")), std::string::npos) << text;

    const std::string forgedBytes = ReadTestFile(forged).value_or("");
    ASSERT_EQ(InChildAs(kStranger, kStranger, [&] {
        for (int k = 0; k < 4000; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/p.opf.tmpfeed%012x.old", k);
            if (!PutBytes(folder + name, forgedBytes))
                return 1;
        }
        return 0;
    }), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);
    double crowded = 0;
    EXPECT_EQ(refusal(crowded), text);
    int strangersOpened = 0;
    alignas(inotify_event) char events[1 << 16];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            strangersOpened += event->len > 0 && std::string(event->name).starts_with("p.opf.tmpfeed");
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_EQ(strangersOpened, 0);
    RecordProperty("refusal_cpu_ms",
                   std::to_string(alone * 1000) + " alone, " + std::to_string(crowded * 1000) + " beside 4,000");
    EXPECT_LT(crowded, alone + 0.6);

    ASSERT_EQ(write(release[1], "g", 1), 1);
    EXPECT_EQ(EndOf(holder), 0);
    close(release[0]);
    close(release[1]);
}

// A save of a hard-linked project was killed and a crash tore a block: the
// open refuses the project, naming the copy of its old bytes. File Open of
// that copy gives the old project, to be saved elsewhere; the copy stays.
// A copy cut short, or changed, opens as the damaged file it then is.
TEST_F(KeptCopies, CopyNamedByARefusalOpensAsTheOldProject)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/p.opf";
    const std::string copy = TornProjectIn(folder);
    ASSERT_FALSE(copy.empty());

    CVX50TextDoc refused;
    const std::string text = OpenedMessage(path, refused);
    EXPECT_NE(text.find(NamedLine(copy) + "\n"), std::string::npos) << text;

    CVX50TextDoc doc;
    ProjectFileKind kind = ProjectFileKind::Project;
    EXPECT_EQ(OpenedMessage(copy, doc, &kind), "");
    EXPECT_EQ(kind, ProjectFileKind::OldBytesCopy);
    EXPECT_EQ(doc.Screens[0].Description, std::string(900, 'o'));
    EXPECT_EQ(doc.DeviceName, "MYDEV");
    EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{copy});

    const std::string bytes = ReadTestFile(copy).value_or("");
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"cut short", bytes.substr(0, bytes.size() - 1)},
        {"changed", std::string(1, static_cast<char>(bytes[0] ^ 1)) + bytes.substr(1)},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        const std::string damaged = folder + "/damaged.opf";
        ASSERT_TRUE(WriteFileAtomically(damaged, b.bytes));
        CVX50TextDoc other;
        EXPECT_NE(OpenedMessage(damaged, other, &kind), "");
        EXPECT_EQ(kind, ProjectFileKind::Project);
    }
}

// A save of a hard-linked picture project was killed, and a crash left a
// block of its picture data neither project's, at a sector boundary: torn,
// its first sectors the new project's and the others the old one's, or (in
// its first two blocks) its first sectors zeros and the others the new
// project's. The file still parses, as a project that is neither. At every
// such block the open refuses it, naming the copy of its old bytes, which
// stays; it never opens it as if whole.
TEST_F(KeptCopies, BlockTornInsidePictureDataIsRefusedNamingTheCopy)
{
    std::vector<std::uint8_t> oldPixels(CPictureElement::kPixelStoreSize);
    std::vector<std::uint8_t> newPixels(CPictureElement::kPixelStoreSize);
    for (std::size_t k = 0; k < oldPixels.size(); ++k) {
        oldPixels[k] = static_cast<std::uint8_t>(k % 251);
        newPixels[k] = static_cast<std::uint8_t>((k * 7 + 3) % 253);
    }
    const std::string oldPicture = PictureProjectBytes(oldPixels);
    const std::string newPicture = PictureProjectBytes(newPixels);
    const std::size_t data = oldPicture.find(std::string(oldPixels.begin(), oldPixels.end()));
    ASSERT_NE(data, std::string::npos);
    ASSERT_EQ(newPicture.size(), oldPicture.size());
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
    int tears = 0;
    const std::size_t first = (data + 4095) / 4096 * 4096;
    for (const bool zeroed : {false, true})
        for (std::size_t block = first; block + 4096 <= data + oldPixels.size() && !(zeroed && block >= first + 8192);
             block += 4096)
            for (std::size_t sectors = 1; sectors < 8; ++sectors) {
                SCOPED_TRACE("block at " + std::to_string(block) + (zeroed ? " zeroed in " : " torn after ")
                             + std::to_string(sectors) + " sectors");
                std::filesystem::remove_all(folder);
                ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
                ASSERT_TRUE(WriteFileAtomically(path, oldPicture));
                ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
                const std::string copy = CopyOfASaveKilledBeforeItsWrite(path, newPicture);
                ASSERT_FALSE(copy.empty());
                const std::size_t split = block + sectors * 512;
                const std::string torn = zeroed
                    ? oldPicture.substr(0, block) + std::string(split - block, '\0')
                        + newPicture.substr(split, block + 4096 - split) + oldPicture.substr(block + 4096)
                    : oldPicture.substr(0, block) + newPicture.substr(block, split - block) + oldPicture.substr(split);
                ASSERT_TRUE(PutBytes(path, torn, O_TRUNC));
                ++tears;

                CVX50TextDoc doc;
                const std::string text = OpenedMessage(path, doc);
                if (text.empty()) {
                    EXPECT_EQ(ReadTestFile(path), oldPicture);
                    continue;
                }
                EXPECT_NE(text.find(NamedLine(copy) + "\n"), std::string::npos) << text;
                EXPECT_EQ(ReadTestFile(path), torn);
                EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{copy});
            }
    EXPECT_GT(tears, 70);
}

// A save of a hard-linked project was killed and a crash tore a block: the
// open refuses the project, naming the copy of its old bytes. The user opens
// the copy, as the refusal says, edits the old project and saves it over
// the file (in place: it has a second name): a letter of a screen's
// description changed, the description longer, or shorter. Each open, by
// either name, gives the project she saved; her save, which supersedes the
// copy, takes it with it.
TEST_F(KeptCopies, CopyOpenedEditedAndSavedOverTheFileOpensAsSaved)
{
    const struct {
        const char* name;
        std::string description;
    } edits[] = {
        {"a letter changed", std::string(450, 'o') + "x" + std::string(449, 'o')},
        {"longer", std::string(960, 'o')},
        {"shorter", std::string(500, 'o')},
    };
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/f";
    const std::string path = folder + "/p.opf";
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        std::filesystem::remove_all(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string copy = TornProjectIn(folder);
        ASSERT_FALSE(copy.empty());
        CVX50TextDoc refused;
        const std::string text = OpenedMessage(path, refused);
        ASSERT_NE(text.find(NamedLine(copy) + "\n"), std::string::npos) << text;

        CVX50TextDoc doc;
        ASSERT_EQ(OpenedMessage(copy, doc), "");
        doc.Screens[0].Description = edit.description;
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        ui.messages.clear();
        for (const std::string& name : {path, folder + "/link"}) {
            CVX50TextDoc saved;
            EXPECT_EQ(OpenedMessage(name, saved), "") << name;
            EXPECT_EQ(saved.Screens[0].Description, edit.description) << name;
        }
        EXPECT_EQ(CopiesIn(folder), std::vector<std::string>{});
    }
}

// The refusal tells each user only what that user can do: to open a copy
// only where one of the copies it names may be read now.
TEST_F(KeptCopies, RefusalSaysToOpenACopyOnlyWhereOneMayBeRead)
{
    using State = KeptCopy::State;
    const struct {
        std::vector<State> states;
        bool advised;
    } cases[] = {
        {{State::Readable}, true},
        {{State::Unreadable}, false},
        {{State::Busy}, false},
        {{State::ReadFailed}, false},
        {{State::Unreadable, State::Busy, State::ReadFailed}, false},
        {{State::Unreadable, State::Readable}, true},
    };
    for (const auto& c : cases) {
        std::vector<KeptCopy> kept;
        for (const State state : c.states)
            kept.push_back({"/f/p.opf.tmp" + std::to_string(kept.size()) + ".old", state});
        const std::string text = ProjectOpenFailureText("/f/p.opf", ProjectOpenFailure::Damaged, kept);
        EXPECT_EQ(text.find(GbkFromUtf8("打开副本即可取回旧的工程。")) != std::string::npos, c.advised) << text;
        for (const KeptCopy& copy : kept)
            EXPECT_NE(text.find(GbkFromUtf8(copy.path)), std::string::npos) << text;
    }
}
