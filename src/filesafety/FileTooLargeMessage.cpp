/*
 * Reads a file within its format's bound and, when the read refused it as too large, warns the
 * user with its path followed by the IdsFileTooLarge text.
 */
#include "filesafety/FileTooLargeMessage.h"

#include "StringIds.h"
#include "base/GbkText.h"
#include "base/StringTable.h"
#include "base/UserInterface.h"

namespace {

void ShowFileTooLarge(const std::string& path)
{
    CurrentUi().ShowMessageText(GbkFromUtf8(path) + StringGbk(IdsFileTooLarge), MbOk | MbIconWarning);
}

} // namespace

FileContents ReadBoundedFileWithMessage(const std::string& path, const FileFormat& format)
{
    FileContents file = ReadBoundedFile(path, format);
    // Other failures reach the caller without a message.
    if (file.status == FileContents::Status::TooLarge)
        ShowFileTooLarge(path);
    return file;
}
