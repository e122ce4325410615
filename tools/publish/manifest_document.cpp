#include "manifest_document.h"

#include <QXmlStreamWriter>

QByteArray manifestDocument(const QString &version, const std::vector<ManifestPackage> &packages,
                            const QString &entryFile, const QString &entryFunction) {
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Manifest"));
    writer.writeAttribute(QStringLiteral("version"), version);
    for (const ManifestPackage &package : packages) {
        writer.writeEmptyElement(QStringLiteral("Package"));
        writer.writeAttribute(QStringLiteral("name"), package.name);
        writer.writeAttribute(QStringLiteral("version"), package.version);
        writer.writeAttribute(QStringLiteral("hash"), package.md5);
        // Tools that know only the MD5 ignore the attribute; signed manifests
        // need it, since only a digest nobody can collide binds a package.
        writer.writeAttribute(QStringLiteral("sha256"), package.sha256);
    }
    writer.writeEmptyElement(QStringLiteral("Entry"));
    writer.writeAttribute(QStringLiteral("file"), entryFile);
    writer.writeAttribute(QStringLiteral("function"), entryFunction);
    // Every installed file is listed, so an installation that lost one is seen
    // as damaged and not launched.
    for (const ManifestPackage &package : packages) {
        writer.writeEmptyElement(QStringLiteral("FileIntegrity"));
        writer.writeAttribute(QStringLiteral("package"), package.name);
        writer.writeAttribute(QStringLiteral("fileList"), package.files.join(QLatin1Char('|')));
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}
