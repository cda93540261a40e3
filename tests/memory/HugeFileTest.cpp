// Files far larger than a reader may hold: each reader refuses one of
// another kind from its first bytes, without taking the memory its size
// would need, and memory that cannot be had for one of its own kind is a
// failed read with the reader's message, never the end of the program.

#include "AllocationLimit.h"
#include "StringIds.h"
#include "base/ProgramPaths.h"
#include "base/StringTable.h"
#include "devices/AddressTableFile.h"
#include "devices/PresetRegisterFile.h"
#include "devices/PresetTextFile.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "shell/PictureFile.h"
#include "support/HeapUse.h"
#include "support/RecordingUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/image/UnifontFont.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The memory left on a small machine, as the largest allocation the tests allow.
constexpr std::size_t kMemoryLeft = std::size_t{16} << 20;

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

// Zeros up to the size that each reader's bound lets through (the project's
// 5,000,000,000 bytes and a 530 MB table among them) are refused at once
// from their start: no reader takes the memory the size would need.
TEST(HugeFile, FileOfAnotherKindIsRefusedFromItsStart)
{
    QTemporaryDir dir;
    const struct {
        Reader reader;
        std::uint64_t size;
        std::vector<std::string> (*messages)(const std::string& path);
    } cases[] = {
        {kProjectReader, 5'000'000'000,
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
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : cases) {
        const std::string path = dir.filePath(QString::fromUtf8(c.reader.name)).toStdString();
        ASSERT_TRUE(MakeSparseFile(path, c.size));
        RecordingUserInterface ui;
        bool read = true;
        const std::size_t peak = HeapPeakDuring([&] { read = c.reader.reads(path); });
        EXPECT_FALSE(read) << c.reader.name;
        EXPECT_LT(peak, std::size_t{1} << 20) << c.reader.name;
        EXPECT_EQ(Shown(ui), c.messages(path)) << c.reader.name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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
        {kProjectReader, std::string("\x02" "11"), 5'000'000'000,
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
