// The drivers of the pipeline: which way a version comes onto the disk, the
// online attempts, and what is reported to the listener and the update-check
// server.
#include "bootstrap/product.h"

#include "bootstrap/embedded_package.h"
#include "bootstrap/update_check.h"
#include "net/download_bases.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

constexpr int kOnlineAttempts = 3;
constexpr auto kPauseAfterFailedAttempt = std::chrono::milliseconds(500);

ProgressListener &listenerOrSilent(ProgressListener *listener) {
    static NullProgressListener silent;
    return listener ? *listener : silent;
}

int millisecondsSince(qint64 start) {
    return static_cast<int>(platform::monotonicMilliseconds() - start);
}

} // namespace

bool CVersion::installFromInternet(qint64 maxSpeed, bool install) {
    ProgressListener &listener = listenerOrSilent(listener_);
    const qint64 started = platform::monotonicMilliseconds();
    listener.onStarted();

    bool obtained = false;
    for (int attempt = 0; attempt < kOnlineAttempts && !obtained; ++attempt) {
        obtained = manifestPhaseFromInternet() && downloadPhase(maxSpeed);
        if (!obtained)
            std::this_thread::sleep_for(kPauseAfterFailedAttempt);
    }
    const qint64 downloaded = platform::monotonicMilliseconds();
    listener.onDownloadFinished(static_cast<int>(downloaded - started), obtained);
    reportUpdateResult(obtained ? ReportKind::Downloaded : ReportKind::DownloadFailed);
    if (!obtained || !install)
        return obtained;

    const bool installed = installPhase();
    listener.onInstallFinished(millisecondsSince(downloaded), installed);
    reportUpdateResult(installed ? ReportKind::Installed : ReportKind::InstallFailed);
    return installed;
}

bool CVersion::installFromResources() {
    if (!manifestPhaseFromResources())
        return false;
    const bool extracted = extractPhase();
    reportUpdateResult(extracted ? ReportKind::Extracted : ReportKind::ExtractFailed);
    // Packages that were already intact in the cache can still be installed
    // when copying another one failed.
    const bool installed = installPhase();
    reportUpdateResult(installed ? ReportKind::Installed : ReportKind::InstallFailed);
    return installed;
}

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
