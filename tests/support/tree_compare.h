#pragma once

// Helpers shared by the publisher and end-to-end tests: what a folder holds, down to the bytes
// and the executable bits, and the published files a version consists of.

#include "tests/support/archive_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include <string>

namespace testsupport {

/// Relative paths of the files below `root` whose owner may execute them.
inline QSet<QString> executableFiles(const QString &root) {
    QSet<QString> result;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().permissions().testFlag(QFileDevice::ExeOwner))
            result.insert(QDir(root).relativeFilePath(it.filePath()));
    }
    return result;
}

/// MD5 of a file's bytes in lower-case hexadecimal; empty when it cannot be read.
inline QString md5Hex(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

/// MD5 of a file's bytes, 16 raw bytes.
inline QByteArray md5Raw(const QString &path) {
    return QByteArray::fromHex(md5Hex(path).toLatin1());
}

/// Files (not folders) of a tree read by testsupport::readTree.
inline QSet<QString> filesOf(const Tree &tree) {
    QSet<QString> files;
    for (const auto &item : tree) {
        if (!item.first.endsWith(QLatin1Char('/')))
            files.insert(item.first);
    }
    return files;
}

/// One line per entry of a tree with its size, for failure messages.
inline std::string describe(const Tree &tree) {
    std::string text;
    for (const auto &item : tree)
        text += "  " + item.first.toStdString() + " (" + std::to_string(item.second.size()) + " bytes)\n";
    return text;
}

} // namespace testsupport
