/*
 * Runs a child process with the system environment plus extra variables and collects how it ended:
 * whether it started, whether it overran its time, its exit code and both output streams. When
 * `started` is false, the other fields keep their defaults: timedOut false, exitCode -1 and empty
 * output. The path helpers return paths fixed at build time. copyTool puts a runnable copy of the
 * tool into a chosen directory.
 */
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace testsupport {

ChildResult runChild(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &extraEnv, int timeoutMs, const QString &workingDirectory) {
    ChildResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables in extraEnv replace system variables of the same name.
    env.insert(extraEnv);
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    result.started = process.waitForStarted(10000);
    if (!result.started)
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        process.kill(); // ends only the child we started, by its id
        // The bounded wait lets the killed child's status and buffered output be read below.
        process.waitForFinished(5000);
    }
    // A child ended by a signal, including the kill above, reports -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString toolPath() {
    return QStringLiteral(WRENKIT_TOOL_PATH);
}

QString sharedLibraryPath() {
    return QStringLiteral(WRENKIT_SHARED_PATH);
}

QString copyTool(const QString &directory, const QString &fileName) {
    QDir().mkpath(directory);
    const QString target = QDir(directory).absoluteFilePath(fileName);
    // An earlier copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    if (!QFile::copy(toolPath(), target))
        return {};
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return target;
}

} // namespace testsupport
