#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

/// Identity of a file independent of the path it is reached by: two paths name
/// the same file when device and inode agree.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;

    bool operator==(const FileIdentity &other) const {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

/// Identity of the file `path` names (links followed); invalid when it cannot be
/// examined. Any thread.
FileIdentity fileIdentity(const QString &path);

/// One running process and the file it runs from.
struct ProcessImage {
    qint64 pid = 0;
    /// Base name of the executable file the process runs from.
    QString executableName;
    /// The executable the process runs from, even when that file has since been
    /// unlinked or replaced.
    FileIdentity executable;
};

/// Every process whose executable this user may inspect, at one moment.
/// Processes that end during the walk, zombies and kernel threads are left out.
/// Any thread; reads a few entries per process.
QList<ProcessImage> processSnapshot();

/// Identity of the executable process `pid` runs from; invalid when the process
/// is gone or cannot be inspected.
FileIdentity processExecutable(qint64 pid);

/// This process's id.
qint64 currentProcessId();

/// Ends process `pid` at once (SIGKILL). Returns false when it cannot be
/// signalled. Does not wait for it to end.
bool killProcess(qint64 pid);

/// Starts `arguments[0]` (searched on PATH when it holds no "/") with the
/// remaining items as its arguments. The child inherits the environment, the
/// current folder and the standard streams, runs in a session of its own and is
/// never waited for: an intermediate process starts it and exits, so the child
/// belongs to the system's reaper and leaves no zombie behind this process.
/// Returns the child's id once it runs the new program, or 0 when it could not
/// be started. Blocks only for the start.
qint64 spawnDetached(const QStringList &arguments);

/// Keeps a temporary copy of a program alive for the programs started from it
/// while the object lives, and has the system delete it once they have all
/// ended. Windows: a delete-on-close handle to the file, which the children
/// started meanwhile inherit; the file goes when the last of them exits. Linux
/// does nothing here: the caller unlinks the copy once the child runs from it,
/// and the running program keeps its content. Construct it before starting
/// the children, on the thread that starts them.
class TemporaryProgramHold {
  public:
    explicit TemporaryProgramHold(const QString &path);
    ~TemporaryProgramHold();
    TemporaryProgramHold(const TemporaryProgramHold &) = delete;
    TemporaryProgramHold &operator=(const TemporaryProgramHold &) = delete;

  private:
    quintptr handle_ = 0;
};

/// Starts `arguments[0]` like spawnDetached, but as this process's own child,
/// and waits without limit for it to end. Returns its exit status (0..255), or
/// -1 when it could not be started or was ended by a signal.
int spawnAndWait(const QStringList &arguments);

} // namespace platform
