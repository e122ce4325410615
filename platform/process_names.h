#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

/// The names under which one running process is known.
struct ProcessNameEntry {
    qint64 pid = 0;
    /// Base name of the process's executable file; empty when it cannot be read
    /// (another user's process, a kernel thread, a zombie).
    QString executableName;
    /// Base name of the program as the process was started (its first argument),
    /// split at "/" and "\"; empty when unknown. Programs run through a
    /// compatibility layer show their own name only here.
    QString commandName;
};

/// All processes visible to this user at one moment, plus the caller's own id.
struct ProcessNameSnapshot {
    qint64 ownPid = 0;
    QList<ProcessNameEntry> entries;
};

/// Walks the process table once. Processes that end during the walk are left
/// out. Never fails: an unreadable table gives an empty list. Any thread; reads
/// a few small files per process.
ProcessNameSnapshot takeProcessNameSnapshot();

} // namespace platform
