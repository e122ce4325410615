#pragma once

#include "app/run_function.h"
#include "package/package.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class CProduct;
class ProgressListener;

/// One product version of an install root: its directory (named by the version
/// text), its parsed manifest, and the checks that tell whether it is installed
/// and intact. Copies share nothing mutable. Used by one thread at a time: the
/// worker of a mode, or the main thread while the launcher starts.
class CVersion {
public:
    /// A version of `product`'s install root reporting to `listener` (not owned,
    /// may be null). An empty `version` makes the root itself the version
    /// directory. All manifest fields start empty.
    CVersion(const CProduct &product, ProgressListener *listener, const QString &version);

    /// Whether this version is installed and intact, checked in this order: its
    /// directory exists; its manifest.xml opens and parses; every integrity path
    /// exists; the entry file exists. Reads the disk; parsing creates the cache
    /// folders of the listed packages.
    bool load();
    /// Loads the entry library and returns its entry function, or nullptr when
    /// the version does not load, the library cannot be loaded or does not export
    /// the function. On success the process is prepared for the product: the
    /// current directory is the version directory, which also leads PATH and (for
    /// child processes) LD_LIBRARY_PATH, and the library stays loaded until exit.
    /// On failure the current directory and environment are as before.
    RunFunction entryPoint();
    /// Whether no running process has the entry library mapped, so the version
    /// may be deleted. False when the entry file is missing. Reads process tables.
    bool isEntryFree() const;
    /// Whether every path of the integrity map exists in the version directory
    /// (hashes are not compared; an empty map passes).
    bool checkIntegrity() const;
    /// Reads a manifest document. Succeeds when it names both an entry file and
    /// an entry function and every package it takes has a name and a version
    /// that are single path components (not empty, ".", ".." or holding a
    /// separator); then the manifest bytes, packages, entry values and the
    /// integrity map (exactly this document's entries) are replaced. On failure
    /// they all stay as they were.
    bool parseManifest(const QByteArray &bytes);

    /// Pipeline: the online way. Up to three attempts of manifest and download
    /// phases, then (when `install`) the install phase; reports to the listener
    /// and the update-check server. Blocks.
    bool installFromInternet(qint64 maxSpeed, bool install);
    /// Pipeline: the embedded way, from the tool's own resources. Blocks.
    bool installFromResources();
    /// Phases of the pipeline; each posts its status lines and returns success.
    bool manifestPhaseFromInternet();
    bool downloadPhase(qint64 maxSpeed);
    bool manifestPhaseFromResources();
    bool extractPhase();
    bool installPhase();

    /// The version text (empty: the root itself is the version directory).
    const QString &version() const { return version_; }
    /// Absolute path of the install root.
    const QString &rootDirectory() const { return root_; }
    /// Absolute path of the version directory.
    const QString &versionDirectory() const { return versionDirectory_; }
    /// The listener given at construction (may be null).
    ProgressListener *listener() const { return listener_; }
    /// The raw manifest taken by the last successful parse.
    const QByteArray &manifestBytes() const { return manifestBytes_; }
    /// The manifest's packages in document order.
    const std::vector<Package> &packages() const { return packages_; }
    /// Path of the entry library relative to the version directory.
    const QString &entryFile() const { return entryFile_; }
    /// Name of the function the entry library exports to start the product.
    const QString &entryFunction() const { return entryFunction_; }
    /// Relative path to hash, from the manifest's integrity lists.
    const QMap<QString, QString> &integrityMap() const { return integrity_; }

    // --- Download bases of the online phases (added with the pipeline) ---
    /// Makes the online phases of this version fetch the manifest and every
    /// package from `bases` instead of downloadBases(), for developer setups and
    /// tests. Copies of the version keep the choice.
    void setDownloadBases(const QStringList &bases) { downloadBases_ = bases; }
    /// The bases the online phases try, in order.
    QStringList downloadBasesInUse() const;

private:
    /// Absolute path of `relative` inside the version directory; either slash
    /// separates folders so manifests written on any system resolve.
    QString pathInVersion(const QString &relative) const;

    QString root_;
    QString versionDirectory_;
    ProgressListener *listener_ = nullptr;
    QString version_;
    QByteArray manifestBytes_;
    std::vector<Package> packages_;
    QString entryFile_;
    QString entryFunction_;
    QMap<QString, QString> integrity_;
    std::optional<QStringList> downloadBases_;
};
