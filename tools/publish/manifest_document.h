#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// A package as the manifest names it.
struct ManifestPackage {
    QString name;
    QString version;
    /// MD5 of the package's 7z file, 32 lower-case hexadecimal digits.
    QString md5;
    /// SHA-256 of the package's 7z file, 64 lower-case hexadecimal digits.
    QString sha256;
    /// "path:md5" for every file the package installs, paths "/"-separated.
    QStringList files;
};

/// The manifest of product version `version`: one Package element per package in
/// install order, the Entry element, and one FileIntegrity list per package.
/// UTF-8 XML; the same input gives the same bytes.
QByteArray manifestDocument(const QString &version, const std::vector<ManifestPackage> &packages,
                            const QString &entryFile, const QString &entryFunction);
