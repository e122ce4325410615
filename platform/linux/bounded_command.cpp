/*
 * Runs a program as a child and waits for it for a bounded time. When output is wanted, the
 * child's standard output goes to a pipe whose write end is handed to ChildSpawn, and whose read
 * end is made non-blocking. The wait loop alternates between draining that read end, a
 * non-blocking reap with waitpid, a deadline check and a 20 ms sleep. A child that is still
 * running at the deadline is killed with SIGKILL and reaped before -1 is returned.
 */
#include "platform/linux/bounded_command.h"

#include "platform/linux/spawn.h"
#include "platform/linux/unique_fd.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Only this much output is kept; later chunks are still read, so the pipe keeps emptying, but they
// are dropped.
constexpr int kOutputLimit = 64 * 1024;
constexpr long kPollNanoseconds = 20L * 1000 * 1000;

// Reads until read() gives 0 (every writer closed) or -1 (the non-blocking pipe is empty for now);
// a negative fd means no output was asked for.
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
    UniqueFd readEnd;
    UniqueFd writeEnd;
    if (output) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
        // Read while waiting so a talkative child never blocks on a full pipe.
        ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    }
    SpawnOptions options;
    options.quietStreams = true;
    options.outputFd = writeEnd.get();
    const ChildSpawn spawn(arguments, options);
    pid_t pid = 0;
    if (spawn.start(&pid) != 0)
        return -1;
    // The parent's copy of the write end is closed, so the child holds the only writer and the
    // pipe reaches end of file once it is gone.
    writeEnd.reset();

    QElapsedTimer clock;
    clock.start();
    int status = 0;
    for (;;) {
        drain(readEnd.get(), output);
        // With WNOHANG, waitpid gives 0 while the child still runs.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        // With timeoutMs 10000, this fires after roughly 500 polls of 20 ms.
        if (clock.elapsed() >= timeoutMs) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        sleepBriefly();
    }
    // This picks up what the child wrote between the last poll and its exit.
    drain(readEnd.get(), output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform
