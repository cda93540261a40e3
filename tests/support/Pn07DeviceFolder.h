#pragma once

// For tests that open projects of the built-in device PN07 (whose table no
// project embeds) on device files they write, as on one PC or another: a
// program folder of the test's own with its Device folder, the Modbus
// protocol library loaded before it, and the recording user interface.
// Header-only.

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "support/RecordingUserInterface.h"
#include "support/TestFiles.h"
#include "transfer/image/ImageFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Pn07DeviceFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library loads from the build's program folder, before the
        // test makes its own folder the program folder.
        image_test::Modbus();
        ASSERT_TRUE(m_folder.isValid());
        SetProgramFolder(m_folder.path().toStdString());
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(DeviceFolder())));
    }

    // Writes PN07's device file, holding `table`.
    static void InstallDeviceFile(const AddressTable& table)
    {
        ASSERT_TRUE(WriteAddressTableFile(DeviceTablePath("PN07"), {"ModBus Slave.dll", 0, 30, 0}, "PN07", table));
    }
    // The bytes of PN07's device file; empty where it has none.
    static std::string DeviceFile() { return ReadTestFile(DeviceTablePath("PN07")).value_or(""); }

    RecordingUserInterface ui;
    QTemporaryDir m_folder;
};

// A project of PN07 on `table` whose one screen holds `elements`, one below
// the other, numbered as the editor numbers them.
inline std::unique_ptr<CVX50TextDoc> Pn07ProjectOf(const AddressTable& table,
    const std::vector<std::shared_ptr<CScreenElement>>& elements)
{
    auto doc = std::make_unique<CVX50TextDoc>();
    doc->AddressTable = table;
    doc->DeviceName = "PN07";
    doc->ProtocolLibraryName = "ModBus Slave.dll";
    doc->TableEditable = 0;
    doc->CommBufferLength = 30;
    int y = 0;
    for (const std::shared_ptr<CScreenElement>& e : elements) {
        e->SetPosition(0, y % 64);
        y += 16;
        e->Number = static_cast<std::uint16_t>(doc->Screens[0].Elements.size() + 1);
        doc->Screens[0].Elements.push_back({e->Kind(), e});
    }
    doc->WorkingElements = doc->Screens[0].Elements;
    return doc;
}
