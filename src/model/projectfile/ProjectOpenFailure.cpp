#include "model/projectfile/ProjectOpenFailure.h"

#include "StringIds.h"
#include "base/StringTable.h"
#include "base/GbkText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Before the path of a copy of old bytes that a killed save left and that
// does not go back (UTF-8).
constexpr char kKeptCopyLead[] = "一次中断的保存留下的旧内容副本无法放回: ";

// A file that another program has held locked for its write all the while
// (UTF-8).
constexpr char kBusyText[] = "另一个程序正在写入这个文件, 请稍后再试。";

// After the path of a kept copy that cannot be opened now, why (UTF-8).
const char* KeptCopyStateText(KeptCopy::State state)
{
    switch (state) {
    case KeptCopy::State::Readable: return "";
    case KeptCopy::State::Unreadable: return " (没有读取它的权限)";
    case KeptCopy::State::Busy: return " (另一次保存正在使用它)";
    case KeptCopy::State::ReadFailed: return " (读取它时出错)";
    }
    return "";
}

// After the path of a kept copy, when its save wrote it, in local time, so
// that copies of several killed saves can be told apart (UTF-8).
std::string KeptCopyTimeText(std::int64_t savedAt)
{
    const std::time_t time = static_cast<std::time_t>(savedAt);
    std::tm local {};
    char text[32] = "";
    if (localtime_r(&time, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(" (保存于 ") + text + ")";
}

// The reason's line (UTF-8).
const char* ReasonText(ProjectOpenFailure failure)
{
    switch (failure) {
    case ProjectOpenFailure::Missing: return "文件不存在。";
    case ProjectOpenFailure::NoPermission: return "没有读取这个文件的权限。";
    case ProjectOpenFailure::NotAFile: return "这是文件夹或设备, 不是工程文件。";
    case ProjectOpenFailure::ReadError: return "读取文件时出错。";
    case ProjectOpenFailure::NotAProjectFile: return "不是工程文件。";
    case ProjectOpenFailure::OutOfMemory: return "内存不足, 无法读入这个文件。";
    case ProjectOpenFailure::Busy: return kBusyText;
    case ProjectOpenFailure::LongerThanItsHeaderAllows: return "文件已损坏: 它比文件头所允许的长。";
    case ProjectOpenFailure::Damaged: return "文件已损坏: 数据不合工程文件的格式。";
    case ProjectOpenFailure::LeftUnfinished: return "文件已损坏: 一次中断的保存只写了它的一部分。";
    }
    return "";
}

// IdsSaveOrOpenFailed, then the path and the UTF-8 `lines` after it (GBK).
std::string FailureText(const std::string& path, const std::string& lines)
{
    return StringGbk(IdsSaveOrOpenFailed) + '\n' + GbkFromUtf8(path) + '\n' + GbkFromUtf8(lines);
}

// The reason's line for a write's error number (UTF-8).
const char* WriteReasonText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "没有权限。";
    case ENOSPC:
    case EDQUOT: return "磁盘空间不足。";
    case EFBIG: return "文件超过了允许的大小。";
    case EROFS: return "磁盘是只读的。";
    case ENOENT:
    case ENOTDIR: return "文件或文件夹不存在。";
    case EISDIR:
    case ENXIO: return "这是文件夹或设备, 不是普通文件。";
    case ELOOP: return "符号链接不能跟随。";
    case EWOULDBLOCK: return kBusyText;
    default: return "写入文件时出错。";
    }
}

// The line that names what the failure concerns (UTF-8); empty when that is
// the path itself.
std::string ConcernLine(const std::string& path, const FileWriteResult& failure)
{
    using Concern = FileWriteResult::Concern;
    switch (failure.concern) {
    case Concern::Target: return failure.file == path ? "" : "链接指向的文件: " + failure.file;
    case Concern::Folder: return "文件夹: " + failure.file;
    case Concern::OldBytesCopy: return kKeptCopyLead + failure.file;
    }
    return "";
}

// The system's reason after ours, in brackets (UTF-8). A wait for another
// program's lock that was given up says so in Chinese: the system's words
// for it ("Resource temporarily unavailable") tell the user nothing.
std::string SystemReasonText(int error)
{
    if (error == EWOULDBLOCK)
        return "(等待超时: 另一个程序一直锁着这个文件)";
    return "(" + std::system_category().message(error) + ")";
}

} // namespace

ProjectOpenFailure UnreadableFileFailure(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == EACCES ? ProjectOpenFailure::NoPermission : ProjectOpenFailure::Missing;
    if (!S_ISREG(info.st_mode))
        return ProjectOpenFailure::NotAFile;
    // open() rather than access(): the effective user decides, as it did
    // for the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? ProjectOpenFailure::NoPermission : ProjectOpenFailure::ReadError;
    ::close(fd);
    return ProjectOpenFailure::ReadError;
}

bool StartsAsProjectFile(std::string_view bytes)
{
    if (bytes.empty())
        return false;
    const std::size_t length = static_cast<unsigned char>(bytes[0]);
    if (length < 1 || length > 9 || bytes.size() < 1 + length)
        return false;
    const std::string_view version = bytes.substr(1, length);
    return std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ProjectOpenFailureText(const std::string& path, ProjectOpenFailure failure,
                                   const std::vector<KeptCopy>& keptCopies)
{
    std::string lines = ReasonText(failure);
    for (const KeptCopy& copy : keptCopies)
        lines += '\n' + (kKeptCopyLead + copy.path) + KeptCopyTimeText(copy.savedAt) + KeptCopyStateText(copy.state);
    if (std::any_of(keptCopies.begin(), keptCopies.end(),
                    [](const KeptCopy& copy) { return copy.state == KeptCopy::State::Readable; }))
        lines += "\n打开副本即可取回旧的工程。";
    return FailureText(path, lines);
}

std::string FileWriteFailureText(const std::string& path, const FileWriteResult& failure)
{
    const std::string concern = ConcernLine(path, failure);
    const std::string reason = std::string(WriteReasonText(failure.error)) + " " + SystemReasonText(failure.error);
    return FailureText(path, concern.empty() ? reason : concern + '\n' + reason);
}
