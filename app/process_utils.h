#pragma once

#include <QString>
#include <QStringList>

/// Starts the command line (split with splitCommandLine; the first item is the
/// program, searched on PATH when it has no folder part) as a detached process
/// that inherits the environment, the current folder and the standard streams.
/// Does not wait for it. Returns 1 when the process was started, 0 otherwise.
int startProcess(const QString &commandLine);

/// Starts `program` with exactly `arguments`, empty ones included (a command
/// line split again would drop them), as startProcess starts its command line.
/// Returns 1 when the process was started, 0 otherwise.
int startProgram(const QString &program, const QStringList &arguments);

/// Copies this executable to a new unique file in the temporary folder (beside
/// this executable when programs cannot run from there) and starts that copy
/// with `arguments`; the copy's file is unlinked as soon as the child runs from
/// it. Returns what startProcess returns. Blocks for the copy and at most a few
/// seconds while the child starts.
int startFromTempCopy(const QStringList &arguments);

/// Number of running processes whose executable has this executable's file name
/// (case-insensitive) and is this very file (same device and inode), this
/// process included. Processes that cannot be inspected do not count.
int countSelfInstances();

/// Kills (SIGKILL) every other process whose executable has this executable's
/// file name, case-insensitive, in any folder. Processes that cannot be
/// signalled are left alone. Does not wait for them to end.
void killOtherInstances();

/// Runs `program` with `arguments` with administrator rights (directly when
/// this process already has them, through the system's elevation prompt
/// otherwise) and waits without limit for it to end. Returns its exit code, or
/// -1 when it could not be started or elevation was refused.
int runElevated(const QString &program, const QStringList &arguments);
