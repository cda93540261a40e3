#include "filesafety/FileIo.h"
#include "support/FileLocks.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a write under a file-size limit left behind: empty when the write
// reported failure, the old bytes are intact and no temporary file is left.
std::string CheckFailedWrite(std::size_t size)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/project.opf";
    const std::string old = "the old project";
    // Written before the limit applies.
    if (!WriteFileAtomically(path, old))
        return "the old file could not be written";
    if (!LimitFileSize(size - 1))
        return "the file size cannot be limited";

    std::string failure;
    if (WriteFileAtomically(path, std::string(size, 'x')))
        failure += "the write of " + std::to_string(size) + " bytes reported success; ";
    if (ReadTestFile(path) != old)
        failure += "the old file was changed; ";
    const auto entries = std::distance(std::filesystem::directory_iterator(folder), {});
    if (entries != 1)
        failure += std::to_string(entries) + " files are left in the folder; ";
    return failure;
}

} // namespace

// A write that stops part way (a full disk, a file-size limit) is reported
// as a failure and the old file stays as it was, whether the bytes would
// have fitted a write buffer or not.
TEST(FileIo, WriteThatDoesNotCompleteFailsAndKeepsTheOldFile)
{
    for (const std::size_t size : {std::size_t{5}, std::size_t{1024}, std::size_t{20 * 1024}, std::size_t{1 << 20}})
        ExpectInFileSizeLimitedChild([size] { return CheckFailedWrite(size); });
}

TEST(FileIo, WriteReplacesTheFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/a.bin";
    ASSERT_TRUE(WriteFileAtomically(path, "first version"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("second"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

// Reading takes regular files only, up to the reader's bound; a device, a
// FIFO or a folder neither hangs nor grows memory without end.
TEST(FileIo, ReadsRegularFilesUpToTheBound)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ASSERT_TRUE(WriteFileAtomically(folder + "/ten", "0123456789"));
    const std::string fifo = folder + "/fifo";
    EXPECT_TRUE(MakeFifo(fifo));
    using Status = FileContents::Status;
    const auto startsWith = [](std::string_view start, std::uint64_t) { return start == "012"; };
    struct Case {
        const char* name;
        std::string path;
        FileFormat format;
        Status status;
    };
    const Case cases[] = {
        {"at the bound", folder + "/ten", {10}, Status::Read},
        {"one byte past the bound", folder + "/ten", {9}, Status::TooLarge},
        {"start of the format", folder + "/ten", {10, 3, startsWith}, Status::Read},
        {"start of another format", folder + "/ten", {10, 2, startsWith}, Status::NotOfFormat},
        {"missing", folder + "/missing", {10}, Status::NotReadable},
        {"folder", folder, {10}, Status::NotReadable},
        {"endless device", "/dev/zero", {10}, Status::NotReadable},
        {"FIFO", fifo, {10}, Status::NotReadable},
    };
    // Nothing ever writes the FIFO and /dev/zero never ends: that each read
    // returns at all shows that it waited for neither.
    for (const Case& c : cases) {
        const FileContents file = ReadBoundedFile(c.path, c.format);
        EXPECT_EQ(file.status, c.status) << c.name;
        EXPECT_EQ(file.bytes, c.status == Status::Read ? "0123456789" : "") << c.name;
    }

    EXPECT_EQ(ReadFileStart(folder + "/ten", 4), std::optional<std::string>("0123"));
    EXPECT_EQ(ReadFileStart(folder + "/ten", 20), std::optional<std::string>("0123456789"));
    EXPECT_FALSE(ReadFileStart(fifo, 4).has_value());
    EXPECT_FALSE(ReadFileStart("/dev/zero", 4).has_value());
}

namespace {

// What stands at `path` when followed to its end: kind, permissions, device
// number and, for a regular file, its bytes; and whether `path` is a link.
std::string Describe(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return "missing";
    std::string text = S_ISLNK(info.st_mode) ? "link to " : "";
    if (stat(path.c_str(), &info) != 0)
        return text + "missing";
    text += std::to_string(info.st_mode) + " " + std::to_string(info.st_rdev);
    if (S_ISREG(info.st_mode))
        text += " " + ReadTestFile(path).value_or("unreadable");
    return text;
}

} // namespace

// Only a regular file the user may write is replaced (through its links),
// or a missing one created; anything else fails and stays as it was, with
// no temporary left. Tests may run as root, which the system lets write any
// file: a file or folder that grants nobody write still refuses the write.
TEST(FileIo, WriteReplacesOnlyARegularFileTheUserMayWrite)
{
    struct Case {
        const char* name;
        // Makes what stands at the written path in `folder`; the path, or
        // nothing when this system does not allow making it.
        std::function<std::optional<std::string>(const std::string& folder)> make;
        bool written;
    };
    const auto file = [](const std::string& folder) -> std::optional<std::string> {
        const std::string path = folder + "/target";
        return WriteFileAtomically(path, "old bytes") ? std::optional(path) : std::nullopt;
    };
    const auto linkTo = [](const std::string& folder, const std::string& to) -> std::optional<std::string> {
        const std::string path = folder + "/link";
        return symlink(to.c_str(), path.c_str()) == 0 ? std::optional(path) : std::nullopt;
    };
    const Case cases[] = {
        {"regular file", file, true},
        {"missing file", [](const std::string& folder) { return std::optional(folder + "/new"); }, true},
        {"link to a regular file",
            [&](const std::string& folder) {
                return file(folder) ? linkTo(folder, "target") : std::nullopt;
            },
            true},
        {"link to a missing file", [&](const std::string& folder) { return linkTo(folder, folder + "/absent"); },
            true},
        {"link to a character device",
            [&](const std::string& folder) -> std::optional<std::string> {
                // The same device as /dev/null, made here so that nothing of
                // the system's is at stake.
                const std::string node = folder + "/null";
                if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    return std::nullopt;
                return linkTo(folder, node);
            },
            false},
        {"link to a folder",
            [&](const std::string& folder) {
                return mkdir((folder + "/sub").c_str(), 0755) == 0 ? linkTo(folder, "sub") : std::nullopt;
            },
            false},
        {"folder", [](const std::string& folder) { return std::optional(folder); }, false},
        {"FIFO",
            [](const std::string& folder) {
                return MakeFifo(folder + "/fifo") ? std::optional(folder + "/fifo") : std::nullopt;
            },
            false},
        {"link to a FIFO",
            [&](const std::string& folder) {
                return MakeFifo(folder + "/fifo") ? linkTo(folder, "fifo") : std::nullopt;
            },
            false},
        {"mode-444 file",
            [&](const std::string& folder) {
                const std::optional<std::string> path = file(folder);
                return path && chmod(path->c_str(), 0444) == 0 ? path : std::nullopt;
            },
            false},
        {"file in a mode-555 folder",
            [&](const std::string& folder) {
                const std::optional<std::string> path = file(folder);
                return path && chmod(folder.c_str(), 0555) == 0 ? path : std::nullopt;
            },
            false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/case";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::optional<std::string> path = c.make(folder);
        if (!path) {
            std::cout << "skipped, not permitted here: " << c.name << "\n";
            continue;
        }
        const std::string before = Describe(*path);

        EXPECT_EQ(WriteFileAtomically(*path, "new bytes"), c.written) << c.name;

        if (c.written) {
            EXPECT_EQ(ReadTestFile(*path), std::optional<std::string>("new bytes")) << c.name;
            EXPECT_EQ(Describe(*path).starts_with("link to "), before.starts_with("link to ")) << c.name;
        } else {
            EXPECT_EQ(Describe(*path), before) << c.name;
        }
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << c.name;
    }
}

namespace {

enum class ChildWrite { Written, Failed, Killed };

// Writes `data` to `path` in a child process whose files cannot grow past
// `limit` bytes. There the write fails, as on a full disk, or, when
// `killed`, the process ends on the spot, as a save killed part way,
// leaving what it made.
ChildWrite WriteInLimitedChild(const std::string& path, std::string_view data, std::uint64_t limit, bool killed)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, killed ? +[](int) { _exit(3); } : SIG_IGN);
        _exit(LimitFileSize(limit) && WriteFileAtomically(path, data) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ChildWrite::Failed;
    return WEXITSTATUS(status) == 0 ? ChildWrite::Written : WEXITSTATUS(status) == 3 ? ChildWrite::Killed
                                                                                     : ChildWrite::Failed;
}

} // namespace

// A file whose name is as long as names may be is written as any other: the
// names of the files a write makes beside it fit as well. A save killed part
// way leaves them behind; the next write clears them, and a file that was
// being written in place (it has a second name) gets its old bytes back
// even when that write fails.
TEST(FileIo, WriteUnderALongNameAndAfterASaveKilledPartWay)
{
    std::string longName;
    for (int k = 0; k < 82; ++k)
        longName += "\xE6\xB1\x89"; // a Chinese character in UTF-8
    longName += ".opf";
    ASSERT_EQ(longName.size(), 250u);
    for (const std::string& name : {std::string("project.opf"), longName}) {
        for (const bool linked : {false, true}) {
            const std::string what = std::to_string(name.size()) + "-byte name" + (linked ? ", linked" : "");
            QTemporaryDir dir;
            const std::string folder = dir.path().toStdString();
            const std::string path = folder + "/" + name;
            ASSERT_TRUE(WriteFileAtomically(path, "first bytes")) << what; // made
            ASSERT_TRUE(WriteFileAtomically(path, "old bytes")) << what;   // replaced
            if (linked) {
                ASSERT_EQ(link(path.c_str(), (folder + "/link").c_str()), 0);
            }

            const std::string longer(64 * 1024, 'n');
            ASSERT_EQ(WriteInLimitedChild(path, longer, 4096, true), ChildWrite::Killed) << what;
            EXPECT_EQ(TemporariesIn(folder).size(), 1u) << what;
            EXPECT_EQ(WriteInLimitedChild(path, longer, 4096, false), ChildWrite::Failed) << what;
            EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("old bytes")) << what;
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << what;

            EXPECT_TRUE(WriteFileAtomically(path, "new bytes")) << what;
            EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("new bytes")) << what;
            if (linked) {
                EXPECT_EQ(ReadTestFile(folder + "/link"), std::optional<std::string>("new bytes")) << what;
            }
            EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << what;
        }
    }
}

// A save killed part way leaves its new file beside the target. The next
// write of the same file removes such files of the user's writes that have
// ended, and nothing else: not a live write's file (it holds the file's
// lock), not another file's or another user's, not a name or a kind of file
// that the writer does not make, such as the names with process ids of
// earlier versions.
TEST(FileIo, WriteRemovesTheLeftoverTemporariesOfEndedWriters)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/project.opf";
    ASSERT_TRUE(WriteFileAtomically(path, "old bytes"));
    ASSERT_EQ(WriteInLimitedChild(path, std::string(64 * 1024, 'n'), 4096, true), ChildWrite::Killed);
    const std::vector<std::string> ended = TemporariesIn(folder);
    ASSERT_EQ(ended.size(), 1u);

    const std::string live = folder + "/project.opf.tmp0123456789abcdef";
    ASSERT_TRUE(WriteFileAtomically(live, "in progress"));
    const int liveFd = open(live.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(HoldWriteLock(liveFd));
    const std::string pid = std::to_string(getpid());
    std::vector<std::string> kept = {
        "other.opf.tmp0123456789abcdef",
        "project.opf.tmp" + pid + "-0",
        "project.opf.tmp" + pid + "-1.old",
        "project.opf.tmp0123456789abcde",
        "project.opf.tmp0123456789ABCDEF",
        "project.opf.tmp0123456789abcdef.bak",
        "project.opf.bak.tmp0123456789abcdef",
    };
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, "someone else's"));
    const std::string othersName = "project.opf.tmpfedcba9876543210";
    if (WriteFileAtomically(folder + "/" + othersName, "someone else's")
        && chown((folder + "/" + othersName).c_str(), 65533, 65533) == 0)
        kept.push_back(othersName);
    const std::string folderLike = "project.opf.tmp00000000000000aa";
    ASSERT_EQ(mkdir((folder + "/" + folderLike).c_str(), 0755), 0);

    ASSERT_TRUE(WriteFileAtomically(path, "saved"));

    for (const std::string& name : ended)
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadTestFile(folder + "/" + name), std::optional<std::string>("someone else's")) << name;
    close(liveFd); // a read waits for the lock of the live write
    EXPECT_EQ(ReadTestFile(live), std::optional<std::string>("in progress"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/" + folderLike));
    EXPECT_EQ(ReadTestFile(path), std::optional<std::string>("saved"));
}
