#include "app/ensure_directory.h"

#include "platform/file_access.h"
#include "platform/path_syntax.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder that holds `path` ("/"-separated, clean), never climbing above
// the root of `rootLength` characters; empty for the root itself.
QString parentOf(const QString &path, int rootLength) {
    if (path.size() <= rootLength)
        return QString();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < rootLength ? path.left(rootLength) : path.left(slash);
}

} // namespace

bool ensureDirectory(const QString &path) {
    if (path.isEmpty())
        return false;
    const QString target = QDir::cleanPath(path);
    if (QFileInfo(target).isDir())
        return true;
    const int rootLength = platform::pathRootLength(target);
    if (rootLength == 0)
        return false;

    // Find the highest missing level: the one whose parent exists.
    QString highest = target;
    QString parent = parentOf(highest, rootLength);
    while (!parent.isEmpty() && !QFileInfo::exists(parent)) {
        highest = parent;
        parent = parentOf(highest, rootLength);
    }
    if (parent.isEmpty())
        return false;
    const QString name = highest.mid(parent.endsWith(QLatin1Char('/')) ? parent.size() : parent.size() + 1);
    if (!QDir(parent).mkdir(name))
        return false;

    // The entry goes on the highest new level before anything is created below
    // it, so every lower level inherits it.
    const bool granted = platform::grantUsersFullAccess(highest);
    if (granted && QDir().mkpath(target))
        return true;
    QDir(parent).rmdir(name);
    return false;
}
