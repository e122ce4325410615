#include "platform/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString appDataLocation() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        return QString();
    // Callers build their own folders below this one and expect it to exist,
    // as the roaming folder always does for a signed-in user elsewhere.
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

QString desktopLocation() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString applicationsLocation() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

QString tempLocation() {
    return QDir::cleanPath(QDir::tempPath());
}

} // namespace platform
