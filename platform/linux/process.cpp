#include "platform/process.h"

#include "platform/linux/proc_entries.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char **environ;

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

/// An argument vector in the system's encoding, owned for the duration of a spawn.
class ArgumentVector {
  public:
    explicit ArgumentVector(const QStringList &arguments) {
        for (const QString &argument : arguments)
            storage_.push_back(QFile::encodeName(argument));
        for (QByteArray &bytes : storage_)
            pointers_.push_back(bytes.data());
        pointers_.push_back(nullptr);
    }
    char *const *argv() const { return pointers_.data(); }
    const char *file() const { return pointers_.front(); }

  private:
    std::vector<QByteArray> storage_;
    std::vector<char *> pointers_;
};

/// Spawn attributes, destroyed with the object.
class SpawnAttributes {
  public:
    explicit SpawnAttributes(bool ownSession) {
        ::posix_spawnattr_init(&attr_);
        // Signal dispositions and the mask a thread of ours may have changed are
        // not the child's business: it starts with the defaults.
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        ::posix_spawnattr_setsigmask(&attr_, &none);
        ::posix_spawnattr_setsigdefault(&attr_, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (ownSession)
            flags |= POSIX_SPAWN_SETSID;
        ::posix_spawnattr_setflags(&attr_, flags);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    const posix_spawnattr_t *get() const { return &attr_; }

  private:
    posix_spawnattr_t attr_;
};

/// A file descriptor closed with the object.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// glibc's posix_spawn returns only after the child has replaced its image (or
// with the error that stopped it), so a zero result means the program runs.
// A file that another thread's fork still holds open for writing refuses exec
// for a moment (ETXTBSY); that passes, so the start is tried a few times.
int spawnWithRetry(pid_t *child, const ArgumentVector &argv, const SpawnAttributes &attributes) {
    int result = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = ::posix_spawnp(child, argv.file(), nullptr, attributes.get(), argv.argv(), environ);
        if (result != ETXTBSY)
            break;
        const struct timespec pause { 0, 50 * 1000 * 1000 };
        ::nanosleep(&pause, nullptr);
    }
    return result;
}

int waitForExit(pid_t pid) {
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const ArgumentVector argv(arguments);
    const SpawnAttributes attributes(true);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    Descriptor readEnd(fds[0]);
    Descriptor writeEnd(fds[1]);

    // The intermediate process starts the program and exits at once; the
    // program is then adopted by the system's reaper, which collects it when it
    // ends, so it never lingers as a zombie of ours however long we live.
    const pid_t intermediate = ::fork();
    if (intermediate < 0)
        return 0;
    if (intermediate == 0) {
        SpawnReport report{0, 0};
        report.error = spawnWithRetry(&report.child, argv, attributes);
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
    const ArgumentVector argv(arguments);
    const SpawnAttributes attributes(false);
    pid_t child = 0;
    if (spawnWithRetry(&child, argv, attributes) != 0)
        return -1;
    return waitForExit(child);
}

} // namespace platform
