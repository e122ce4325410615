#pragma once

#include "tests/support/sandbox.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace testsupport {

/// A published server tree served by the real nginx through tools/serve/serve.sh
/// on a free loopback port, as download base, update-check server and statistics
/// collector. Its state (configuration, pid file, access log) lies in a temporary
/// folder of its own. The server is stopped by its pid, with the command the
/// script printed, when the object goes.
class ServedTree {
  public:
    /// Starts serving `root` and waits for the script to report the server running.
    explicit ServedTree(const QString &root);
    ~ServedTree();
    ServedTree(const ServedTree &) = delete;
    ServedTree &operator=(const ServedTree &) = delete;

    /// Whether the server runs; errorString() says why not.
    bool running() const { return pid_ > 0; }
    QString errorString() const { return error_; }
    /// "http://127.0.0.1:<port>", without a trailing slash.
    QString baseUrl() const { return baseUrl_; }
    /// The nginx master's process id.
    qint64 pid() const { return pid_; }
    /// The debug.ini text the script printed ([General] and the four addresses).
    QByteArray debugIni() const { return debugIni_; }
    /// Everything the script printed.
    QByteArray scriptOutput() const { return output_; }
    /// Path of the access log, one line per request with its query string.
    QString accessLogPath() const;
    QByteArray accessLog() const;
    /// Whether the access log holds `fragment`, waiting up to `timeoutMs` for it:
    /// nginx logs a request only after its answer went out.
    bool logContains(const QByteArray &fragment, int timeoutMs = 30000) const;

    /// Stops the server with the script's stop command and waits until the master
    /// has ended and its pid file is gone. True when it did within `timeoutMs`.
    bool stop(int timeoutMs = 60000);

  private:
    ScopedTempDir state_;
    QByteArray output_;
    QByteArray debugIni_;
    QString baseUrl_;
    QByteArray stopCommand_;
    qint64 pid_ = 0;
    QString error_;
};

/// Whether process `pid` has ended; a zombie left for the system to reap counts as
/// ended. Reads /proc.
bool processEnded(qint64 pid);

} // namespace testsupport
