#include "base/debug_settings.h"

#include "platform/executable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace {

/// Every key of a settings file's general section with its value as text.
QHash<QString, QString> readAllSettings(const QString &iniPath) {
    QHash<QString, QString> values;
    if (!QFileInfo::exists(iniPath))
        return values;
    const QSettings settings(iniPath, QSettings::IniFormat);
    for (const QString &key : settings.childKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

} // namespace

QString debugIniPath() {
    return QDir(platform::executableDirectory()).filePath(QStringLiteral("debug.ini"));
}

QString readSetting(const QString &iniPath, const QString &key) {
    if (!QFileInfo::exists(iniPath))
        return QString();
    const QSettings settings(iniPath, QSettings::IniFormat);
    return settings.value(key).toString();
}

QString debugSetting(const QString &key) {
    // A developer edits the file between runs, never during one.
    static const QHash<QString, QString> values = readAllSettings(debugIniPath());
    return values.value(key);
}
