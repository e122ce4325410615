#pragma once

// A sandboxed home for tests of the product's registration with the desktop:
// the settings library is pointed at the sandbox too, since it fixes its folders
// once per process while the sandbox moves XDG_CONFIG_HOME per test.
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QString>

#include <ostream>

/// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace registrationtest {

class RegistrationSandbox {
  public:
    RegistrationSandbox()
        : previousUser_(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))),
          previousSystem_(
              QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(QLatin1Char(':')).front()) {
        pointSettingsAt(home_.configHome(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")));
    }
    ~RegistrationSandbox() { pointSettingsAt(previousUser_, previousSystem_); }
    RegistrationSandbox(const RegistrationSandbox &) = delete;
    RegistrationSandbox &operator=(const RegistrationSandbox &) = delete;

    const testsupport::SandboxHome &home() const { return home_; }

    /// The per-user settings file of organisation/application on this system.
    QString settingsFile(const QString &organization, const QString &application) const {
        return home_.configHome() + QLatin1Char('/') + organization + QLatin1Char('/') + application +
               QLatin1String(".conf");
    }
    QString uninstallFile() const {
        return settingsFile(QStringLiteral("Microsoft"), QStringLiteral("Windows"));
    }
    QString classesFile() const { return settingsFile(QStringLiteral("Classes"), QStringLiteral("wrenkit")); }
    QString desktop() const { return home_.home() + QLatin1String("/Desktop"); }
    QString applications() const { return home_.dataHome() + QLatin1String("/applications"); }
    QString urlHandler() const { return applications() + QLatin1String("/wrenkit-url-handler.desktop"); }
    QString mimeappsList() const { return home_.configHome() + QLatin1String("/mimeapps.list"); }

    /// Writes values of the uninstall entry straight into its file, as an
    /// earlier install would have left them.
    void writeEntry(const QMap<QString, QString> &values) const {
        QSettings file(uninstallFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("CurrentVersion/Uninstall/wrenkit"));
        for (auto it = values.begin(); it != values.end(); ++it)
            file.setValue(it.key(), it.value());
        file.endGroup();
        file.sync();
    }

  private:
    static void pointSettingsAt(const QString &user, const QString &system) {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, user);
            QSettings::setPath(format, QSettings::SystemScope, system);
        }
    }

    QString previousUser_;
    QString previousSystem_;
    testsupport::SandboxHome home_;
};

/// Creates an executable file at `path` standing in for the tool.
inline bool placeTool(const QString &path) {
    if (!testsupport::writeFile(path, "#!/bin/sh\nexit 0\n"))
        return false;
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

/// Value of `key` in the "[Desktop Entry]" group of the desktop entry `path`
/// (raw, escapes kept); a null text when absent.
inline QString desktopEntryValue(const QString &path, const QString &key) {
    const QString text = QString::fromUtf8(testsupport::readFile(path));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

} // namespace registrationtest
