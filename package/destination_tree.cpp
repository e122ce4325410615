#include "package/destination_tree.h"

#include <QFileInfo>

DestinationTree::DestinationTree(const QDir &root) : canonicalRoot_(root.canonicalPath()) {}

bool DestinationTree::insideRoot(const QString &path) const {
    return path == canonicalRoot_ || path.startsWith(canonicalRoot_ + QLatin1Char('/')) ||
           (canonicalRoot_ == QLatin1String("/") && path.startsWith(canonicalRoot_));
}

bool DestinationTree::makeDirectory(const QStringList &components, QString *error) {
    if (!isValid()) {
        *error = QStringLiteral("the destination folder does not exist");
        return false;
    }
    QString path = canonicalRoot_;
    for (const QString &name : components) {
        path += QLatin1Char('/') + name;
        const QFileInfo info(path);
        // Checked before existence: a dangling link "does not exist" yet would
        // still redirect the folder created through it.
        if (info.isSymLink()) {
            *error = QStringLiteral("\"%1\" is a symbolic link").arg(path);
            return false;
        }
        if (info.exists()) {
            if (!info.isDir()) {
                *error = QStringLiteral("\"%1\" exists and is not a folder").arg(path);
                return false;
            }
            continue;
        }
        if (!QDir().mkdir(path) && !QFileInfo(path).isDir()) {
            *error = QStringLiteral("cannot create the folder \"%1\"").arg(path);
            return false;
        }
    }
    // A last check on the resolved path guards against anything the walk above
    // could not see (a root component replaced while we worked).
    if (!insideRoot(QFileInfo(path).canonicalFilePath())) {
        *error = QStringLiteral("\"%1\" leads outside the destination").arg(path);
        return false;
    }
    return true;
}

QString DestinationTree::prepareFile(const QStringList &components, QString *error) {
    if (components.isEmpty()) {
        *error = QStringLiteral("a file without a name");
        return QString();
    }
    if (!makeDirectory(components.mid(0, components.size() - 1), error))
        return QString();
    const QString path = canonicalRoot_ + QLatin1Char('/') + components.join(QLatin1Char('/'));
    if (QFileInfo(path).isSymLink()) {
        *error = QStringLiteral("\"%1\" is a symbolic link").arg(path);
        return QString();
    }
    return path;
}
