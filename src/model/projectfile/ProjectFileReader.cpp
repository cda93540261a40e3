#include "StringIds.h"
#include "base/FormatError.h"
#include "base/ProgramPaths.h"
#include "base/ShortText.h"
#include "base/UserInterface.h"
#include "devices/AddressTableFile.h"
#include "devices/DeviceDataFile.h"
#include "devices/DeviceKeys.h"
#include "devices/PresetRegisterFile.h"
#include "devices/PresetTextFile.h"
#include "devices/UnnamedElementMessage.h"
#include "filesafety/FileIo.h"
#include "filesafety/FileTooLargeMessage.h"
#include "model/CVX50TextDoc.h"
#include "model/HeldRefreshes.h"
#include "model/StoredAddressReading.h"
#include "model/UnnumberedElements.h"
#include "model/elements/ElementFactory.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectFileBounds.h"
#include "model/projectfile/ProjectOpenFailure.h"
#include "model/projectfile/ProjectSections.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr FileFormat ProjectFileFormat{kMaxProjectFileBytes, kProjectHeaderBytes,
    [](std::string_view start, std::uint64_t size) {
        return CheckProjectFileStart(start, size) == ProjectFileStart::Fits;
    }};
constexpr char FallbackProtocol[] = "ModBus Slave.dll";
// The version from which the file ends with the 13-byte trailer. Earlier
// readers read nothing past the copy-register groups (the settings record
// before version 4); what such a file holds after them is at most a trailer.
constexpr int TrailerVersion = 5;

// A failure that ends reading with a message of its own.
struct ReadAbort {
    int messageId;
    std::string reason;
};

// Reads a whole file into a document that nothing else sees meanwhile; the
// device's table file that a user-defined device's project embeds is held
// back until the file has been read to its end and the document has become
// the open project.
class ProjectReader {
    // The fewest bytes an element record that stores an address takes: a
    // lamp's of a file without element numbers, with its kind byte. (A
    // file of mostly alarm segments may hold more; the requests then grow.)
    static constexpr std::size_t kSmallestAddressRecord = 12;

public:
    ProjectReader(CVX50TextDoc& doc, std::string_view bytes, bool& displaySetting)
        : m_doc(doc), m_bytes(bytes), m_in(bytes), m_displaySetting(displaySetting)
    {
    }

    // Throws ReadAbort or FormatError for a file that cannot be taken.
    void Run()
    {
        m_doc.TableExtended = 0;
        // The records' stored addresses are bound once all of them are read.
        // Room for as many requests as the file can hold is reserved at
        // once, so that they are not moved while they come.
        StoredAddressReading addresses(m_doc);
        m_doc.PendingAddresses->requests.reserve(m_bytes.size() / kSmallestAddressRecord);
        ReadVersion();
        CheckTrailer();
        m_screenCount = ReadHead();
        ReadDevice();
        m_ui.DeviceLoaded();
        LoadPresets();
        m_ui.ProgressStep(1);
        m_ui.ProgressStep(2);
        for (int i = 0; i < m_screenCount; ++i) {
            ReadScreen(i);
            m_ui.ProgressStep(i + 3);
        }
        ReadSections();
        m_unbound = addresses.Bind();
        TakeEditedScreen();
    }

    // Once `doc`, the open project, holds what Run() read: writes what
    // reading held back and refreshes the windows.
    void Complete(CVX50TextDoc& doc)
    {
        m_ui.RebuildProjectTree();
        m_ui.ShowScreenPage();
        m_ui.RedrawCanvas();
        m_ui.ProgressStep(m_screenCount + 4);
        m_ui.ProgressEnd();
        ReportUnboundAddresses(doc, m_unbound);
        if (doc.TableExtended) {
            doc.TableEditable = CanEditOfDevice(doc.DeviceName);
            // The extended table takes the place of the embedded one.
            if (!doc.DeviceName.empty())
                WriteDeviceTable(doc, TableFileOf(doc));
        } else if (m_embeddedTable) {
            WriteDeviceTable(doc, m_embeddedTable);
        }
        if (m_unnumberedRead)
            NumberUnnumberedElements(doc);
        doc.ResetUndoHistory();
        m_ui.RefreshElementList(true);
        if (const std::optional<std::string> unnamed = UnnamedElementMessage(doc.DeviceName, doc.AddressTable))
            m_ui.ShowMessageText(*unnamed, MbIconWarning);
    }

private:
    // The device's file for the table in `doc`; nothing when a file cannot
    // hold its names.
    static std::optional<std::string> TableFileOf(const CVX50TextDoc& doc)
    {
        if (!IsWritableAddressTable(doc.AddressTable))
            return std::nullopt;
        return FormatAddressTable(doc.GetDeviceKeys(), doc.DeviceName, doc.AddressTable);
    }

    // Writes `table` as the device's file when its bytes differ, so that
    // opening a project in a program folder the user may not write changes
    // nothing. A table that cannot be written does not stop the open and
    // shows no message: the project keeps the table it read in memory.
    static void WriteDeviceTable(const CVX50TextDoc& doc, const std::optional<std::string>& table)
    {
        if (!table || !WriteDeviceDataFileIfChanged(DeviceTablePath(doc.DeviceName), *table))
            qWarning("The address table of device %s could not be written", doc.DeviceName.c_str());
    }

    void ReadVersion()
    {
        m_doc.ReadingVersion = ProjectVersionOf(ReadShortText(m_in));
        if (m_doc.ReadingVersion > ProjectFileVersion)
            throw ReadAbort{IdsSoftwareTooOld, "version " + std::to_string(m_doc.ReadingVersion) + " is newer than "
                                       + std::to_string(ProjectFileVersion)};
    }

    // A zeroed tail shows in the trailer, which ends every file that has
    // one. Checked before anything else is read: a tail that starts in an
    // earlier section (the embedded table) would otherwise be refused there
    // as what that section holds, not as a damaged file.
    void CheckTrailer() const
    {
        if (m_doc.ReadingVersion >= TrailerVersion)
            CheckTrailerSection(m_bytes.substr(m_bytes.size() - std::min(m_bytes.size(), kTrailerBytes)));
    }

    int ReadHead()
    {
        const int flags = m_in.U8();
        const int screenCount = m_in.U16Le();
        const int buffer = m_in.U8();
        if (static_cast<std::size_t>(screenCount) > kScreenLimit)
            throw FormatError("more than 256 screens");
        if (!(flags & DisplaySettingFlag))
            m_displaySetting = false;
        // The file tells how its elements store addresses: the project open
        // before has no say in it.
        m_doc.UseProtocolLibrary = (flags & PlainAddressesFlag) ? 0 : 1;
        // The project open before has no say in it either.
        m_doc.Register32Interval = (flags & Interval2Flag) ? 2 : 1;
        m_doc.CommBufferLength = buffer * 10;
        m_ui.ProgressBegin(screenCount + 4);
        m_ui.ProgressCaption(IdsOpenProjectCaption, IdsOpenProjectProgress); // "打开工程", "正在打开工程..."
        return screenCount;
    }

    // The device name, the embedded table (the device's file for a
    // user-defined device, written once the whole file was read) and the
    // device's keys and table.
    void ReadDevice()
    {
        m_doc.DeviceName = ReadShortText(m_in);
        // A name that could lead out of the Device folder is no device name.
        if (!m_doc.DeviceName.empty() && !IsSafeDeviceName(m_doc.DeviceName))
            throw FormatError("device name names a folder");
        const bool named = !m_doc.DeviceName.empty();
        if (m_doc.ReadingVersion >= ProjectEmbeddedTableVersion && m_in.U8() == 1) {
            std::string embedded = m_in.Bytes(m_in.U32Be());
            if (named && !IsBuiltInDeviceName(m_doc.DeviceName))
                m_embeddedTable = std::move(embedded);
        }
        ReadDeviceTable(named);
    }

    void ReadDeviceTable(bool named)
    {
        m_doc.TableMissing = 0;
        const std::optional<std::string> file = m_embeddedTable ? m_embeddedTable
            : named ? ReadDeviceTableFile()
                    : std::nullopt;
        if (!file) {
            m_doc.ProtocolLibraryName = FallbackProtocol;
            m_doc.TableEditable = 1;
            m_doc.HighFront = 0;
            m_doc.AddressTable.clear();
            m_doc.TableMissing = 1;
            m_doc.TableExtended = 1;
            return;
        }
        DeviceKeys keys = m_doc.GetDeviceKeys();
        const bool hasProtocol = ReadDeviceKeys(*file, keys);
        m_doc.ProtocolLibraryName = keys.dllName;
        m_doc.TableEditable = keys.canEdit;
        m_doc.CommBufferLength = keys.commBuffLength;
        m_doc.HighFront = keys.highFront;
        if (!hasProtocol)
            throw ReadAbort{IdsNoDeviceOrBadTable, "the address table of device " + m_doc.DeviceName + " names no protocol"};
        // The table part of the bytes already read; a refused table shows
        // the table reader's message before the load's own.
        if (!ReadAddressTableOfFile(*file, DeviceTablePath(m_doc.DeviceName), m_doc.AddressTable))
            throw ReadAbort{IdsNoDeviceOrBadTable, "the address table of device " + m_doc.DeviceName + " is refused"};
    }

    // The device's address-table file; nothing when it is missing or does
    // not open. A file that is no table file, or too large for any table or
    // for the memory left, ends reading.
    std::optional<std::string> ReadDeviceTableFile()
    {
        FileContents file = ReadBoundedFileWithMessage(DeviceTablePath(m_doc.DeviceName), kAddressTableFile);
        const std::string table = "the address table of device " + m_doc.DeviceName;
        switch (file.status) {
        case FileContents::Status::Read: return std::move(file.bytes);
        case FileContents::Status::NotReadable: return std::nullopt;
        case FileContents::Status::TooLarge: throw ReadAbort{IdsNoDeviceOrBadTable, table + " is too large"};
        case FileContents::Status::NotOfFormat: throw ReadAbort{IdsNoDeviceOrBadTable, table + " is refused"};
        case FileContents::Status::OutOfMemory: throw std::bad_alloc();
        case FileContents::Status::Busy: throw ReadAbort{IdsNoDeviceOrBadTable, table + " is being written"};
        }
        return std::nullopt;
    }

    void LoadPresets()
    {
        if (m_doc.DeviceName.empty())
            return;
        if (auto texts = ReadPresetTextFile(PresetTextPath(m_doc.DeviceName)))
            m_doc.PresetTexts = std::move(*texts);
        if (auto registers = ReadPresetRegisterFile(PresetRegisterPath(m_doc.DeviceName)))
            m_doc.PresetRegisters = std::move(*registers);
    }

    void ReadScreen(int index)
    {
        const std::size_t length = m_in.U16Be();
        if (length >= ScreenRecord::kDescriptionCapacity)
            throw FormatError("screen description of 1000 bytes or more");
        const std::string text = m_in.Bytes(length + 1);
        ScreenRecord record;
        record.Description = text.substr(0, text.find('\0'));
        record.Number = m_in.U16Le();
        // Screens are numbered from 1: a screen 0 is a zeroed record.
        if (record.Number == 0)
            throw FormatError("screen number 0");
        record.UpKeyScreen = m_in.U16Le();
        record.DownKeyScreen = m_in.U16Le();
        const int elementCount = m_in.U8();
        record.Port = m_in.U8();

        m_doc.WorkingElements.clear();
        // The first screen takes the place of File New's screen.
        if (index == 0 && !m_doc.Screens.empty())
            m_doc.Screens.front() = record;
        else
            m_doc.Screens.push_back(record);
        m_doc.CurrentScreenNumber = record.Number;
        for (int k = 0; k < elementCount; ++k)
            ReadElement(index);
    }

    void ReadElement(int screenIndex)
    {
        const int kind = m_in.U8();
        int subKind = 0;
        if (kind == KindText || kind == KindGraph)
            subKind = m_in.U8();
        // A text is static (0) or dynamic (1); a graph is a curve for 1 and a
        // bar for any other value.
        if (kind == KindText && subKind > 1)
            throw FormatError("unknown text kind");
        const ElementRef made = CreateElement(kind, subKind);
        const std::shared_ptr<CScreenElement>& element = made.element;
        if (!element)
            throw FormatError("unknown element kind");
        element->ReadProjectRecord(m_in, m_doc);
        m_doc.AddElementToScreen(made, screenIndex);
        // Seen here, while the element is at hand: a pass over every element
        // of a large project afterwards costs more than the numbering.
        m_unnumberedRead = m_unnumberedRead || element->Number == 0;
    }

    void ReadSections()
    {
        ReadAlarmSection(m_in, m_doc);
        ReadGlobalButtonSection(m_in, m_doc);
        ReadPasswordSection(m_in, m_doc);
        const int copyGroups = ReadSettingsSection(m_in, m_doc);
        if (m_doc.ReadingVersion >= 4)
            ReadCopyRegisterSection(m_in, m_doc, copyGroups);
        if (m_doc.ReadingVersion >= TrailerVersion)
            ReadTrailerSection(m_in, m_doc);
        // The file ends with its last section: bytes past it are not the
        // project's (a zeroed tail that a shorter reading stopped short of).
        const std::size_t tail = m_doc.ReadingVersion >= TrailerVersion ? 0 : kTrailerBytes;
        if (m_in.Remaining() > tail)
            throw FormatError(std::to_string(m_in.Remaining()) + " bytes after the last section");
    }

    // The working list becomes the edited screen's elements.
    void TakeEditedScreen()
    {
        if (m_doc.CurrentScreenNumber == 0)
            throw FormatError("edited screen number 0");
        const ScreenRecord* edited = m_doc.FindScreenByNumber(m_doc.CurrentScreenNumber);
        if (!edited)
            throw ReadAbort{IdsProjectDataError, "the edited screen " + std::to_string(m_doc.CurrentScreenNumber)
                                       + " is not in the file"};
        m_doc.WorkingElements = edited->Elements;
    }

    CVX50TextDoc& m_doc;
    std::string_view m_bytes;
    ByteReader m_in;
    bool& m_displaySetting;
    UserInterface& m_ui = CurrentUi();
    int m_screenCount = 0;
    bool m_unnumberedRead = false; // an element of an old file without its number
    std::optional<std::string> m_embeddedTable;
    std::vector<UnboundAddress> m_unbound; // addresses no group of the table could take
};

// Logs why a file was refused; the user sees the message alone.
void LogRefusal(const std::string& reason)
{
    qWarning("Project file refused: %s", reason.c_str());
}

// The refusal of the file at `path`, naming the copies of its old bytes
// that stand beside it.
std::string RefusalText(const std::string& path, ProjectOpenFailure failure)
{
    return ProjectOpenFailureText(path, failure, CopiesKeptBeside(path));
}

// Reads `bytes` into `doc` as ReadProject does. A file that breaks the
// layout is reported with the open's failure message when its `path` is
// known, else with IdsProjectDataError.
bool ReadProjectBytes(CVX50TextDoc& doc, std::string_view bytes, bool& displaySetting, const std::string* path)
{
    UserInterface& ui = CurrentUi();
    // The read-in project starts with its own history (Complete resets it).
    CVX50TextDoc read = doc.CopyWithoutHistory();
    // A file before the trailer knows of no panel it was read from.
    read.ReadPanelHighFront.reset();
    read.Panel.ReportRegisterLost = 0;
    bool readDisplaySetting = displaySetting;
    // The windows show `doc` until the project read replaces it: the
    // refreshes that reading asks for wait until then, and run once.
    HeldRefreshes refreshes;
    ProjectReader reader(read, bytes, readDisplaySetting);
    try {
        reader.Run();
    } catch (const ReadAbort& abort) {
        LogRefusal(abort.reason);
        ui.ProgressEnd();
        ui.ShowMessage(abort.messageId);
        return false;
    } catch (const FormatError& error) {
        LogRefusal(error.what());
        ui.ProgressEnd();
        if (path)
            ui.ShowMessageText(RefusalText(*path, ProjectOpenFailure::Damaged));
        else
            ui.ShowMessage(IdsProjectDataError);
        return false;
    } catch (const std::bad_alloc&) {
        LogRefusal("the memory to hold it could not be had");
        ui.ProgressEnd();
        ui.ShowMessage(IdsSaveOrOpenFailed);
        return false;
    }
    doc = std::move(read);
    displaySetting = readDisplaySetting;
    reader.Complete(doc);
    refreshes.Release();
    return true;
}

// What the start of the file at `path`, which reading refused, tells of it.
ProjectFileStart RefusedStart(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::optional<std::string> start = ReadFileStart(path, kProjectHeaderBytes);
    if (error || !start)
        return ProjectFileStart::Fits;
    return CheckProjectFileStart(*start, size);
}

// Tells the user why a file was refused from its start.
void ShowRefusedStart(const std::string& path)
{
    switch (RefusedStart(path)) {
    case ProjectFileStart::Newer:
        LogRefusal(path + " is of a newer version");
        CurrentUi().ShowMessage(IdsSoftwareTooOld);
        return;
    case ProjectFileStart::TooLong:
        LogRefusal(path + " is longer than its header allows");
        CurrentUi().ShowMessageText(RefusalText(path, ProjectOpenFailure::LongerThanItsHeaderAllows));
        return;
    case ProjectFileStart::Damaged:
        LogRefusal(path + " has a header that no project has");
        CurrentUi().ShowMessageText(RefusalText(path, ProjectOpenFailure::Damaged));
        return;
    case ProjectFileStart::NotAProjectFile:
        qWarning("Project file %s cannot be read", path.c_str());
        CurrentUi().ShowMessageText(RefusalText(path, ProjectOpenFailure::NotAProjectFile));
        return;
    case ProjectFileStart::Fits:
        // It changed since it was refused.
        qWarning("Project file %s cannot be read", path.c_str());
        CurrentUi().ShowMessageText(RefusalText(path, ProjectOpenFailure::ReadError));
        return;
    }
}

} // namespace

int ProjectVersionOf(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool ReadProject(CVX50TextDoc& doc, std::string_view bytes, bool& displaySetting)
{
    return ReadProjectBytes(doc, bytes, displaySetting, nullptr);
}

bool OpenProjectFile(CVX50TextDoc& doc, const std::string& path, bool& displaySetting, ProjectFileKind* kind)
{
    // The put-back and the read take one turn of the file, kept until the
    // bytes are read.
    std::optional<KeptTurn> turn(std::in_place);
    // A save killed part way may have left the file broken and its old bytes beside it.
    bool leftUnfinished = false;
    if (const FileWriteResult putBack = PutBackKilledWrite(path, &leftUnfinished); !putBack.Succeeded()) {
        CurrentUi().ShowMessageText(FileWriteFailureText(path, putBack));
        return false;
    }
    // What such a save left may still parse (inside picture data), and is
    // no project.
    if (leftUnfinished) {
        LogRefusal(path + " holds what a killed save left of it");
        CurrentUi().ShowMessageText(RefusalText(path, ProjectOpenFailure::LeftUnfinished));
        return false;
    }
    if (kind)
        *kind = ProjectFileKind::Project;
    // A copy of a project's old bytes that a killed save kept opens as that project.
    if (const std::optional<std::string> old = OldBytesKeptIn(path, ProjectFileFormat)) {
        if (kind)
            *kind = ProjectFileKind::OldBytesCopy;
        turn.reset();
        return ReadProjectBytes(doc, *old, displaySetting, &path);
    }
    const FileContents file = ReadBoundedFileWithMessage(path, ProjectFileFormat);
    turn.reset();
    using Status = FileContents::Status;
    if (file.status == Status::TooLarge) {
        qWarning("Project file %s is too large", path.c_str());
        return false;
    }
    if (file.status == Status::NotOfFormat) {
        ShowRefusedStart(path);
        return false;
    }
    if (!file.IsRead()) {
        const ProjectOpenFailure failure = file.status == Status::OutOfMemory ? ProjectOpenFailure::OutOfMemory
            : file.status == Status::Busy                                     ? ProjectOpenFailure::Busy
                                                                              : UnreadableFileFailure(path);
        qWarning("Project file %s cannot be read", path.c_str());
        CurrentUi().ShowMessageText(RefusalText(path, failure));
        return false;
    }
    return ReadProjectBytes(doc, file.bytes, displaySetting, &path);
}
