/*
 * Lists the download bases in order: first a developer base from the "downloadPath" setting when
 * it is set, then the three built-in ones.
 */
#include "net/download_bases.h"

#include "base/debug_settings.h"
#include "wrenkit_config.h"

namespace {

/// The built-in bases, after `developerBase` when that is set.
QStringList basesAfter(const QString &developerBase) {
    QStringList bases;
    if (!developerBase.isEmpty())
        bases << developerBase;
    bases << QStringLiteral(WRENKIT_DOWNLOAD_BASE_1) << QStringLiteral(WRENKIT_DOWNLOAD_BASE_2)
          << QStringLiteral(WRENKIT_DOWNLOAD_BASE_3);
    return bases;
}

} // namespace

QStringList composeDownloadBases(const QString &iniPath) {
    return basesAfter(readSetting(iniPath, QStringLiteral("downloadPath")));
}

const QStringList &downloadBases() {
    // Built on the first call and kept for the rest of the process, so later changes to the
    // setting are not seen.
    static const QStringList bases = basesAfter(debugSetting(QStringLiteral("downloadPath")));
    return bases;
}
