#include "net/download_bases.h"

#include "platform/executable.h"
#include "platform/special_folders.h"
#include "wrenkit_config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString debugIniPath() {
    return QDir(platform::executableDirectory()).filePath(QStringLiteral("debug.ini"));
}

QString readSetting(const QString &iniPath, const QString &key) {
    if (!QFileInfo::exists(iniPath))
        return QString();
    QSettings settings(iniPath, QSettings::IniFormat);
    return settings.value(key).toString();
}

QStringList composeDownloadBases(const QString &iniPath) {
    QStringList bases;
    const QString developerBase = readSetting(iniPath, QStringLiteral("downloadPath"));
    if (!developerBase.isEmpty())
        bases << developerBase;
    bases << QStringLiteral(WRENKIT_DOWNLOAD_BASE_1) << QStringLiteral(WRENKIT_DOWNLOAD_BASE_2)
          << QStringLiteral(WRENKIT_DOWNLOAD_BASE_3);
    return bases;
}

const QStringList &downloadBases() {
    static const QStringList bases = composeDownloadBases(debugIniPath());
    return bases;
}

QString debugSetting(const QString &key) {
    return readSetting(debugIniPath(), key);
}

QString userDataDirectory() {
    const QString base = platform::appDataLocation();
    // Without a data home there is no per-user place; an empty answer keeps
    // callers from writing below the file-system root instead.
    return base.isEmpty() ? QString() : base + QStringLiteral("/Fenlake/wrenkit");
}
