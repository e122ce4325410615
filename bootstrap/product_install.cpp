// The product's side of installing: which way its first version comes onto the
// disk, what is recorded once it is there, and the download-only run.
#include "bootstrap/product.h"

#include "base/user_data.h"
#include "bootstrap/embedded_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CProduct::install(qint64 maxSpeed) {
    current_ = nullptr;
    if (versions_.empty())
        return false;
    CVersion &version = *versions_.front();
    bool ok =
        hasEmbeddedPackage() ? version.installFromResources() : version.installFromInternet(maxSpeed, true);
    // Only a version the launcher would accept is recorded: its stored manifest
    // reads back, every listed file is there and so is the entry library.
    if (ok)
        ok = version.load();
    if (ok) {
        current_ = &version;
        addToVersionsFile(version.version());
    }
    return current_ != nullptr;
}

bool CProduct::downloadOnly(qint64 maxSpeed) {
    if (versions_.empty())
        return false;
    CVersion version(*versions_.front());
    if (!version.installFromInternet(maxSpeed, false))
        return false;
    // Without a per-user data folder the packages have no cache folder of their
    // own, and their folder would name the current directory instead.
    if (userDataDirectory().isEmpty())
        return true;
    for (const Package &package : version.packages()) {
        const QString keep = QFileInfo(package.localFile()).fileName();
        const QFileInfoList files =
            package.directory().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            if (file.fileName() != keep)
                QFile::remove(file.absoluteFilePath());
        }
    }
    return true;
}
