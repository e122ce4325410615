/*
 * Writes each input to a fresh scratch folder, once as a versions register and once as a
 * debug.ini. It checks that only valid versions are listed, that an added version reads back first
 * and a removed one is gone. It also checks that there are at least three download bases, with a
 * fourth exactly when downloadPath is set.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "base/debug_settings.h"
#include "base/version_rules.h"
#include "bootstrap/versions_file.h"
#include "net/download_bases.h"

#include <QDir>
#include <QFile>

namespace {

void writeBytes(const QString &path, const std::uint8_t *data, std::size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        fuzzFailure("ini", "cannot write the scratch file");
}

} // namespace

void fuzzIni(const std::uint8_t *data, std::size_t size) {
    // A fresh folder per input: the settings library caches files by name.
    static int round = 0;
    // The counter gives ini-0, ini-1 and so on, so no input reuses a file name.
    const QString root = fuzzScratchFolder() + QStringLiteral("/ini-%1").arg(round++);
    QDir().mkpath(root);

    writeBytes(root + QStringLiteral("/versions.ini"), data, size);
    VersionsFile versions(root);
    for (const QString &entry : versions.validVersions()) {
        if (!isValidVersion(entry))
            fuzzFailure("ini", "an invalid version was listed as valid");
    }
    // Whatever the input already listed, 9.8.7 must be first after add and absent from every entry
    // after remove.
    const QString added = QStringLiteral("9.8.7");
    versions.add(added);
    if (versions.validVersions().value(0) != added)
        fuzzFailure("ini", "an added version does not read back first");
    versions.remove(added);
    if (versions.allEntries().contains(added))
        fuzzFailure("ini", "a removed version is still listed");

    const QString debugIni = root + QStringLiteral("/debug.ini");
    writeBytes(debugIni, data, size);
    const QStringList bases = composeDownloadBases(debugIni);
    // For example, a debug.ini with a non-empty downloadPath must yield exactly four bases, and
    // one without it at least three but not four.
    if (bases.size() < 3 ||
        (bases.size() == 4) != !readSetting(debugIni, QStringLiteral("downloadPath")).isEmpty())
        fuzzFailure("ini", "the download bases do not follow debug.ini");

    // Removed after each input so the scratch folder does not grow across a run.
    QDir(root).removeRecursively();
}
