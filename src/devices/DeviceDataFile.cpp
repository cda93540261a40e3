/*
 * Writes the per-device binary files, creating their folder first, and skips the write when the
 * file already holds the same bytes.
 */
#include "devices/DeviceDataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

bool WriteDeviceDataFile(const std::string& path, std::string_view data)
{
    const QFileInfo info(QString::fromStdString(path));
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return WriteFileAtomically(path, data);
}

bool WriteDeviceDataFileIfChanged(const std::string& path, std::string_view data)
{
    // One byte more than `data` shows a longer file.
    const std::optional<std::string> held = ReadFileStart(path, data.size() + 1);
    return (held && *held == data) || WriteDeviceDataFile(path, data);
}
