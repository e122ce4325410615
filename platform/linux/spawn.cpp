#include "platform/linux/spawn.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char **environ;

namespace platform {

ChildSpawn::ChildSpawn(const QStringList &arguments, const SpawnOptions &options) {
    for (const QString &argument : arguments)
        storage_.push_back(QFile::encodeName(argument));
    for (QByteArray &bytes : storage_)
        argv_.push_back(bytes.data());
    argv_.push_back(nullptr);

    const bool attributesReady = ::posix_spawnattr_init(&attributes_) == 0;
    const bool actionsReady = ::posix_spawn_file_actions_init(&fileActions_) == 0;
    if (!attributesReady || !actionsReady) {
        if (attributesReady)
            ::posix_spawnattr_destroy(&attributes_);
        if (actionsReady)
            ::posix_spawn_file_actions_destroy(&fileActions_);
        return;
    }
    initialized_ = true;
    ready_ = !storage_.empty() && !storage_.front().isEmpty();

    // Signal dispositions and the mask a thread of ours may have changed are not
    // the child's business: it starts with the defaults. Ignored signals stay
    // ignored across exec; only SETSIGDEF resets them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownSession)
        flags |= POSIX_SPAWN_SETSID;
    ::posix_spawnattr_setflags(&attributes_, flags);

    if (options.quietStreams) {
        if (options.outputFd >= 0)
            ::posix_spawn_file_actions_adddup2(&fileActions_, options.outputFd, STDOUT_FILENO);
        else
            ::posix_spawn_file_actions_addopen(&fileActions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&fileActions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&fileActions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
}

ChildSpawn::~ChildSpawn() {
    if (initialized_) {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&fileActions_);
    }
}

// glibc's posix_spawn returns only after the child has replaced its image (or
// with the error that stopped it), so a zero result means the program runs.
int ChildSpawn::start(pid_t *child) const {
    if (!ready_)
        return EINVAL;
    int result = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        result = ::posix_spawnp(child, argv_.front(), &fileActions_, &attributes_, argv_.data(), environ);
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

} // namespace platform
