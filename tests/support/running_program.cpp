#include "tests/support/running_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {
const char kProgram[] = "/bin/sleep";
}

QByteArray RunningProgram::programBytes() {
    QFile file(QString::fromLatin1(kProgram));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RunningProgram::RunningProgram(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(QString::fromLatin1(kProgram), path)) {
        error_ = QStringLiteral("cannot copy %1 to %2").arg(QString::fromLatin1(kProgram), path);
        return;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // Long enough to outlast any test; the destructor ends it.
    process_.start(path, {QStringLiteral("3600")});
    // waitForStarted returns once the program image is executing, so the file is
    // held from here on.
    if (!process_.waitForStarted(30000))
        error_ = QStringLiteral("cannot start %1: %2").arg(path, process_.errorString());
}

RunningProgram::~RunningProgram() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill(); // the child started above, by its id
        process_.waitForFinished(30000);
    }
}

} // namespace testsupport
