// The online phases: the manifest from the download bases, then every package
// into the package cache.
#include "bootstrap/version.h"

#include "bootstrap/manifest_trust.h"
#include "bootstrap/phases_status.h"
#include "log/log.h"
#include "net/download_bases.h"
#include "net/http_request.h"
#include "package/counting_file.h"
#include "package/progress_record.h"
#include "package/transfer_reporter.h"

#include <QBuffer>
#include <QUrl>

#include <limits>
#include <memory>
#include <mutex>

namespace {

/// The most a manifest may weigh. Real ones list a few packages and files in a
/// few kilobytes; the cap keeps a broken or hostile server from filling memory.
constexpr qint64 kMaxManifestBytes = 8 * 1024 * 1024;

quint32 speedLimitOf(qint64 maxSpeed) {
    if (maxSpeed <= 0)
        return 0;
    return maxSpeed > std::numeric_limits<quint32>::max() ? std::numeric_limits<quint32>::max()
                                                          : static_cast<quint32>(maxSpeed);
}

} // namespace

QStringList CVersion::downloadBasesInUse() const {
    return downloadBases_ ? *downloadBases_ : downloadBases();
}

bool CVersion::manifestPhaseFromInternet() {
    const QStringList bases = downloadBasesInUse();
    if (bases.isEmpty())
        return false;

    for (const QString &base : bases) {
        postStatus(listener_, StagePreparation, CodeProgress, "rc_str_manifestStart", kFractionManifest);
        const QString url = QStringLiteral("%1/pc/wrenkit/manifest/%2.xml").arg(base, version_);
        LogEntry("CVersion::manifestPhaseFromInternet", __LINE__)
            << QStringLiteral("manifestPhaseFromInternet sUrl=%1").arg(url);

        QBuffer body;
        body.open(QIODevice::WriteOnly);
        HttpRequest request{QUrl(url), &body};
        request.setBodyLimit(kMaxManifestBytes);
        const int status = request.perform();
        if (status == 200) {
            // A manifest without a valid signature counts as a failed base.
            if (!fetchedManifestTrusted(body.data(), version_, url)) {
                postStatus(listener_, StagePreparation, CodeManifestUnverified, "rc_str_manifestFailed",
                           kFractionManifest);
                continue;
            }
            if (parseManifest(body.data()))
                return true;
            postStatus(listener_, StagePreparation, CodeManifestParseFailed, "rc_str_manifestParseFailed",
                       kFractionManifest);
        } else {
            LogEntry("CVersion::manifestPhaseFromInternet", __LINE__)
                << QStringLiteral("manifestPhaseFromInternet fail, sUrl=%1, code=%2").arg(url).arg(status);
            postStatus(listener_, StagePreparation, CodeDownloadFailed, "rc_str_manifestFailed",
                       kFractionManifest);
        }
    }
    return false;
}

bool CVersion::downloadPhase(qint64 maxSpeed) {
    const QStringList bases = downloadBasesInUse();
    std::vector<Package *> toFetch;
    qint64 total = 0;
    for (Package &package : packages_) {
        package.setDownloadBases(bases);
        postStatus(listener_, StageTransfer, CodeProgress, "rc_str_downloadStart", kFractionTransferStart);
        if (package.verify())
            continue;
        const qint64 size = package.remoteSize();
        if (size <= 0) {
            LogEntry("CVersion::downloadPhase", __LINE__)
                << QStringLiteral("package len<=0, Url=%1").arg(package.firstRemoteUrl());
            postStatus(listener_, StageTransfer, CodeDownloadFailed, "rc_str_downloadFailed",
                       kFractionTransferStart, package.name());
            return false;
        }
        total += size;
        toFetch.push_back(&package);
    }
    if (toFetch.empty())
        return true;

    auto record = std::make_shared<ProgressRecord>(total, listener_);
    // Joined when the phase returns; the reporter wakes as soon as stop is raised.
    TransferReporter reporter(TransferReporter::Download, record);
    const quint32 speedLimit = speedLimitOf(maxSpeed);
    for (Package *package : toFetch) {
        {
            std::lock_guard<std::mutex> guard(record->lock);
            record->name = package->name();
        }
        CountingFile file(&record->done);
        if (!package->download(file, speedLimit)) {
            // Posted and stopped under the lock, so no progress line of the
            // reporter can follow the failure line.
            std::lock_guard<std::mutex> guard(record->lock);
            postStatus(listener_, StageTransfer, CodeDownloadFailed, "rc_str_downloadFailed",
                       transferFraction(record->done.load(), record->total), package->name());
            record->raiseStop();
            return false;
        }
    }
    record->raiseStop();
    return true;
}
