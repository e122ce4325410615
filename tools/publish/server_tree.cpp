/*
 * Builds the paths of a published server tree below the output folder, plus the bytes of its fixed
 * answers. Each path is joined with QDir::filePath, so out may be relative or absolute.
 */
#include "server_tree.h"

#include <QDir>
#include <QFileInfo>

namespace servertree {

QString manifestPath(const QString &out, const QString &version) {
    return QDir(out).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version));
}

QString packagePath(const QString &out, const QString &name, const QString &version) {
    return QDir(out).filePath(QStringLiteral("pc/wrenkit/%1/%1_%2.7z").arg(name, version));
}

QString testFilePath(const QString &out) {
    return QDir(out).filePath(QStringLiteral("pc/test.gif"));
}

QString updatePath(const QString &out, const QString &name) {
    return QDir(out).filePath(QStringLiteral("update/") + name);
}

QString statisticsPath(const QString &out) {
    return QDir(out).filePath(QStringLiteral("stat/c.gif"));
}

QByteArray testFileBytes() {
    return QByteArray::fromBase64(QByteArrayLiteral("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
}

// The version 1.2.0 under rule 1 gives {"updateInfo":"1.2.0","r":1}.
QByteArray checkAnswer(const QString &version, qint64 rule) {
    return QStringLiteral("{\"updateInfo\":\"%1\",\"r\":%2}").arg(version).arg(rule).toUtf8();
}

} // namespace servertree
