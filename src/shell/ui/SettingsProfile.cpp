#include "shell/ui/SettingsProfile.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Whether something other than a regular file stands at `path`, or where
// its symbolic links lead.
bool HoldsNoRegularFile(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

SettingsProfile::SettingsProfile(const QString& organisation, const QString& application)
    // Where QSettings puts the user's profiles on this platform.
    : m_folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
    const QString profile = m_folder + "/" + organisation + "/" + application + ".conf";
    const QString shared = m_folder + "/" + organisation + ".conf";
    const QString odd = HoldsNoRegularFile(profile) ? profile : HoldsNoRegularFile(shared) ? shared : QString();
    if (odd.isEmpty())
        return;
    qWarning("The settings file %s is no regular file: the settings start from the defaults and are not kept.",
             qUtf8Printable(odd));
    m_standIn = std::make_unique<QTemporaryDir>();
    // Without a private folder, the settings go below the odd file, where
    // nothing is found and nothing can be made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_standIn->isValid() ? m_standIn->path() : odd);
}

SettingsProfile::~SettingsProfile()
{
    if (m_standIn)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder);
}
