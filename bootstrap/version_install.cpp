// The drivers of a version's install: the online attempts or the carried
// packages, and what is reported to the listener and the update-check server.
#include "bootstrap/version.h"

#include "base/progress_listener.h"
#include "bootstrap/update_check.h"
#include "platform/clock.h"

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
