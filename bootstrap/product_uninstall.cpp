#include "bootstrap/product.h"

#include "base/uninstall_entry.h"
#include "base/user_data.h"
#include "bootstrap/registration.h"
#include "bootstrap/shortcuts.h"
#include "bootstrap/versions_file.h"
#include "package/uninstall_reporter.h"
#include "platform/desktop_integration.h"
#include "platform/executable.h"
#include "platform/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {

/// Whether `root` holds an install of this tool: it has a versions register, or
/// the uninstall entry names the tool inside it. Anything else (a downloads
/// folder the tool was started from) is not ours to clear.
bool isInstallRoot(const QString &root) {
    if (QFileInfo(VersionsFile(root).path()).isFile())
        return true;
    const QString registered = registeredToolPath();
    return !registered.isEmpty() &&
           QDir::cleanPath(QFileInfo(registered).absolutePath()) == QDir::cleanPath(root);
}

/// Deletes a version folder; a linked one goes as a link, since what it points
/// to was not made by the install.
void removeVersionDirectory(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        platform::removeFile(path);
    else if (info.isDir())
        platform::removeTree(path);
}

/// Removes what the install put into `product`'s root and leaves everything
/// else: the tool and its staged copy, versions.ini, the version folders it
/// lists or that hold an intact version; then the root when nothing is left.
void removeInstalledFiles(const CProduct &product) {
    const QString root = product.rootDirectory();
    if (!isInstallRoot(root))
        return;
    const QDir rootDir(root);
    QSet<QString> versionNames;
    // Only valid version texts are taken from the register: they are plain
    // folder names, so no entry can reach outside the root.
    for (const QString &version : product.readVersionsFile())
        versionNames.insert(version);
    for (const QString &name : rootDir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!versionNames.contains(name) && CVersion(product.rootDirectory(), nullptr, name).load())
            versionNames.insert(name);
    }
    for (const QString &name : versionNames)
        removeVersionDirectory(rootDir.filePath(name));

    const QString tool = rootDir.filePath(platform::toolFileName());
    platform::removeFile(tool);
    platform::removeFile(tool + platform::pendingFileSuffix());
    platform::removeFile(VersionsFile(root).path());
    // Fails while anything the install did not make is still inside.
    rootDir.rmdir(root);
}

/// The package cache and other folders of the tool's data; plain files there
/// (the developer's config.ini) stay.
void removeDataFolders() {
    const QDir data(userDataDirectory());
    if (userDataDirectory().isEmpty() || !data.exists())
        return;
    for (const QString &name : data.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        platform::removeTree(data.filePath(name));
}

void removeUrlProtocol() {
    const std::unique_ptr<QSettings> settings = openUrlProtocolSettings();
    settings->clear();
    settings->sync();
    platform::unregisterUrlSchemeHandler(QLatin1String(UrlProtocolKey::scheme));
}

void removeShortcuts() {
    for (const QString &folder : shortcutFolders()) {
        for (const QString &name : shortcutFileNames()) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
                platform::removeFile(path);
        }
    }
    platform::removeUserIcon(productIconName());
}

} // namespace

bool CProduct::uninstall() {
    UninstallReporter reporter(listener_);
    // The root test reads the uninstall entry, so the files go before it.
    removeInstalledFiles(*this);
    removeUninstallEntry();
    removeDataFolders();
    removeShortcuts();
    // Also refreshes the desktop's view of the applications folder, which the
    // shortcuts just left.
    removeUrlProtocol();
    reporter.finish();
    return true;
}
