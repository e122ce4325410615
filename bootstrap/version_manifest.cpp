// Reading of the manifest document that describes one product version.
#include "bootstrap/version.h"

#include <QBuffer>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

namespace {

/// Whether `text` can name a folder inside the package cache: a single, real
/// path component. Manifests come from the network, and a name such as ".." or
/// "a/../../x" would put the package's cache folder (which parsing creates and
/// downloads later clean out) somewhere else on the disk. A manifest naming
/// such a package is refused whole: leaving the package out would let the
/// install go on, and be recorded as complete, without it. A colon is refused
/// too: it names a drive or a file's data stream on Windows, and a path that
/// starts with one is a built-in resource to Qt, not a file in the cache. So is
/// a trailing dot or blank: Windows drops them, and "core." would share the
/// folder of "core".
bool isSafePathComponent(const QString &text) {
    if (text.isEmpty() || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

bool CVersion::parseManifest(const QByteArray &bytes) {
    std::vector<Package> packages;
    // Every parse starts from an empty map: keys of an earlier document (a
    // truncated one from another download base) must not outlive it and make
    // the version look incomplete later.
    QMap<QString, QString> integrity;
    QString entryFile;
    QString entryFunction;

    // Only start tags matter and they count wherever they stand; a document that
    // breaks off simply ends the reading with what was read so far.
    // Read through a device, the reader decodes the document a few kilobytes
    // at a time; given the bytes themselves it would hold all of them decoded
    // at once, twice their size.
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&source);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef element = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (element == QLatin1String("Package")) {
            if (!attributes.hasAttribute(QLatin1String("name")) ||
                !attributes.hasAttribute(QLatin1String("version")) ||
                !attributes.hasAttribute(QLatin1String("hash")))
                continue;
            const QString name = attributes.value(QLatin1String("name")).toString();
            const QString version = attributes.value(QLatin1String("version")).toString();
            if (!isSafePathComponent(name) || !isSafePathComponent(version))
                return false;
            // The record decodes the hash and creates the package's cache folder.
            packages.emplace_back(name, version, attributes.value(QLatin1String("hash")).toString());
            // Checked beside the MD5 when given; signed manifests always give it.
            if (attributes.hasAttribute(QLatin1String("sha256")))
                packages.back().setSha256(attributes.value(QLatin1String("sha256")).toString());
        } else if (element == QLatin1String("Entry")) {
            entryFile = attributes.value(QLatin1String("file")).toString();
            entryFunction = attributes.value(QLatin1String("function")).toString();
        } else if (element == QLatin1String("FileIntegrity")) {
            // The list is walked in place: with a hundred thousand files a
            // copy of it and a list of its pieces would cost more memory than
            // the map that is kept.
            const QStringRef list = attributes.value(QLatin1String("fileList"));
            int start = 0;
            while (start <= list.size()) {
                int end = list.indexOf(QLatin1Char('|'), start);
                if (end < 0)
                    end = list.size();
                const QStringRef piece = list.mid(start, end - start);
                // A piece with a drive letter or a second colon is not a
                // relative path with its hash and is left out.
                const int colon = piece.indexOf(QLatin1Char(':'));
                if (colon >= 0 && piece.indexOf(QLatin1Char(':'), colon + 1) < 0)
                    integrity.insert(piece.left(colon).toString(), piece.mid(colon + 1).toString());
                start = end + 1;
            }
        }
    }

    if (entryFile.isEmpty() || entryFunction.isEmpty())
        return false;
    manifestBytes_ = bytes;
    packages_ = std::move(packages);
    integrity_ = std::move(integrity);
    entryFile_ = entryFile;
    entryFunction_ = entryFunction;
    return true;
}
