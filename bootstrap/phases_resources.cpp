// The embedded phases: the manifest and the packages this executable carries
// for its own version, copied into the package cache.
#include "bootstrap/version.h"

#include "bootstrap/embedded_package.h"
#include "bootstrap/manifest_trust.h"
#include "bootstrap/phases_status.h"
#include "package/counting_file.h"
#include "package/embedded_extraction.h"
#include "package/progress_record.h"
#include "package/transfer_reporter.h"

#include <memory>
#include <mutex>

bool CVersion::manifestPhaseFromResources() {
    // The carried manifest is always the built-in version's, whatever version
    // this object names; its directory is still this version's.
    const QByteArray bytes = embeddedManifest();
    if (!bytes.isEmpty())
        postStatus(listener_, StagePreparation, CodeProgress, "rc_str_extractStart", kFractionManifest);
    // The carried manifest is checked like a downloaded one: its signature
    // travels inside the executable beside it.
    if (!embeddedManifestTrusted(bytes) || !parseManifest(bytes)) {
        postStatus(listener_, StagePreparation, CodeManifestParseFailed, "rc_str_manifestParseFailed",
                   kFractionManifest);
        return false;
    }
    return true;
}

bool CVersion::extractPhase() {
    std::vector<const Package *> toCopy;
    for (const Package &package : packages_) {
        postStatus(listener_, StageTransfer, CodeProgress, "rc_str_extractStart", kFractionTransferStart);
        if (!package.verify())
            toCopy.push_back(&package);
    }
    if (toCopy.empty())
        return true;

    // Nothing tells the size in advance, so the record's total stays 0.
    auto record = std::make_shared<ProgressRecord>(0, listener_);
    TransferReporter reporter(TransferReporter::Extract, record);
    for (const Package *package : toCopy) {
        {
            std::lock_guard<std::mutex> guard(record->lock);
            record->name = package->name();
        }
        CountingFile file(&record->done);
        if (!extractEmbedded(*package, file)) {
            std::lock_guard<std::mutex> guard(record->lock);
            // Without a total the bar stays where extraction began.
            postStatus(listener_, StageExtraction, CodeExtractFailed, "rc_str_extractFailed",
                       kFractionTransferStart, package->name());
            record->raiseStop();
            return false;
        }
    }
    record->raiseStop();
    return true;
}
