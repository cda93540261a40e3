// Feeds arbitrary bytes to the project-file reader: every input must end in
// a loaded project or a refusal, never in a crash or a sanitizer report. A
// project that was read is written as a file that reads back whole, as
// every file the editor writes must: the same screens with the same
// elements, and as many records in each project-wide section.
#include "BuildProgramFolder.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The screens' numbers and their elements' kinds, the edited screen and the
// sections' record counts. Names are not compared: an address that the
// table cannot name is repaired anew on each reading.
std::vector<std::size_t> Outline(const CVX50TextDoc& doc)
{
    std::vector<std::size_t> outline{doc.Screens.size(), static_cast<std::size_t>(doc.CurrentScreenNumber),
                                     doc.AlarmSegments.size(), doc.GlobalButtons.size(), doc.PasswordTable.size(),
                                     doc.CopyRegGroups.size()};
    for (const ScreenRecord& screen : doc.Screens) {
        outline.push_back(static_cast<std::size_t>(screen.Number));
        outline.push_back(screen.Elements.size());
        for (const ElementRef& ref : screen.Elements)
            outline.push_back(static_cast<std::size_t>(ref.element->Kind()));
    }
    return outline;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Device tables that inputs embed are written below a folder of their own.
    static QTemporaryDir folder;
    UseProgramFolderIn(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVX50TextDoc doc;
    bool displaySetting = true;
    if (!ReadProject(doc, std::string_view(reinterpret_cast<const char*>(data), size), displaySetting))
        return 0;
    // A project that was read always fits the file.
    const std::optional<std::string> written = ProjectFileBytes(doc, displaySetting);
    if (!written)
        __builtin_trap();
    CVX50TextDoc again;
    bool againDisplaySetting = true;
    if (!ReadProject(again, *written, againDisplaySetting) || Outline(again) != Outline(doc))
        __builtin_trap();
    return 0;
}
