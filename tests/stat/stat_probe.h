#pragma once

// Runs the stat_probe fixture as a program of its own: copied into a private
// folder, optionally under another name and with a debug.ini beside it.
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace statprobe {

/// Copies the probe into `directory` as `fileName`; returns its path, empty on failure.
inline QString install(const QString &directory, const QString &fileName = QStringLiteral("stat_probe")) {
    QDir().mkpath(directory);
    const QString target = QDir(directory).absoluteFilePath(fileName);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(STAT_PROBE_PATH), target))
        return {};
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
    return target;
}

/// Writes a debug.ini that sends statistics to `statUrl` beside `probePath`.
inline bool pointAt(const QString &probePath, const QString &statUrl) {
    const QString ini = QFileInfo(probePath).dir().absoluteFilePath(QStringLiteral("debug.ini"));
    return testsupport::writeFile(ini, "statUrl=" + statUrl.toUtf8() + "\n");
}

/// The value of the line "<key>=..." in a probe's output.
inline QString outputValue(const QByteArray &output, const QString &key) {
    for (QByteArray line : output.split('\n')) {
        // A Windows program's text output ends its lines with CR LF.
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(key + QLatin1Char('=')))
            return text.mid(key.size() + 1);
    }
    return {};
}

} // namespace statprobe
