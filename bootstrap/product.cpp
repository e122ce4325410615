/*
 * Keeps the install root's ordered list of versions and fills it from versions.ini, the built-in
 * version, a caller's version or the update server's answer. Every fill empties the list and
 * resets current_ first, so no pointer into the old list survives. entryPoint walks the list and
 * stops at the first version that loads, and removeOldVersions sets the first two listed versions
 * against the folders in the root to choose which folders and cached packages go. The versions.ini
 * helpers each build a fresh VersionsFile on the root, so nothing from the file is held between
 * calls.
 */
#include "bootstrap/product.h"

#include "base/version_rules.h"
#include "bootstrap/update_check.h"
#include "bootstrap/versions_file.h"
#include "log/log.h"
#include "platform/executable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

// The root is made absolute and cleaned once, so every CVersion and VersionsFile built from it
// gets the same path; a null listener is swapped for silentListener_, which lives as long as the
// product.
CProduct::CProduct(const QString &rootDirectory, ProgressListener *listener)
    : root_(QDir::cleanPath(QDir(rootDirectory).absolutePath())),
      listener_(listener ? listener : &silentListener_) {}

void CProduct::replaceVersionsWith(const QString &version) {
    // current_ points into versions_, so it is reset before the list that owns its target is
    // cleared.
    current_ = nullptr;
    versions_.clear();
    versions_.push_back(std::make_unique<CVersion>(root_, listener_, version));
}

bool CProduct::loadLocal() {
    current_ = nullptr;
    versions_.clear();
    for (const QString &version : readVersionsFile())
        versions_.push_back(std::make_unique<CVersion>(root_, listener_, version));
    return !versions_.empty();
}

bool CProduct::useBuiltInVersion() {
    replaceVersionsWith(QString::fromLatin1(PRODUCT_VERSION_STRING));
    return true;
}

bool CProduct::useVersion(const QString &version) {
    const QString normalized = normalizeVersion(version);
    if (!isValidVersion(normalized))
        return false;
    replaceVersionsWith(normalized);
    return true;
}

bool CProduct::loadRemote(const QString &localVersion) {
    QString offered = checkUpdate(localVersion);
    LogEntry("CProduct::loadRemote", __LINE__)
        << QStringLiteral("loadRemote localVersion=%1, sVersion=%2, PRODUCT_VERSION_STRING=%3")
               .arg(localVersion, offered, QString::fromLatin1(PRODUCT_VERSION_STRING));
    if (localVersion == QLatin1String("0.0.0")) {
        // A fresh install always gets something: the built-in version when the
        // server has no opinion.
        if (offered.isEmpty())
            offered = QString::fromLatin1(PRODUCT_VERSION_STRING);
    } else {
        if (offered.isEmpty())
            return false;
        // An installed product skips the fetch only when the offered version is registered and its
        // directory loads; a registered but broken version is fetched again.
        if (readVersionsFile().contains(offered) && CVersion(root_, listener_, offered).load())
            return false;
    }
    reportUpdateResult(ReportKind::Acquire);
    replaceVersionsWith(offered);
    return true;
}

RunFunction CProduct::entryPoint() {
    for (const auto &version : versions_) {
        if (version->load())
            return version->entryPoint();
    }
    return nullptr;
}

bool CProduct::removeOldVersions() {
    std::vector<const CVersion *> marked;
    // Only the first two listed versions count as listed; a third listed one is judged like any
    // folder found on disk.
    for (std::size_t i = 0; i < versions_.size() && i < 2; ++i)
        marked.push_back(versions_[i].get());

    // Versions found on disk live here; the keep set may also point at listed ones.
    std::vector<std::unique_ptr<CVersion>> found;
    std::vector<const CVersion *> keep;
    std::vector<const CVersion *> remove;
    const QStringList names =
        QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString &name : names) {
        const CVersion *listed = nullptr;
        for (const CVersion *candidate : marked) {
            if (candidate->version() == name)
                listed = candidate;
        }
        if (listed) {
            keep.push_back(listed);
            continue;
        }
        auto version = std::make_unique<CVersion>(root_, listener_, name);
        // A folder that does not load is neither kept nor removed, so folders that hold no version
        // are left alone.
        if (!version->load())
            continue;
        if (version->isEntryFree())
            remove.push_back(version.get());
        else
            keep.push_back(version.get());
        // found owns these versions until the function returns, which keeps the raw pointers in
        // keep and remove valid.
        found.push_back(std::move(version));
    }

    // The protected set is complete before any deletion starts, so the order in which folders were
    // listed does not matter.
    QSet<QString> protectedFiles;
    for (const CVersion *version : keep) {
        for (const Package &package : version->packages())
            protectedFiles.insert(package.localFile());
    }
    for (const CVersion *version : remove) {
        for (const Package &package : version->packages()) {
            const QString file = package.localFile();
            if (!protectedFiles.contains(file))
                QFile::remove(file);
        }
        removeFromVersionsFile(version->version());
        // A linked directory goes as a link: what it points to is not ours.
        if (QFileInfo(version->versionDirectory()).isSymLink())
            QFile::remove(version->versionDirectory());
        else
            QDir(version->versionDirectory()).removeRecursively();
    }
    return true;
}

QString CProduct::executablePath() const {
    return QDir::toNativeSeparators(QDir(root_).filePath(platform::toolFileName()));
}

QStringList CProduct::readVersionsFile() const {
    // Each call rereads the file; nothing is cached in the product.
    return VersionsFile(root_).validVersions();
}

void CProduct::addToVersionsFile(const QString &version) {
    VersionsFile(root_).add(version);
}

void CProduct::removeFromVersionsFile(const QString &version) {
    VersionsFile(root_).remove(version);
}
