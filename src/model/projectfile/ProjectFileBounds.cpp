/*
 * Judges a project file from its first bytes and its size, before it is read whole, against the
 * largest project its header allows.
 */
#include "model/projectfile/ProjectFileBounds.h"

#include "base/ByteReader.h"
#include "base/FormatError.h"
#include "base/ShortText.h"
#include "model/projectfile/ProjectFile.h"
#include "model/projectfile/ProjectOpenFailure.h"

ProjectFileStart CheckProjectFileStart(std::string_view start, std::uint64_t size)
{
    if (!StartsAsProjectFile(start))
        return ProjectFileStart::NotAProjectFile;
    ByteReader in(start);
    try {
        const int version = ProjectVersionOf(ReadShortText(in));
        if (version > ProjectFileVersion)
            return ProjectFileStart::Newer;
        in.U8(); // display flags
        const int screens = in.U16Le();
        in.U8(); // buffer length
        in.Skip(in.U8()); // device name
        std::uint64_t tableBytes = 0;
        // Only files from the embedded-table version on whose CANEDIT byte is 1 carry a table
        // length, stored big-endian.
        if (version >= ProjectEmbeddedTableVersion && in.U8() == 1)
            tableBytes = in.U32Be();
        if (static_cast<std::size_t>(screens) > kScreenLimit || tableBytes > kMaxTableFileBytes)
            return ProjectFileStart::Damaged;
        if (size > LargestProjectBytes(in.Position(), tableBytes, static_cast<std::uint64_t>(screens)))
            return ProjectFileStart::TooLong;
    } catch (const FormatError&) {
        // The file ends inside its header: reading it whole costs little.
    }
    // A start that parses and stays within bounds, or one that ends early, gives Fits.
    return ProjectFileStart::Fits;
}
