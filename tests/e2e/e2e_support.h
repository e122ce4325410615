#pragma once

// Helpers shared by the end-to-end tests: where the built programs and the
// published demo lie, an install root with a tool and its debug.ini, what an
// installed version folder must hold, and reading the reference server's log.

#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

#include <string>

namespace e2etest {

inline const QString kDemoDir = QStringLiteral(QUORVIA_DEMO_DIR);
inline const QString kDemoServerDir = QStringLiteral(QUORVIA_DEMO_SERVER_DIR);
inline const QString kPublishPath = QStringLiteral(WRENKIT_PUBLISH_PATH);

/// Generous: the runs download, unpack and may wait for the statistics sender.
constexpr int kRunMs = 300000;

/// The environment of a tool run and of the product it launches: no display,
/// so the product prints what it shows and never waits for a window to close.
inline QProcessEnvironment headless() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), QString());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

/// Copies `program` into `root` (created when missing) as `name`, executable,
/// with `debugIni` beside it when it is not empty. The copy's path; empty on failure.
inline QString placeTool(const QString &program, const QString &root, const QByteArray &debugIni,
                         const QString &name = QStringLiteral("wrenkit")) {
    if (!QDir().mkpath(root))
        return QString();
    const QString target = QDir(root).filePath(name);
    if (!QFile::copy(program, target) ||
        !QFile::setPermissions(target, QFile::permissions(program) | QFileDevice::ExeOwner))
        return QString();
    if (!debugIni.isEmpty() &&
        !testsupport::writeFile(QDir(root).filePath(QStringLiteral("debug.ini")), debugIni))
        return QString();
    return target;
}

/// The `versions` value of `root`'s versions.ini, as stored.
inline QString versionsLine(const QString &root) {
    const QString text =
        QString::fromUtf8(testsupport::readFile(QDir(root).filePath(QStringLiteral("versions.ini"))));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("versions=")))
            return line.mid(9).trimmed();
    }
    return QString();
}

/// What a version folder must hold once installed: the product folder it was
/// published from, byte for byte, plus the version's manifest as published.
inline testsupport::Tree installedTree(const QString &productDir, const QString &serverDir,
                                       const QString &version) {
    testsupport::Tree tree = testsupport::readTree(productDir);
    tree[QStringLiteral("manifest.xml")] = testsupport::readFile(
        QDir(serverDir).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version)));
    return tree;
}

/// Whether one line of an access log holds every fragment.
inline bool hasLine(const QByteArray &log, const QByteArrayList &fragments) {
    for (const QByteArray &line : log.split('\n')) {
        bool all = !line.isEmpty();
        for (const QByteArray &fragment : fragments)
            all = all && line.contains(fragment);
        if (all)
            return true;
    }
    return false;
}

/// The fragment of a statistics request that carries run event `actType`; the
/// event's details travel JSON-encoded in the percent-encoded "moreinfo" item.
inline QByteArray runEventFragment(int actType) {
    return "%22act_type%22%3A%22" + QByteArray::number(actType) + "%22";
}

/// A child's outcome for failure messages.
inline std::string describe(const testsupport::ChildResult &result) {
    return "started " + std::to_string(result.started) + ", timed out " + std::to_string(result.timedOut) +
           ", exit " + std::to_string(result.exitCode) + "\nstdout: " + result.out.toStdString() +
           "\nstderr: " + result.err.toStdString();
}

} // namespace e2etest
