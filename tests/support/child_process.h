#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

/// What a finished child left behind.
struct ChildResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1; ///< low 8 bits as the system reports them
    QByteArray out;
    QByteArray err;
};

/// Runs `program` with `arguments` in the current (sandboxed) environment plus
/// `extraEnv`, waits at most `timeoutMs` and kills it by its id when it overstays.
ChildResult runChild(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &extraEnv = QProcessEnvironment(), int timeoutMs = 60000,
                     const QString &workingDirectory = QString());

/// Path of the freshly built tool.
QString toolPath();
/// Path of the freshly built shared library for hosts.
QString sharedLibraryPath();
/// Copies the built tool to `directory` under the name `fileName`, executable.
/// Returns the copy's absolute path, or empty on failure.
QString copyTool(const QString &directory, const QString &fileName = QStringLiteral("wrenkit"));

/// Polls `condition` every 20 ms until it holds or `timeoutMs` passes.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 10000);

} // namespace testsupport

#include "tests/support/child_process_wait.h"
