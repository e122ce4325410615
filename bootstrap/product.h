#pragma once

#include "base/progress_listener.h"
#include "base/run_function.h"
#include "bootstrap/version.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

/// One install root: the tool, the register of installed versions
/// (versions.ini) and a directory per version. Holds the ordered list of
/// versions the current run works on. Lives for one run; used by one thread at
/// a time (the mode's worker, or the main thread while the launcher starts).
class CProduct {
  public:
    /// A product rooted at `rootDirectory`. Without a `listener` (not owned) the
    /// product and its versions report to a listener of their own that does nothing.
    explicit CProduct(const QString &rootDirectory, ProgressListener *listener = nullptr);
    CProduct(const CProduct &) = delete;
    CProduct &operator=(const CProduct &) = delete;

    /// Replaces the list with the versions registered in versions.ini, in file
    /// order. Returns whether the list is non-empty. Reads the disk.
    bool loadLocal();
    /// Replaces the list with the version built into this tool. Always true.
    bool useBuiltInVersion();
    /// Replaces the list with `version` cut to three parts when that is a valid
    /// version and returns true; otherwise leaves the list alone and returns false.
    bool useVersion(const QString &version);
    /// Asks the update-check server which version to fetch given the installed
    /// `localVersion` ("0.0.0" for none). Queues that version (sending the
    /// "acquire" report) and returns true, or returns false when there is nothing
    /// to fetch: no answer for an installed product, or the answer is already
    /// installed intact. Blocks on the network.
    bool loadRemote(const QString &localVersion);
    /// Entry function of the first listed version that loads, or nullptr when that
    /// version's library or function cannot be obtained or no version loads (later
    /// versions are not tried once one has loaded). See CVersion::entryPoint for
    /// how the process is prepared.
    RunFunction entryPoint();
    /// Deletes the installed versions that are neither among the first two listed
    /// nor in use by a running process, with their cached packages (unless a kept
    /// version uses the same file) and their versions.ini entries. Directories
    /// that do not hold a loadable version stay. Returns true; deletion failures
    /// are not reported.
    bool removeOldVersions();
    /// Pipeline: creates the install root (elevated through the createDirectory
    /// verb when this process may not). False when the root still does not exist.
    bool prepareEnvironment();
    /// Pipeline: brings the first listed version onto the disk (from the tool's
    /// own resources when it carries its package, else from the download bases at
    /// most `maxSpeed` bytes/s, 0 unlimited), checks it and records it first in
    /// versions.ini. Returns whether a current version was set. Blocks.
    bool install(qint64 maxSpeed);
    /// Pipeline: fetches the first listed version's manifest and packages into the
    /// package cache only, then drops stale files of those packages. Blocks.
    bool downloadOnly(qint64 maxSpeed);

    /// Registration bits for registerProduct.
    enum RegisterFlags : int {
        RegisterUrlProtocol = 1,
        RegisterVersion = 2,
        RegisterDistributor = 4,
        RegisterFullEntry = 8,
        RegisterAll = -1,
    };
    /// Writes the uninstall entry and URL protocol selected by `flags`. Always true.
    bool registerProduct(int flags);
    /// Creates the desktop and applications-menu entries. False only when they
    /// cannot be made at all.
    bool createShortcuts();
    /// Removes what this install made: registration, shortcuts, package cache and
    /// the tool's own entries in the install root. Always true.
    bool uninstall();

    /// Absolute path of the tool file in the install root.
    QString executablePath() const;
    /// The valid versions of versions.ini in file order; empty when the file or
    /// key is missing.
    QStringList readVersionsFile() const;
    /// Puts `version` first in versions.ini (removing other equal entries; invalid
    /// entries stay).
    void addToVersionsFile(const QString &version);
    /// Removes every entry equal to `version` from versions.ini.
    void removeFromVersionsFile(const QString &version);

    /// Absolute path of the install root.
    const QString &rootDirectory() const { return root_; }
    /// The listener handed to every version this product creates; never null.
    ProgressListener *listener() const { return listener_; }
    /// The versions this run works on, in order.
    const std::vector<std::unique_ptr<CVersion>> &versions() const { return versions_; }
    /// The version that installing completed in this run, or nullptr.
    CVersion *currentVersion() const { return current_; }

  private:
    /// Empties the list and appends a version for `version`.
    void replaceVersionsWith(const QString &version);

    QString root_;
    NullProgressListener silentListener_;
    ProgressListener *listener_ = nullptr;
    std::vector<std::unique_ptr<CVersion>> versions_;
    CVersion *current_ = nullptr;
};
