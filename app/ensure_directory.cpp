#include "app/ensure_directory.h"

#include "platform/file_access.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool exists(const QString &path) {
    return QFileInfo::exists(path);
}

QString parentOf(const QString &path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

bool ensureDirectory(const QString &path) {
    if (path.isEmpty())
        return false;
    const QString target = QDir::cleanPath(path);
    if (QFileInfo(target).isDir())
        return true;

    // Find the highest missing level: the one whose parent exists.
    QString highest = target;
    while (!highest.isEmpty() && !exists(parentOf(highest))) {
        const int slash = highest.lastIndexOf(QLatin1Char('/'));
        highest = slash <= 0 ? QString() : highest.left(slash);
    }
    if (highest.isEmpty())
        return false;
    const QString parent = parentOf(highest);
    if (!QDir(parent).mkdir(QFileInfo(highest).fileName()))
        return false;

    // The entry goes on the highest new level before anything is created below
    // it, so every lower level inherits it.
    const bool granted = platform::grantUsersFullAccess(highest);
    if (granted && QDir().mkpath(target))
        return true;
    QDir(parent).rmdir(QFileInfo(highest).fileName());
    return false;
}
