#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The settings profile that the plain QSettings() of the whole program reads
// and writes: "<organisation>/<application>.conf" in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), read together with
// the organisation's "<organisation>.conf" there. QSettings opens these files
// as soon as it is made, and the open of a FIFO waits for a writer for ever.
// So while this object lives, when anything but a regular file stands at
// either path, the settings are kept in a private folder instead: they start
// from the defaults, and what stands at the path is neither read nor
// written; once the object goes, QSettings uses the user's folder again.
// Made before the first QSettings.
class SettingsProfile {
public:
    SettingsProfile(const QString& organisation, const QString& application);
    ~SettingsProfile();
    SettingsProfile(const SettingsProfile&) = delete;
    SettingsProfile& operator=(const SettingsProfile&) = delete;

private:
    QString m_folder; // the user's configuration folder
    std::unique_ptr<QTemporaryDir> m_standIn;
};
