#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the program's QSettings at a temporary folder for the lifetime of
// the object, so that tests never read or write the user's own settings.
// The folder becomes the user's configuration folder ($XDG_CONFIG_HOME) as
// well, where the program looks for its profile before it reads it.
class IsolatedSettings {
public:
    explicit IsolatedSettings(const QString& applicationName)
        : m_configHome(qgetenv("XDG_CONFIG_HOME")), m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder.path()));
        QCoreApplication::setOrganizationName(QStringLiteral("vx50-test"));
        QCoreApplication::setApplicationName(applicationName);
    }
    ~IsolatedSettings()
    {
        if (m_hadConfigHome)
            qputenv("XDG_CONFIG_HOME", m_configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    IsolatedSettings(const IsolatedSettings&) = delete;
    IsolatedSettings& operator=(const IsolatedSettings&) = delete;

    bool IsValid() const { return m_folder.isValid(); }
    QString Folder() const { return m_folder.path(); }

private:
    QByteArray m_configHome;
    bool m_hadConfigHome;
    QTemporaryDir m_folder;
};
