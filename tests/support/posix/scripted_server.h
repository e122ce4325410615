#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

/// A bare TCP server on 127.0.0.1 and a free port for answers no well-behaved
/// HTTP server gives: for every connection it reads the request head, writes
/// `reply` byte for byte and then closes the connection (or, with `holdOpen`,
/// keeps it open silently until the server goes).
class ScriptedServer {
  public:
    explicit ScriptedServer(const QByteArray &reply, bool holdOpen = false);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    QString url(const QString &path) const;
    /// Connections accepted so far.
    int connections() const { return connections_.load(); }

  private:
    void serve();

    QByteArray reply_;
    bool holdOpen_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

} // namespace testsupport
