#pragma once

// A temporary folder that is the program folder, with a device's address
// table and an empty project of that device saved in it: what benchmarks
// of saves and opens start from. Header-only.

#include "base/ProgramPaths.h"
#include "devices/AddressTableFile.h"
#include "model/CVX50TextDoc.h"
#include "model/projectfile/ProjectFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>

struct SavedProjectFolder {
    QTemporaryDir folder;
    CVX50TextDoc doc;
    std::string path = folder.path().toStdString() + "/p.opf";
    bool made = false; // the table and the project were saved

    SavedProjectFolder()
    {
        SetProgramFolder(folder.path().toStdString());
        QDir().mkpath(QString::fromStdString(DeviceFolder()));
        doc.DeviceName = "MYDEV";
        doc.ProtocolLibraryName = "ModBus Slave.dll";
        made = WriteAddressTableFile(DeviceTablePath("MYDEV"), {"ModBus Slave.dll", 0, 30, 0}, "MYDEV", {})
            && SaveProjectFile(doc, path, true);
    }
};
