// The embedded phases: the manifest and the packages this executable carries
// for its own version, copied into the package cache.
#include "bootstrap/version.h"

#include "bootstrap/embedded_package.h"
#include "bootstrap/manifest_trust.h"
#include "bootstrap/package_transfer.h"
#include "bootstrap/phases_status.h"
#include "package/counting_file.h"
#include "package/embedded_extraction.h"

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

    QStringList names;
    for (const Package *package : toCopy)
        names << package->name();
    // Nothing tells the size in advance, so the total stays 0.
    return transferPackages(names, 0, TransferReporter::Extract, listener_,
                            {StageExtraction, CodeExtractFailed, "rc_str_extractFailed"},
                            [&](int index, CountingFile &file) {
                                return extractEmbedded(*toCopy[static_cast<std::size_t>(index)], file);
                            });
}
