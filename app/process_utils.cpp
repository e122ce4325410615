#include "app/process_utils.h"

#include "base/command_line.h"
#include "platform/crash_point.h"
#include "platform/elevation.h"
#include "platform/executable.h"
#include "platform/file_in_use.h"
#include "platform/process.h"
#include "platform/special_folders.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

namespace {

// The child normally runs from the copy by the time it is reported started;
// the wait only guards systems whose start returns earlier.
constexpr int kChildStartWaitMs = 5000;
constexpr int kChildStartPollMs = 10;

// Copies this executable into a new unique file in `folder` and makes it
// executable. Returns its path, or empty on failure.
// A copy is unlinked as soon as its child runs from it, so one that is still
// there after a minute belongs to a run that died between writing and starting
// it. Younger ones may be another run's copy about to start; one that a process
// runs from is left alone as well.
constexpr qint64 kStaleCopyAgeSeconds = 60;

void removeStaleCopiesIn(const QString &folder, const QString &toolName) {
    const QDir directory(folder);
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleCopyAgeSeconds);
    const QStringList names =
        directory.entryList({toolName + QStringLiteral("-??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString path = directory.filePath(name);
        if (QFileInfo(path).lastModified().toUTC() < staleBefore && !isFileMappedByAnyProcess(path))
            QFile::remove(path);
    }
}

QString makeCopyIn(const QString &folder) {
    const QString self = platform::executablePath();
    QFile source(self);
    if (self.isEmpty() || folder.isEmpty() || !source.open(QIODevice::ReadOnly))
        return {};
    removeStaleCopiesIn(folder, QFileInfo(self).fileName());
    QTemporaryFile copy(QDir(folder).filePath(QFileInfo(self).fileName() + QStringLiteral("-XXXXXX")));
    copy.setAutoRemove(false);
    if (!copy.open())
        return {};
    const QString path = copy.fileName();
    bool written = true;
    while (written && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        written = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    written = written && copy.flush();
    // The file must be closed before it runs: a file open for writing refuses exec.
    copy.close();
    if (!written || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner)) {
        QFile::remove(path);
        return {};
    }
    return path;
}

void waitUntilRunningFrom(qint64 pid, const platform::FileIdentity &image) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kChildStartWaitMs) {
        const platform::FileIdentity running = platform::processExecutable(pid);
        // A child that has already ended (and been reaped) no longer needs it either.
        if (!running.valid || running == image)
            return;
        QThread::msleep(kChildStartPollMs);
    }
}

} // namespace

int startProcess(const QString &commandLine) {
    return platform::spawnDetached(splitCommandLine(commandLine)) != 0 ? 1 : 0;
}

int startProgram(const QString &program, const QStringList &arguments) {
    return platform::spawnDetached(QStringList{program} + arguments) != 0 ? 1 : 0;
}

int startFromTempCopy(const QStringList &arguments) {
    // The temporary folder may forbid running programs (a noexec mount); the
    // executable's own folder, which the callers are about to change anyway,
    // is the second place to try.
    const QString folders[] = {platform::tempLocation(), platform::executableDirectory()};
    for (const QString &folder : folders) {
        const QString copy = makeCopyIn(folder);
        if (copy.isEmpty())
            continue;
        crashPoint("temp-copy");
        const platform::TemporaryProgramHold hold(copy);
        const platform::FileIdentity image = platform::fileIdentity(copy);
        const QString commandLine = QLatin1Char('"') + copy + QLatin1Char('"') + QLatin1Char(' ') +
                                    joinCommandLine(QString(), arguments);
        const qint64 pid = platform::spawnDetached(splitCommandLine(commandLine));
        // A running program keeps its file's content alive after the name is
        // gone, so the copy is unlinked as soon as the child runs from it and
        // nothing is left behind whenever the child ends.
        if (pid != 0)
            waitUntilRunningFrom(pid, image);
        QFile::remove(copy);
        if (pid != 0)
            return 1;
    }
    return 0;
}

int countSelfInstances() {
    const QString self = platform::executablePath();
    const QString name = QFileInfo(self).fileName();
    const platform::FileIdentity identity = platform::fileIdentity(self);
    int count = 0;
    for (const platform::ProcessImage &process : platform::processSnapshot()) {
        if (process.executableName.compare(name, Qt::CaseInsensitive) == 0 && process.executable == identity)
            ++count;
    }
    return count;
}

void killOtherInstances() {
    const QString name = QFileInfo(platform::executablePath()).fileName();
    const qint64 self = platform::currentProcessId();
    for (const platform::ProcessImage &process : platform::processSnapshot()) {
        if (process.pid != self && process.executableName.compare(name, Qt::CaseInsensitive) == 0)
            platform::killProcess(process.pid);
    }
}

int runElevated(const QString &program, const QStringList &arguments) {
    return platform::runElevatedAndWait(QDir::toNativeSeparators(QFileInfo(program).absoluteFilePath()),
                                        arguments);
}
