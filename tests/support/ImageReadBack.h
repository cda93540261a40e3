#pragma once

// For the tests that read a panel image back without the line: a program
// folder of their own whose Device folder holds the device's file with the
// table a read finds on this PC, and whose Protocol folder is the build's;
// the image rebuilt into a document as the read command rebuilds it.
// Header-only.

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "model/ProjectReset.h"
#include "support/PanelImageOf.h"
#include "support/RecordingUserInterface.h"
#include "transfer/PanelFrames.h"
#include "transfer/image/ImageRebuild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

class ReadingProgramFolder {
public:
    // Device `device`, on the Modbus library, with `table`.
    ReadingProgramFolder(const std::string& device, const AddressTable& table)
        : m_before(ProgramFolder())
        , m_path(::testing::TempDir() + "reading-program-" + std::to_string(::getpid()) + "/")
    {
        const std::string protocols = ProtocolFolder();
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path + "Device");
        std::filesystem::create_symlink(protocols, m_path + "Protocol");
        SetProgramFolder(m_path);
        DeviceKeys keys;
        keys.dllName = "ModBus Slave.dll";
        EXPECT_TRUE(WriteFileAtomically(DeviceTablePath(device), FormatAddressTable(keys, device, table)));
    }
    ~ReadingProgramFolder()
    {
        SetProgramFolder(m_before);
        std::filesystem::remove_all(m_path);
    }
    ReadingProgramFolder(const ReadingProgramFolder&) = delete;
    ReadingProgramFolder& operator=(const ReadingProgramFolder&) = delete;

    // `doc` reset as File New leaves it and rebuilt from `image` (the header
    // padded to the blocks a read takes); false when there is no image or
    // the rebuild did not complete.
    bool ReadBack(std::optional<PanelImageAreas> image, CVX50TextDoc& doc) const
    {
        if (!image)
            return false;
        image->header.resize(8 * kBlockSize, 0xFF);
        ResetProjectForNew(doc);
        RecordingUserInterface ui;
        ProtocolFunctionTable protocol;
        const ImageHeaderFacts facts = ApplyHeaderSettings(doc, image->header);
        return RebuildFromImage(doc, protocol, facts, image->header, image->main, ui, [] {}).Completed();
    }

private:
    std::string m_before;
    std::string m_path;
};
