#pragma once

// Builders of install roots for the product tests: version directories holding
// a manifest and a copy of the test product library.
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace producttest {

/// Path of the built stand-in product library.
inline QString testProductLibrary() {
    return QStringLiteral(WRENKIT_TEST_PRODUCT_PATH);
}

/// Path of the program that keeps a library mapped.
inline QString libraryHolder() {
    return QStringLiteral(WRENKIT_LIBRARY_HOLDER_PATH);
}

/// A manifest naming `entryFile` and `function`, with `body` (Package or
/// FileIntegrity elements) before the Entry element.
inline QByteArray manifestXml(const QString &entryFile, const QString &function,
                              const QString &body = QString()) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Manifest>\n%1\n"
                          "  <Entry file=\"%2\" function=\"%3\"/>\n</Manifest>\n")
        .arg(body, entryFile, function)
        .toUtf8();
}

/// A Package element.
inline QString packageXml(const QString &name, const QString &version, const QString &hash) {
    return QStringLiteral("  <Package name=\"%1\" version=\"%2\" hash=\"%3\"/>\n").arg(name, version, hash);
}

/// Installs a version into `directory` (created as needed): its manifest.xml
/// (unless `manifest` is empty) and a copy of the test product library under
/// `entryFile` (unless that is empty). Returns false when a file could not be written.
inline bool installVersionAt(const QString &directory, const QByteArray &manifest,
                             const QString &entryFile = QStringLiteral("libquorvia.so")) {
    QDir().mkpath(directory);
    if (!manifest.isEmpty() &&
        !testsupport::writeFile(QDir(directory).filePath(QStringLiteral("manifest.xml")), manifest))
        return false;
    if (entryFile.isEmpty())
        return true;
    const QString target = QDir(directory).filePath(entryFile);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    return QFile::copy(testProductLibrary(), target);
}

/// Installs an intact version `version` under `root` whose entry is the test
/// product's function (or `function`), with `body` in its manifest.
inline bool installVersion(const QString &root, const QString &version, const QString &body = QString(),
                           const QString &function = QStringLiteral("quorviaMain")) {
    return installVersionAt(QDir(root).filePath(version),
                            manifestXml(QStringLiteral("libquorvia.so"), function, body));
}

/// Writes versions.ini of `root` with the raw value `list` of the key `versions`.
inline bool writeVersionsIni(const QString &root, const QString &list) {
    return testsupport::writeFile(QDir(root).filePath(QStringLiteral("versions.ini")),
                                  QStringLiteral("[General]\nversions=%1\n").arg(list).toUtf8());
}

/// The raw value of the `versions` line of `root`'s versions.ini, or a null text.
inline QString versionsLine(const QString &root) {
    const QString text =
        QString::fromUtf8(testsupport::readFile(QDir(root).filePath(QStringLiteral("versions.ini"))));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("versions=")))
            return line.mid(9).trimmed();
    }
    return QString();
}

} // namespace producttest
