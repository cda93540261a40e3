#pragma once

// For tests that save and open projects of a user-defined device: a program
// folder of its own with the device MYDEV (protocol "ModBus Slave.dll", an
// empty table) and the recording user interface. Header-only.

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "filesafety/FileIo.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"
#include "support/RecordingUserInterface.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class DeviceProjectFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        SetProgramFolder(m_folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
        ASSERT_TRUE(WriteAddressTableFile(DeviceTablePath("MYDEV"), {"ModBus Slave.dll", 0, 30, 0}, "MYDEV", {}));
    }

    std::string PathOf(const std::string& name) const { return m_folder.path().toStdString() + "/" + name; }

    // The bytes of a project of the device whose first screen has the
    // description `description`.
    std::string ProjectBytes(const std::string& description)
    {
        CVX50TextDoc doc;
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        doc.Screens[0].Description = description;
        const std::string path = PathOf("made.opf");
        EXPECT_TRUE(SaveProjectFile(doc, path, true));
        ui.messages.clear();
        return ReadTestFile(path).value_or("");
    }

    RecordingUserInterface ui;
    QTemporaryDir m_folder;
};
