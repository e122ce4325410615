#include "platform/process.h"

#include "platform/linux/proc_entries.h"
#include "platform/linux/spawn.h"
#include "platform/linux/unique_fd.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

FileIdentity identityOf(const char *path) {
    FileIdentity identity;
    struct stat info {};
    if (::stat(path, &info) == 0) {
        identity.device = static_cast<quint64>(info.st_dev);
        identity.inode = static_cast<quint64>(info.st_ino);
        identity.valid = true;
    }
    return identity;
}

struct SpawnReport {
    int error;
    pid_t child;
};

} // namespace

FileIdentity fileIdentity(const QString &path) {
    if (path.isEmpty())
        return {};
    return identityOf(QFile::encodeName(path).constData());
}

QList<ProcessImage> processSnapshot() {
    QList<ProcessImage> processes;
    for (const qint64 pid : runningProcessIds()) {
        const QByteArray link = procEntry(pid, "exe");
        const QString target = imagePathOf(link);
        if (target.isEmpty())
            continue;
        ProcessImage image;
        image.pid = pid;
        image.executable = identityOf(link.constData());
        if (!image.executable.valid)
            continue;
        image.executableName = QFileInfo(target).fileName();
        processes << image;
    }
    return processes;
}

FileIdentity processExecutable(qint64 pid) {
    if (pid <= 0)
        return {};
    return identityOf(procEntry(pid, "exe").constData());
}

qint64 currentProcessId() {
    return ::getpid();
}

bool killProcess(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

qint64 spawnDetached(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return 0;
    // Everything the intermediate process needs is prepared before the fork:
    // in a threaded program the forked copy may only make simple system calls.
    SpawnOptions options;
    options.ownSession = true;
    const ChildSpawn spawn(arguments, options);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    // The intermediate process starts the program and exits at once; the
    // program is then adopted by the system's reaper, which collects it when it
    // ends, so it never lingers as a zombie of ours however long we live.
    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        return 0;
    if (intermediate == 0) {
        SpawnReport report{0, 0};
        report.error = spawn.start(&report.child);
        ssize_t written;
        do {
            written = ::write(writeEnd.get(), &report, sizeof report);
        } while (written < 0 && errno == EINTR);
        ::_exit(0);
    }
    writeEnd.reset();
    SpawnReport report{-1, 0};
    ssize_t got;
    do {
        got = ::read(readEnd.get(), &report, sizeof report);
    } while (got < 0 && errno == EINTR);
    waitForExit(intermediate);
    if (got != static_cast<ssize_t>(sizeof report) || report.error != 0)
        return 0;
    return report.child;
}

int spawnAndWait(const QStringList &arguments) {
    if (arguments.isEmpty() || arguments.front().isEmpty())
        return -1;
    const ChildSpawn spawn(arguments, SpawnOptions());
    pid_t child = 0;
    if (spawn.start(&child) != 0)
        return -1;
    return waitForExit(child);
}

// The caller unlinks the copy once the child runs from it; nothing to hold.
TemporaryProgramHold::TemporaryProgramHold(const QString &) {}

TemporaryProgramHold::~TemporaryProgramHold() = default;

} // namespace platform
