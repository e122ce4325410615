#include "platform/linux/bounded_command.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char **environ;

namespace platform {

namespace {

constexpr int kOutputLimit = 64 * 1024;
constexpr long kPollNanoseconds = 20L * 1000 * 1000;

/// Owns a file descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

/// Owns the spawn attribute objects.
class SpawnSetup {
  public:
    SpawnSetup() {
        fileActionsReady_ = ::posix_spawn_file_actions_init(&fileActions_) == 0;
        attributesReady_ = ::posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (fileActionsReady_)
            ::posix_spawn_file_actions_destroy(&fileActions_);
        if (attributesReady_)
            ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
    bool ready() const { return fileActionsReady_ && attributesReady_; }
    posix_spawn_file_actions_t *fileActions() { return &fileActions_; }
    posix_spawnattr_t *attributes() { return &attributes_; }

  private:
    posix_spawn_file_actions_t fileActions_{};
    posix_spawnattr_t attributes_{};
    bool fileActionsReady_ = false;
    bool attributesReady_ = false;
};

void drain(int fd, QByteArray *output) {
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        if (output && output->size() < kOutputLimit)
            output->append(buffer, static_cast<int>(got));
    }
}

void sleepBriefly() {
    const struct timespec interval = {0, kPollNanoseconds};
    ::nanosleep(&interval, nullptr);
}

} // namespace

int runBoundedCommand(const QStringList &arguments, int timeoutMs, QByteArray *output) {
    if (arguments.isEmpty())
        return -1;
    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (!setup.ready())
        return -1;
    Descriptor readEnd;
    Descriptor writeEnd;
    if (output) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
        // Read while waiting so a talkative child never blocks on a full pipe.
        ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
        ::posix_spawn_file_actions_adddup2(setup.fileActions(), writeEnd.get(), STDOUT_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(setup.fileActions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(setup.fileActions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(setup.fileActions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A caller that ignores SIGCHLD or blocks signals must not pass that on.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    ::posix_spawnattr_setsigmask(setup.attributes(), &noSignals);
    // Ignored signals stay ignored across exec; only SETSIGDEF resets them.
    sigset_t allSignals;
    sigfillset(&allSignals);
    ::posix_spawnattr_setsigdefault(setup.attributes(), &allSignals);
    ::posix_spawnattr_setflags(setup.attributes(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    if (::posix_spawn(&pid, argv.front(), setup.fileActions(), setup.attributes(), argv.data(), environ) != 0)
        return -1;
    writeEnd.reset();

    QElapsedTimer clock;
    clock.start();
    int status = 0;
    for (;;) {
        drain(readEnd.get(), output);
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (clock.elapsed() >= timeoutMs) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        sleepBriefly();
    }
    drain(readEnd.get(), output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform
