#pragma once

#include <QByteArray>
#include <QStringList>

#include <spawn.h>
#include <sys/types.h>

#include <vector>

namespace platform {

/// How a child started by ChildSpawn is set up.
struct SpawnOptions {
    /// The child leads a session of its own (no controlling terminal of ours).
    bool ownSession = false;
    /// Standard input and error on /dev/null, standard output on `outputFd`
    /// (or /dev/null when that is negative). Off: the child shares our streams.
    bool quietStreams = false;
    /// Descriptor the child's standard output goes to when `quietStreams` is set.
    int outputFd = -1;
};

/// Everything one start of a program needs, prepared up front: the argument
/// vector in the system's encoding, the spawn attributes and the stream set-up.
/// The child starts with default signal dispositions and an empty signal mask,
/// whatever a thread of ours changed. start() makes no allocation, so it may run
/// in a process forked from a threaded one. Not copyable; one thread at a time.
class ChildSpawn {
  public:
    /// Prepares a start of `arguments[0]` (searched on PATH when it holds no "/")
    /// with the remaining items as its arguments.
    ChildSpawn(const QStringList &arguments, const SpawnOptions &options);
    ~ChildSpawn();
    ChildSpawn(const ChildSpawn &) = delete;
    ChildSpawn &operator=(const ChildSpawn &) = delete;

    /// Starts the program and stores its id in `child`. Returns 0 once the child
    /// runs the new program, else the error that stopped it. A program file that
    /// another thread's fork still holds open for writing refuses exec for a
    /// moment (ETXTBSY); that passes, so the start is tried a few times. Blocks
    /// only for the start.
    int start(pid_t *child) const;

  private:
    std::vector<QByteArray> storage_;
    std::vector<char *> argv_;
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t fileActions_{};
    bool initialized_ = false;
    bool ready_ = false;
};

/// Waits without limit for the child `pid` to end. Its exit status (0..255), or
/// -1 when it was ended by a signal or cannot be waited for.
int waitForExit(pid_t pid);

} // namespace platform
