/*
 * Parses any input as the manifest of version 1.0.0 under a scratch product root and checks what
 * the parse leaves behind. Success must come exactly when an entry file and an entry function are
 * set, and manifest bytes and packages may be kept only on success. Each package's cache folder
 * must lie strictly inside the user package cache, with its file inside that folder. Every
 * accepted entry or integrity path must resolve inside the version folder. As that folder is never
 * created, integrity must not hold when files are listed.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "base/user_data.h"
#include "bootstrap/contained_path.h"
#include "bootstrap/product.h"
#include "bootstrap/version.h"

#include <QByteArray>
#include <QDir>

namespace {

bool isWithin(const QString &path, const QString &folder) {
    const QString clean = QDir::cleanPath(path);
    // The slash stops a sibling from counting: /a/bc is not within /a/b.
    return clean == folder || clean.startsWith(folder + QLatin1Char('/'));
}

/// A path the version accepts as its own must resolve inside its folder.
void checkContained(const CVersion &version, QString relative, const char *what) {
    // Only paths that the version would accept are checked; rejected paths cannot escape.
    if (!isContainedRelativePath(relative))
        return;
    // Backslashes become slashes, so "..\\x" is cleaned as a parent step and caught.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QDir::cleanPath(version.versionDirectory());
    if (!isWithin(folder + QLatin1Char('/') + relative, folder))
        fuzzFailure("manifest", what);
}

} // namespace

void fuzzManifest(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // Static, so the product is built once for the whole run.
    static const CProduct product(fuzzScratchFolder() + QStringLiteral("/root"));
    CVersion version(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    const bool parsed = version.parseManifest(bytes);

    if (parsed != (!version.entryFile().isEmpty() && !version.entryFunction().isEmpty()))
        fuzzFailure("manifest", "success does not match a complete entry");
    // Skipped for empty input, since empty bytes cannot tell taken from dropped.
    if (parsed != !version.manifestBytes().isEmpty() && !bytes.isEmpty())
        fuzzFailure("manifest", "manifest bytes taken on failure or dropped on success");
    if (!parsed && !version.packages().empty())
        fuzzFailure("manifest", "packages kept from a failed parse");

    const QString cache = QDir::cleanPath(userDataDirectory() + QStringLiteral("/packages"));
    for (const Package &package : version.packages()) {
        // The cache folder itself does not count: each package needs a subfolder of its own.
        if (!isWithin(package.directory().absolutePath(), cache) ||
            package.directory().absolutePath() == cache)
            fuzzFailure("manifest", "a package's cache folder lies outside the package cache");
        if (!isWithin(package.localFile(), package.directory().absolutePath()))
            fuzzFailure("manifest", "a package's cached file lies outside its folder");
    }
    checkContained(version, version.entryFile(), "an accepted entry file resolves outside the version");
    for (auto it = version.integrityMap().constBegin(); it != version.integrityMap().constEnd(); ++it)
        checkContained(version, it.key(), "an accepted integrity path resolves outside the version");
    // The version folder does not exist: nothing listed can be found.
    if (!version.integrityMap().isEmpty() && version.checkIntegrity())
        fuzzFailure("manifest", "integrity holds for files of a version that does not exist");
}
