#pragma once

#include <QProcess>
#include <QString>

namespace testsupport {

/// A real program running from a chosen path: a copy of /bin/sleep placed there
/// and started, so the system holds the file as a running executable (opening it
/// for writing fails with "text file busy"). The child is killed by its id and
/// reaped when the object goes.
class RunningProgram {
  public:
    /// Copies the program to `path` (creating its folder) and starts it.
    explicit RunningProgram(const QString &path);
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    /// True when the copy runs.
    bool running() const { return process_.state() == QProcess::Running; }
    /// Why it does not run.
    QString errorString() const { return error_; }
    /// The bytes of the program file as copied.
    static QByteArray programBytes();

  private:
    QProcess process_;
    QString error_;
};

} // namespace testsupport
