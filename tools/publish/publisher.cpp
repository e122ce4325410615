/*
 * Carries out a publishing run in two stages. When a product folder is given, it checks the
 * request texts, reads the signing key, scans the folder and matches it against the packages. It
 * then writes each package archive, the signature and the manifest to ".partial" files beside
 * their targets, and renames them into place, in the order they were staged, only after all are
 * written and none would silently change a published file. Every run, including one that only
 * switches the offer, then rewrites the fixed answer files, check4update among them. The staged
 * list is shared by these steps, so each failure before the renames removes the partial files
 * written so far.
 */
#include "publisher.h"

#include "manifest_document.h"
#include "product_tree.h"
#include "server_tree.h"
#include "seven_zip_writer.h"
#include "signing_key.h"

#include "package/sha256.h"

#include "platform/atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <vector>

namespace {

// Returns lower-case hex, or an empty string when the file cannot be opened or read. A target that
// does not exist yet therefore hashes to "", which differs from the hash of any readable file.
QString md5Of(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Used only for the report and error texts, so they show tree paths such as "pc/wrenkit/..."
// instead of absolute ones.
QString relativeTo(const QString &out, const QString &path) {
    return QDir(out).relativeFilePath(path);
}

/// Checks the request against the product folder; fills the package contents.
bool checkProduct(const PublishRequest &request, const ProductTree &tree,
                  std::vector<std::vector<ProductEntry>> *contents, QString *error) {
    // Collects every top-level name that some package claims, for the completeness check below.
    QSet<QString> packed;
    for (const PackageSplit &package : request.packages) {
        std::vector<ProductEntry> entries;
        for (const QString &name : package.entries) {
            if (tree.find(name) == nullptr) {
                *error = QStringLiteral("package \"%1\": \"%2\" does not exist in the product folder")
                             .arg(package.name, name);
                return false;
            }
            packed.insert(name);
            // Holds the named entry itself plus everything beneath it, sorted. A package's
            // contents are therefore its entries in the order they were named, each followed by
            // its subtree.
            const std::vector<ProductEntry> below = tree.entriesUnder(name);
            entries.insert(entries.end(), below.begin(), below.end());
        }
        // Catches a package whose entries are all folders, such as empty directories, which would
        // install no file.
        bool hasFile = false;
        for (const ProductEntry &entry : entries)
            hasFile = hasFile || !entry.directory;
        if (!hasFile) {
            *error = QStringLiteral("package \"%1\" is empty: its entries hold no files").arg(package.name);
            return false;
        }
        contents->push_back(std::move(entries));
    }
    // An entry left out would be missing from every installation, which then
    // differs from the folder the publisher tested.
    for (const QString &name : tree.topLevelNames()) {
        if (!packed.contains(name)) {
            *error = QStringLiteral("\"%1\" of the product folder is in no package; name it in a --package")
                         .arg(name);
            return false;
        }
    }

    // Only a path inside the folder can be found here, so an absolute path or
    // one climbing out with ".." is reported as missing too.
    const ProductEntry *entry = tree.find(QDir::cleanPath(request.entryFile));
    if (entry == nullptr) {
        *error = QStringLiteral("the entry file \"%1\" does not exist in the product folder \"%2\"")
                     .arg(request.entryFile, request.productDirectory);
        return false;
    }
    // A folder path is found by find() too, so it has to be refused separately.
    if (entry->directory) {
        *error = QStringLiteral("the entry file \"%1\" is a folder, not a library").arg(request.entryFile);
        return false;
    }
    return true;
}

/// A file of the tree about to be replaced by a freshly written one.
struct Staged {
    // partial is the target plus ".partial"; it is written first and renamed onto target later.
    QString partial;
    QString target;
};

// Removes only the partial files; the already published targets are never touched here.
void removeStaged(const std::vector<Staged> &staged) {
    for (const Staged &file : staged)
        QFile::remove(file.partial);
}

} // namespace

// badInput starts true, so every failure until the product folder has been matched is reported as
// the request's fault.
bool publish(const PublishRequest &request, PublishResult *result, QString *error, bool *badInput) {
    *badInput = true;
    if (!checkRequest(request, error))
        return false;
    const QString out = QDir(request.outDirectory).absolutePath();
    // When no --offer is given, the run offers the version it is publishing.
    const QString offer = request.offer.isEmpty() ? request.version : request.offer;
    // Offering another version needs that version's manifest already in the tree. The version
    // being published needs nothing yet, because this run writes it. In an offer-only run the
    // version is empty, so any offer must already be published.
    if (offer != request.version && !QFileInfo::exists(servertree::manifestPath(out, offer))) {
        *error = QStringLiteral("cannot offer %1: \"%2\" holds no manifest of that version; publish it first")
                     .arg(offer, request.outDirectory);
        return false;
    }

    std::vector<Staged> staged;
    if (request.publishes()) {
        // The key is read before anything is written, so a wrong key file
        // leaves the tree as it was.
        QByteArray secretKey;
        const bool signing = !request.signingKeyFile.isEmpty();
        if (signing && !readSecretKey(request.signingKeyFile, &secretKey, error))
            return false;
        ProductTree tree;
        std::vector<std::vector<ProductEntry>> contents;
        // The scan and the matching both complete before the first file is written.
        if (!tree.scan(request.productDirectory, error) || !checkProduct(request, tree, &contents, error))
            return false;
        // Installing a version stages the tool it carries into the install root;
        // without one, installed tools never update themselves.
        const ProductEntry *tool = tree.find(request.toolFile);
        // mode & 0100 is the owner's execute bit. A missing tool, a folder or a non-executable
        // file only adds a warning.
        if (tool == nullptr || tool->directory || (tool->mode & 0100) == 0)
            result->warnings << QStringLiteral("the product folder holds no executable \"%1\" at its top; "
                                               "installs of this version will not update the tool")
                                    .arg(request.toolFile);

        *badInput = false;
        std::vector<ManifestPackage> manifestPackages;
        for (size_t i = 0; i < request.packages.size(); ++i) {
            const PackageSplit &split = request.packages[i];
            const QString target = servertree::packagePath(out, split.name, split.version);
            const Staged file{target + QStringLiteral(".partial"), target};
            // The file is staged only after its folder exists, so removeStaged() never refers to a
            // path in a folder that could not be made.
            if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
                *error = QStringLiteral("cannot create the folder of \"%1\"").arg(target);
                removeStaged(staged);
                return false;
            }
            // Staged before anything is written, so a failed archive's partial file is removed as
            // well.
            staged.push_back(file);
            SevenZipWriter writer;
            // Once written becomes false, the && below skips every further add(), and the writer's
            // message keeps the first failure.
            bool written = writer.open(file.partial);
            ManifestPackage package{split.name, split.version, QString(), QString(), QStringList()};
            // Each file is hashed from the product folder. Folders get no line, so each package's
            // file list counts files only.
            for (const ProductEntry &entry : contents[i]) {
                written = written && writer.add(entry);
                if (!entry.directory)
                    package.files << entry.relativePath + QLatin1Char(':') + md5Of(entry.absolutePath);
            }
            // finish() runs only if every add() succeeded.
            if (!written || !writer.finish()) {
                *error = QStringLiteral("package \"%1\": %2").arg(split.name, writer.errorString());
                removeStaged(staged);
                return false;
            }
            package.md5 = md5Of(file.partial);
            package.sha256 = QString::fromLatin1(sha256OfFile(file.partial).toHex());
            manifestPackages.push_back(package);
        }

        // The entry path is cleaned the same way checkProduct() looked it up, so "./lib/core.so"
        // is written as "lib/core.so".
        const QByteArray manifest = manifestDocument(
            request.version, manifestPackages, QDir::cleanPath(request.entryFile), request.entryFunction);
        const QString manifestTarget = servertree::manifestPath(out, request.version);
        const QString signatureTarget = manifestTarget + QStringLiteral(".sig");
        // The signature goes into place before the manifest, so a signed
        // manifest is never served without it.
        if (signing) {
            // Written to a partial file and staged before the manifest, so the renames put the
            // signature in place first.
            if (!platform::writeFileAtomically(signatureTarget + QStringLiteral(".partial"),
                                               signatureFile(manifest, secretKey), error)) {
                removeStaged(staged);
                return false;
            }
            staged.push_back({signatureTarget + QStringLiteral(".partial"), signatureTarget});
        }
        if (!platform::writeFileAtomically(manifestTarget + QStringLiteral(".partial"), manifest, error)) {
            removeStaged(staged);
            return false;
        }
        staged.push_back({manifestTarget + QStringLiteral(".partial"), manifestTarget});
        // Compared before the renames. On a first publication the target hashes to "", so it
        // counts as a change; a byte-identical republish does not.
        const bool manifestChanges =
            md5Of(manifestTarget) != md5Of(manifestTarget + QStringLiteral(".partial"));

        // Clients and CDNs keep files by name: a published package or manifest
        // that silently changed its bytes would fail every cached download.
        if (!request.replace) {
            // Covers every staged file, including packages, signature and manifest. Identical
            // bytes give identical MD5s, so republishing the same content passes.
            for (const Staged &file : staged) {
                if (QFileInfo::exists(file.target) && md5Of(file.target) != md5Of(file.partial)) {
                    *error =
                        QStringLiteral("\"%1\" is already published with other content; give the package or "
                                       "version a new version, or pass --replace")
                            .arg(relativeTo(out, file.target));
                    *badInput = true;
                    removeStaged(staged);
                    return false;
                }
            }
        }
        // Packages first, the manifest last: a manifest is never served before
        // the packages it names.
        for (const Staged &file : staged) {
            // The old target is removed first because QFile::rename() does not overwrite an
            // existing file.
            QFile::remove(file.target);
            if (!QFile::rename(file.partial, file.target)) {
                *error = QStringLiteral("cannot move \"%1\" into place").arg(file.target);
                removeStaged(staged);
                return false;
            }
        }
        // A signature of the manifest this run replaced would be refused by
        // every tool with keys; better none than a wrong one.
        if (!signing && manifestChanges)
            QFile::remove(signatureTarget);
        // Reports each package's tree path, its archive MD5 and the number of files it lists.
        for (const ManifestPackage &package : manifestPackages) {
            result->lines << QStringLiteral("package %1 %2: %3 (md5 %4, %5 files)")
                                 .arg(package.name, package.version,
                                      relativeTo(out,
                                                 servertree::packagePath(out, package.name, package.version)),
                                      package.md5)
                                 .arg(package.files.size());
        }
        result->lines
            << QStringLiteral("manifest %1: %2").arg(request.version, relativeTo(out, manifestTarget));
        // Prints the public key derived from the secret key, so the report shows which key the
        // signature belongs to.
        if (signing)
            result->lines << QStringLiteral("signature %1: %2 (public key %3)")
                                 .arg(request.version, relativeTo(out, signatureTarget),
                                      QString::fromLatin1(publicKeyText(secretKey)));
    }

    *badInput = false;
    // From here on badInput is already false, so a failure is reported as the disk's fault. Each
    // answer is written straight to its final path rather than staged.
    const struct {
        QString path;
        QByteArray bytes;
    } fixedFiles[] = {
        {servertree::testFilePath(out), servertree::testFileBytes()},
        // The tool ignores what these answer; they only have to answer 200.
        {servertree::updatePath(out, QStringLiteral("acquire")), QByteArray()},
        {servertree::updatePath(out, QStringLiteral("report")), QByteArray()},
        {servertree::statisticsPath(out), QByteArray()},
        {servertree::updatePath(out, QStringLiteral("check4update")),
         servertree::checkAnswer(offer, request.rule)},
    };
    // Stops at the first file that cannot be written; earlier answers of this run stay written.
    for (const auto &file : fixedFiles) {
        if (!platform::writeFileAtomically(file.path, file.bytes, error))
            return false;
    }
    // Reports the offer on every successful run, whether or not it published.
    result->lines << QStringLiteral("update/check4update offers %1 (rule %2)").arg(offer).arg(request.rule);
    return true;
}
