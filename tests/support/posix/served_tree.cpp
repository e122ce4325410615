/*
 * Serves a directory tree over HTTP by running the repository's serve.sh script, which keeps its
 * state in a temporary directory. The constructor parses the script's output for a url, a pid, a
 * "[General]" ini section and a final stop command. When any of these is missing, error_ is set
 * and pid_ stays 0, so stop() then does nothing. stop() runs the printed command and waits until
 * the process is gone and its pid file is removed.
 */
#include "tests/support/posix/served_tree.h"

#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace testsupport {

namespace {

QString serveScript() {
    return QStringLiteral(WRENKIT_SOURCE_DIR "/tools/serve/serve.sh");
}

// The first line starting with key and "=" wins. For example, "pid=4321" gives "4321" for the key
// "pid"; no match gives an empty result.
QByteArray valueOf(const QByteArray &output, const QByteArray &key) {
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A missing /proc entry counts as ended, and so does a zombie, which no longer runs even
    // though it has not been reaped.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the state follows the last ")", as the name may hold one.
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    // Example: in "123 (a) b) Z 1" the last ")" is followed by a space, so the state letter sits
    // two bytes after it.
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

ServedTree::ServedTree(const QString &root) {
    // The script must exit by itself within 120 s while the server it started keeps running, since
    // that server's pid is waited on later.
    const ChildResult result =
        runChild(QStringLiteral("/bin/bash"),
                 {serveScript(), QStringLiteral("--root"), root, QStringLiteral("--state"), state_.path()},
                 QProcessEnvironment(), 120000);
    output_ = result.out;
    if (!result.started || result.timedOut || result.exitCode != 0) {
        error_ = QStringLiteral("serve.sh failed (exit %1): %2 %3")
                     .arg(result.exitCode)
                     .arg(QString::fromUtf8(result.out), QString::fromUtf8(result.err));
        return;
    }
    baseUrl_ = QString::fromUtf8(valueOf(output_, "url"));
    const QByteArray section = "[General]";
    const int iniStart = output_.indexOf(section);
    // The ini text runs from "[General]" up to the first blank line and keeps one newline. It is
    // set only when both markers are found in that order.
    const int iniEnd = output_.indexOf("\n\n", iniStart);
    if (iniStart >= 0 && iniEnd > iniStart)
        debugIni_ = output_.mid(iniStart, iniEnd - iniStart + 1);
    const QList<QByteArray> lines = output_.trimmed().split('\n');
    // The stop command is the last line of the trimmed output and must begin with "kill ".
    stopCommand_ = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
    const qint64 pid = valueOf(output_, "pid").toLongLong();
    if (baseUrl_.isEmpty() || pid <= 0 || !stopCommand_.startsWith("kill ")) {
        error_ = QStringLiteral("serve.sh printed no url, pid or stop command: %1")
                     .arg(QString::fromUtf8(output_));
        return;
    }
    pid_ = pid;
}

ServedTree::~ServedTree() {
    stop();
}

QString ServedTree::accessLogPath() const {
    return state_.filePath(QStringLiteral("access.log"));
}

QByteArray ServedTree::accessLog() const {
    return readFile(accessLogPath());
}

bool ServedTree::logContains(const QByteArray &fragment, int timeoutMs) const {
    // The access log is read again from the file on every poll.
    return waitFor([&] { return accessLog().contains(fragment); }, timeoutMs);
}

bool ServedTree::stop(int timeoutMs) {
    // There is nothing to stop after a failed start or an earlier successful stop.
    if (pid_ <= 0)
        return true;
    const qint64 pid = pid_;
    // The printed command names the master by its pid; nothing else is signalled.
    runChild(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(stopCommand_)});
    const QString pidFile = state_.filePath(QStringLiteral("nginx.pid"));
    // pid_ is cleared only once both conditions hold, so after a timeout the destructor's call to
    // stop() tries again.
    const bool ended = waitFor([&] { return processEnded(pid) && !QFileInfo::exists(pidFile); }, timeoutMs);
    if (ended)
        pid_ = 0;
    return ended;
}

} // namespace testsupport
