#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "devices/ElementGroup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CVX50TextDoc;

// The project file ("*.opf"): the version field, the display flags byte, the
// body head, the device with its embedded address table (user-defined
// devices), the screens with their elements, and the project-wide sections.
// Numbers are little-endian unless a field says otherwise.

// The version this program writes; files up to it are read.
constexpr int ProjectFileVersion = 11;
// From this version on the device is followed by the CANEDIT byte and, after
// a 1, the embedded address table.
constexpr int ProjectEmbeddedTableVersion = 10;

// The decimal value of a version text: its leading digits after optional
// blanks and sign; 0 when there are none. A value past the range of int is
// held at its end, so that it still reads as newer (or older) than any
// version this program knows.
int ProjectVersionOf(const std::string& text);

// Writes the version field: its length (2) and "11".
void WriteProjectHeader(ByteWriter& out);

// The display flags byte: bit 0 the canvas's display setting; bit 1 set when
// the elements store plain address numbers (a project that goes to the panel
// without the protocol library), so that opening the file reads them as such
// whatever the project open before; bit 7 set when the table's last 32-bit
// group numbers its words with interval 2. Readers that know no bit 1 ignore
// it; an open gives the interval of bit 7 only to the 32-bit groups it makes.
constexpr std::uint8_t DisplaySettingFlag = 0x01;
constexpr std::uint8_t PlainAddressesFlag = 0x02;
constexpr std::uint8_t Interval2Flag = 0x80;
std::uint8_t DisplayFlagsByte(bool displaySetting, const AddressTable& table, bool useProtocolLibrary = true);

// Writes everything after the flags byte, after a tidy commit of the working
// list. Refuses (message, false, nothing written) a project that the file
// cannot hold: a screen with more than 255 elements. Steps the progress.
// A user-defined device's table is embedded as the device's file holds it
// when that file holds the table in memory, else as the table writer makes
// the table in memory: the file always carries the table that its
// elements' addresses are written against.
bool WriteProjectBody(ByteWriter& out, CVX50TextDoc& doc);

// The whole project file: the version field, the flags byte and the body;
// nothing when WriteProjectBody refuses the project.
std::optional<std::string> ProjectFileBytes(CVX50TextDoc& doc, bool displaySetting);

// Saves the whole project to `path` through a temporary file that replaces
// the old file only when every byte was written. Shows IdsProjectSaved when
// the project was saved; when the file could not be written,
// IdsSaveOrOpenFailed with the path and the reason (FileWriteFailureText),
// and the old file is left as it was.
bool SaveProjectFile(CVX50TextDoc& doc, const std::string& path, bool displaySetting);

// Reads a whole project file into a copy of `doc` (which holds the fresh
// project of File New) and makes `doc` that copy only once the file was read
// to its end; the embedded table of a user-defined device, or the table
// that reading extended with names for addresses it lacked, is then written
// to the device's file when the file does not hold those bytes already (a
// write that fails is logged, without a message, and the project opens with
// the table it read). Returns false after one of its messages:
// IdsSoftwareTooOld (a newer version), IdsNoDeviceOrBadTable (the device's
// address-table file has no protocol or a damaged table) or
// IdsProjectDataError (the file breaks the layout: it ends early or goes on
// past its last section, or holds a record no project has, such as a screen
// numbered 0 or a zeroed trailer, which is what a zeroed tail reads as, the
// trailer being checked first; or it names an edited screen that it does
// not hold) or
// IdsSaveOrOpenFailed (the memory to read it could not be had); the reason
// is logged (qWarning), and `doc`, the device's file and `displaySetting`
// stay as they were. A cleared display setting in the flags byte clears
// `displaySetting`. A table with an element without a name (which earlier
// builds saved) is taken whole; once the project is open the user is told
// where that element is (UnnamedElementMessage).
bool ReadProject(CVX50TextDoc& doc, std::string_view bytes, bool& displaySetting);

// What OpenProjectFile read.
enum class ProjectFileKind {
    Project,      // the project file at the path
    OldBytesCopy, // the old project that a copy of a project file's old bytes
                  // holds: it has no file of its own, and is saved where the
                  // user chooses, never over the copy
};

// ReadProject on the file at `path`, once the old bytes that a save killed
// part way kept beside it are put back (PutBackKilledWrite); where such a
// copy cannot go back, the file is not read: IdsSaveOrOpenFailed with the
// path, the copy and the reason (FileWriteFailureText). A file that cannot
// be read, that does not start as a project file, that is longer than its
// header allows (ProjectFileBounds.h) or that the memory left cannot hold is
// refused with IdsSaveOrOpenFailed, the path and the reason
// (ProjectOpenFailure.h; logged too), without being read beyond its start
// where that tells; so is one that breaks the layout, in place of
// IdsProjectDataError. Each such refusal also names the copies of the
// file's old bytes that killed saves left beside it, that could go back and
// did not (CopiesKeptBeside). Such a copy, opened, reads as the old project
// it holds (OldBytesKeptIn; `kind` tells). A file of a newer version is
// refused from its start with IdsSoftwareTooOld; one larger than any
// project file can be with the path and IdsFileTooLarge.
bool OpenProjectFile(CVX50TextDoc& doc, const std::string& path, bool& displaySetting,
                     ProjectFileKind* kind = nullptr);
