#include "bootstrap/version.h"

#include "bootstrap/contained_path.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/file_in_use.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CVersion::CVersion(const QString &rootDirectory, ProgressListener *listener, const QString &version)
    : root_(rootDirectory),
      versionDirectory_(version.isEmpty() ? rootDirectory : QDir(rootDirectory).filePath(version)),
      listener_(listener), version_(version) {}

QString CVersion::pathInVersion(const QString &relative) const {
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(versionDirectory_).filePath(path);
}

bool CVersion::load() {
    if (!QFileInfo(versionDirectory_).isDir())
        return false;
    QFile manifest(QDir(versionDirectory_).filePath(QStringLiteral("manifest.xml")));
    if (!manifest.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stored = manifest.readAll();
    // A version that was just installed holds the parse of the very bytes it
    // stored. Reading them back unchanged proves the stored copy; parsing them
    // again would only hold the file list twice for a while.
    if ((manifestBytes_.isEmpty() || stored != manifestBytes_) && !parseManifest(stored))
        return false;
    if (!checkIntegrity())
        return false;
    // An entry library outside the version folder is never loaded.
    return isContainedRelativePath(entryFile_) && QFileInfo::exists(pathInVersion(entryFile_));
}

bool CVersion::checkIntegrity() const {
    // The launcher checks every listed file before it starts the product: the
    // folder's part of each path is made once, the check is one system call.
    QString folder = QDir(versionDirectory_).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString path = folder;
    for (auto it = integrity_.constBegin(); it != integrity_.constEnd(); ++it) {
        const QString &relative = it.key();
        // A path leading out of the version folder proves nothing about it.
        if (!relative.isEmpty() && !isContainedRelativePath(relative))
            return false;
        path.truncate(folder.size()); // keeps the buffer for the next path
        path += relative;
        for (int i = folder.size(); i < path.size(); ++i) {
            if (path.at(i) == QLatin1Char('\\'))
                path[i] = QLatin1Char('/');
        }
        if (!QFileInfo::exists(path))
            return false;
    }
    return true;
}

RunFunction CVersion::entryPoint() {
    if (entryFile_.isEmpty() && !load())
        return nullptr;
    if (!isContainedRelativePath(entryFile_))
        return nullptr;

    const QString directory = QDir(versionDirectory_).absolutePath();
    const QString previousDirectory = QDir::currentPath();
    // The product expects to start in its own directory; its libraries resolve
    // their dependencies through their own search paths.
    QDir::setCurrent(directory);

    const QString libraryPath = QFileInfo(pathInVersion(entryFile_)).absoluteFilePath();
    DynamicLibrary library;
    void *address = nullptr;
    if (library.load(libraryPath))
        address = library.symbol(entryFunction_.toUtf8());
    if (!address) {
        QDir::setCurrent(previousDirectory);
        return nullptr; // `library` unloads itself
    }

    platform::prependToListVariable("PATH", directory);
    // Programs the product starts find its libraries first. Where the loader
    // searches PATH itself, the front of PATH already does that.
    const char *librarySearch = platform::librarySearchVariable();
    if (qstrcmp(librarySearch, "PATH") != 0) {
        const QString libraryDirectory = QFileInfo(libraryPath).absolutePath();
        if (libraryDirectory != directory)
            platform::prependToListVariable(librarySearch, libraryDirectory);
        platform::prependToListVariable(librarySearch, directory);
    }
    library.release();
    return reinterpret_cast<RunFunction>(address);
}

bool CVersion::isEntryFree() const {
    if (entryFile_.isEmpty())
        return false;
    const QString path = pathInVersion(entryFile_);
    if (!QFileInfo(path).isFile())
        return false;
    return !isFileMappedByAnyProcess(path);
}
