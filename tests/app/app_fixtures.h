#pragma once

// Helpers shared by the start-up tests: the argv-recording child, the instance
// probe and the uninstall entry a child tool reads from the sandboxed settings.

#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>

#include <ostream>

/// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace apptest {

inline QString echoFixturePath() {
    return QStringLiteral(ECHO_ARGV_PATH);
}
inline QString probeFixturePath() {
    return QStringLiteral(APP_PROBE_PATH);
}
inline QString embeddedPackageResource() {
    return QStringLiteral(EMBEDDED_PACKAGE_RCC);
}

/// Copies the file `from` into `directory` as `fileName`, executable.
inline QString copyExecutable(const QString &from, const QString &directory, const QString &fileName) {
    QDir().mkpath(directory);
    const QString target = QDir(directory).absoluteFilePath(fileName);
    QFile::remove(target);
    if (!QFile::copy(from, target))
        return {};
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return target;
}

/// Every start the echo child recorded in `recordFile`, oldest first; each as
/// its argument vector, program path first.
inline QList<QStringList> echoRecords(const QString &recordFile) {
    QList<QStringList> records;
    const QByteArray content = testsupport::readFile(recordFile);
    for (const QByteArray &line : content.split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList argv;
        for (const QByteArray &item : line.split(' '))
            argv << QString::fromUtf8(QByteArray::fromPercentEncoding(item));
        records << argv;
    }
    return records;
}

/// Environment that makes echo children record into `recordFile`.
inline QProcessEnvironment echoEnvironment(const QString &recordFile) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("ECHO_ARGV_FILE"), recordFile);
    return env;
}

/// Writes the uninstall entry's `valueName` into the settings file a child tool
/// reads: the user's (XDG config home) or, with `systemScope`, the machine-wide
/// fallback (first XDG config dir).
inline void writeUninstallValue(const QString &valueName, const QString &value, bool systemScope = false) {
    const QByteArray variable = systemScope ? "XDG_CONFIG_DIRS" : "XDG_CONFIG_HOME";
    const QString base =
        QString::fromLocal8Bit(qgetenv(variable.constData())).split(QLatin1Char(':')).front();
    QSettings settings(base + QStringLiteral("/Microsoft/Windows.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("CurrentVersion/Uninstall/wrenkit/") + valueName, value);
    settings.sync();
}

} // namespace apptest
