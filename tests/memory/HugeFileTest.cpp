// Files far larger than a reader may hold: each reader refuses one of
// another kind from its first bytes, without taking the memory its size
// would need, and memory that cannot be had for one of its own kind is a
// failed read with the reader's message, never the end of the program.

#include "AllocationLimit.h"
#include "StringIds.h"
#include "base/ProgramPaths.h"
#include "base/ShortText.h"
#include "base/StringTable.h"
#include "devices/AddressTableFile.h"
#include "devices/PresetRegisterFile.h"
#include "devices/PresetTextFile.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectFileBounds.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "shell/PictureFile.h"
#include "support/BytesRead.h"
#include "support/HeapUse.h"
#include "support/RecordingUserInterface.h"
#include "support/ScreenProjects.h"
#include "support/TestFiles.h"
#include "transfer/image/UnifontFont.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The memory left on a small machine, as the largest allocation the tests allow.
constexpr std::size_t kMemoryLeft = std::size_t{16} << 20;

// The most a reader that refuses a file from its start reads of it (the
// reads of the address table's, 64 KB, are the largest): far below the
// smallest file here, 1,000,000 bytes.
constexpr std::uint64_t kReadFromTheStart = std::uint64_t{256} << 10;

// A file of `size` bytes that starts with `start` and is sparse after it, so
// that it takes next to no room on the disk.
bool MakeFile(const std::string& path, const std::string& start, std::uint64_t size)
{
    return WriteFileAtomically(path, start) && truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

// The texts of the messages shown.
std::vector<std::string> Shown(const RecordingUserInterface& ui)
{
    std::vector<std::string> texts;
    for (const auto& message : ui.messages)
        texts.push_back(message.stringId != 0 ? StringGbk(message.stringId) : message.gbkText);
    return texts;
}

// The header of a project file of version 11 without a device: `screens`
// screens and, when given, an embedded table of `tableBytes`.
std::string ProjectStart(int screens, std::optional<std::uint32_t> tableBytes, std::string version = "11")
{
    ByteWriter out;
    WriteShortText(out, version);
    out.U8(1);
    out.U16Le(static_cast<std::uint16_t>(screens));
    out.U8(3);
    WriteShortText(out, "");
    out.U8(tableBytes ? 1 : 0);
    if (tableBytes)
        out.U32Be(*tableBytes);
    return out.Take();
}

struct Reader {
    const char* name;
    // Whether the reader took the file at `path`.
    std::function<bool(const std::string& path)> reads;
};

const Reader kProjectReader{"project file", [](const std::string& path) {
                                CVX50TextDoc doc;
                                bool displaySetting = true;
                                return OpenProjectFile(doc, path, displaySetting);
                            }};
const Reader kTableReader{"address-table file", [](const std::string& path) {
                              AddressTable table;
                              return ReadAddressTableFile(path, table);
                          }};
const Reader kPresetTextReader{"preset text file",
    [](const std::string& path) { return ReadPresetTextFile(path).has_value(); }};
const Reader kPresetRegisterReader{"preset register file",
    [](const std::string& path) { return ReadPresetRegisterFile(path).has_value(); }};
const Reader kPictureReader{"picture file",
    [](const std::string& path) { return !ReadPictureFile(QString::fromStdString(path)).isNull(); }};
const Reader kFontReader{"font file", [](const std::string& path) { return UnifontFont::Load(path).has_value(); }};

} // namespace

// Zeros up to the size that each reader's bound lets through (the largest
// project file, 4.8 GB, and a 530 MB table among them) are refused at once
// from their start: no reader takes the memory the size would need.
TEST(HugeFile, FileOfAnotherKindIsRefusedFromItsStart)
{
    QTemporaryDir dir;
    const struct {
        Reader reader;
        std::uint64_t size;
        std::vector<std::string> (*messages)(const std::string& path);
    } cases[] = {
        {kProjectReader, kMaxProjectFileBytes,
            [](const std::string& path) {
                return std::vector{ProjectOpenFailureText(path, ProjectOpenFailure::NotAProjectFile)};
            }},
        {kTableReader, 530'000'000,
            [](const std::string&) { return std::vector{StringGbk(IdsNoDeviceOrBadTable)}; }},
        {kPresetTextReader, 800'000'000, [](const std::string&) { return std::vector<std::string>(); }},
        {kPresetRegisterReader, 18'000'000, [](const std::string&) { return std::vector<std::string>(); }},
        {kPictureReader, kMaxPictureFileBytes, [](const std::string&) { return std::vector<std::string>(); }},
        {kFontReader, 128'000'000, [](const std::string&) { return std::vector<std::string>(); }},
    };
    const AllocationLimit limit(kMemoryLeft);
    for (const auto& c : cases) {
        const std::string path = dir.filePath(QString::fromUtf8(c.reader.name)).toStdString();
        ASSERT_TRUE(MakeSparseFile(path, c.size));
        RecordingUserInterface ui;
        bool read = true;
        std::size_t peak = 0;
        const std::uint64_t bytesRead
            = BytesReadDuring([&] { peak = HeapPeakDuring([&] { read = c.reader.reads(path); }); });
        EXPECT_FALSE(read) << c.reader.name;
        EXPECT_LT(bytesRead, kReadFromTheStart) << c.reader.name;
        EXPECT_LT(peak, std::size_t{1} << 20) << c.reader.name;
        EXPECT_EQ(Shown(ui), c.messages(path)) << c.reader.name;
    }
}

// A file that starts as one of the reader's kind but is larger than the
// memory left is a failed read: the project's open reports it, the table
// reader says the file does not open, and the program goes on.
TEST(HugeFile, FileLargerThanTheMemoryLeftIsAFailedRead)
{
    QTemporaryDir dir;
    const struct {
        Reader reader;
        std::string start;
        std::uint64_t size;
        std::vector<std::string> (*messages)(const std::string& path);
    } cases[] = {
        {kProjectReader, ProjectStart(256, std::nullopt), 4'200'000'000,
            [](const std::string& path) {
                return std::vector{ProjectOpenFailureText(path, ProjectOpenFailure::OutOfMemory)};
            }},
        {kTableReader, "DLLNAME:ModBus Slave.dll;\r\n", 530'000'000,
            [](const std::string&) { return std::vector{StringGbk(IdsDllOpenFailed)}; }},
        {kPresetTextReader, std::string("\xFF\xFF"), 800'000'000,
            [](const std::string&) { return std::vector<std::string>(); }},
        {kFontReader, "0041:0000000018242442427E424242420000\n", 128'000'000,
            [](const std::string&) { return std::vector<std::string>(); }},
    };
    const AllocationLimit limit(kMemoryLeft);
    for (const auto& c : cases) {
        const std::string path = dir.filePath(QString::fromUtf8(c.reader.name)).toStdString();
        ASSERT_TRUE(MakeFile(path, c.start, c.size));
        RecordingUserInterface ui;
        EXPECT_FALSE(c.reader.reads(path)) << c.reader.name;
        EXPECT_EQ(Shown(ui), c.messages(path)) << c.reader.name;
    }
}

// A file that starts as a project but is longer than its header allows (a
// damaged file, such as a project's first 4 KB followed by zeros) is refused
// from its start, within seconds and at a small peak of memory, with the
// open's message and the reason; one longer than any project for its size.
// A header no project has is refused so too, and a newer version with its
// message. At their bounds, headers of 256 screens or of the largest
// embedded table let the file through to be read (here the memory left
// cannot hold it).
TEST(HugeFile, ProjectLongerThanItsHeaderAllowsIsRefusedFromItsStart)
{
    QTemporaryDir dir;
    const std::string previousFolder = ProgramFolder();
    SetProgramFolder(dir.path().toStdString());
    RecordingUserInterface saveUi;
    CVX50TextDoc project = ProjectWithScreens({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23},
                                              1);
    for (ScreenRecord& screen : project.Screens)
        screen.Description = std::string(300, 'd');
    const std::string saved = dir.filePath(QStringLiteral("saved.opf")).toStdString();
    ASSERT_TRUE(SaveProjectFile(project, saved, true));
    const std::string bytes = ReadTestFile(saved).value_or("");
    ASSERT_GT(bytes.size(), 4096u);
    const std::string firstBytes = bytes.substr(0, 4096);

    const std::string screens256 = ProjectStart(256, std::nullopt);
    const std::uint64_t bound256 = LargestProjectBytes(screens256.size(), 0, 256);
    const std::string largestTable = ProjectStart(1, kMaxTableFileBytes);
    const std::uint64_t boundTable = LargestProjectBytes(largestTable.size(), kMaxTableFileBytes, 1);
    const auto failure = [](ProjectOpenFailure reason) {
        return [reason](const std::string& path) { return std::vector{ProjectOpenFailureText(path, reason)}; };
    };
    const struct {
        const char* what;
        std::string start;
        std::uint64_t size;
        std::function<std::vector<std::string>(const std::string&)> messages;
    } cases[] = {
        {"a project's first 4 KB in 5,000,000,000 bytes", firstBytes, 5'000'000'000,
            [](const std::string& path) { return std::vector{FileTooLargeText(path)}; }},
        {"a project's first 4 KB in 1,000,000,000 bytes", firstBytes, 1'000'000'000,
            failure(ProjectOpenFailure::LongerThanItsHeaderAllows)},
        {"256 screens, one byte more than they allow", screens256, bound256 + 1,
            failure(ProjectOpenFailure::LongerThanItsHeaderAllows)},
        {"257 screens", ProjectStart(257, std::nullopt), 1'000'000, failure(ProjectOpenFailure::Damaged)},
        {"a table longer than any table file", ProjectStart(1, kMaxTableFileBytes + 1), 1'000'000,
            failure(ProjectOpenFailure::Damaged)},
        {"a newer version", ProjectStart(1, std::nullopt, "12"), 1'000'000'000,
            [](const std::string&) { return std::vector{StringGbk(IdsSoftwareTooOld)}; }},
        {"256 screens at their bound", screens256, bound256, failure(ProjectOpenFailure::OutOfMemory)},
        {"the largest table at its bound", largestTable, boundTable, failure(ProjectOpenFailure::OutOfMemory)},
    };
    const AllocationLimit limit(kMemoryLeft);
    for (const auto& c : cases) {
        const std::string path = dir.filePath(QStringLiteral("huge.opf")).toStdString();
        ASSERT_TRUE(MakeFile(path, c.start, c.size)) << c.what;
        RecordingUserInterface ui;
        bool read = true;
        std::size_t peak = 0;
        const std::uint64_t bytesRead
            = BytesReadDuring([&] { peak = HeapPeakDuring([&] { read = kProjectReader.reads(path); }); });
        EXPECT_LT(bytesRead, kReadFromTheStart) << c.what;
        EXPECT_FALSE(read) << c.what;
        EXPECT_LT(peak, std::size_t{1} << 20) << c.what;
        EXPECT_EQ(Shown(ui), c.messages(path)) << c.what;
    }
    SetProgramFolder(previousFolder);
}

// A project that opens but whose device's table file is too large for the
// memory left is refused while it is read, and the open project stays.
TEST(HugeFile, DeviceTableLargerThanTheMemoryLeftEndsTheOpen)
{
    QTemporaryDir dir;
    const std::string previousFolder = ProgramFolder();
    SetProgramFolder(dir.path().toStdString());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(DeviceFolder())));
    RecordingUserInterface ui;
    CVX50TextDoc saved;
    saved.DeviceName = "PN07"; // a built-in device: its table is read from its file
    saved.TableEditable = 0;
    const std::string path = dir.filePath(QStringLiteral("project.opf")).toStdString();
    ASSERT_TRUE(SaveProjectFile(saved, path, true));
    ASSERT_TRUE(MakeFile(DeviceTablePath(saved.DeviceName), "DLLNAME:ModBus Slave.dll;\r\n", 530'000'000));
    ui.messages.clear();

    CVX50TextDoc doc;
    bool displaySetting = true;
    {
        const AllocationLimit limit(kMemoryLeft);
        EXPECT_FALSE(OpenProjectFile(doc, path, displaySetting));
    }
    EXPECT_EQ(Shown(ui), std::vector{StringGbk(IdsSaveOrOpenFailed)});
    EXPECT_TRUE(doc.DeviceName.empty());
    SetProgramFolder(previousFolder);
}
