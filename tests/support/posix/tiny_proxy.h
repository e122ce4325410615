#pragma once

#include <QString>

#include <memory>

class QProcess;

namespace testsupport {

/// A real forwarding HTTP proxy (Debian's tinyproxy) on 127.0.0.1 and a free
/// port, run in the foreground from a generated configuration for the object's
/// lifetime and stopped by its process id. It adds a "Via" header naming
/// tinyproxy to every request it forwards.
class TinyProxy {
  public:
    /// Starts the proxy and waits until it accepts connections; check running().
    TinyProxy();
    ~TinyProxy();
    TinyProxy(const TinyProxy &) = delete;
    TinyProxy &operator=(const TinyProxy &) = delete;

    bool running() const;
    int port() const { return port_; }
    /// "http://127.0.0.1:<port>".
    QString url() const;
    /// What the proxy logged so far (one line per connection and more).
    QString log() const;

  private:
    bool start(int port);
    void stop();

    std::unique_ptr<QProcess> process_;
    QString directory_;
    int port_ = 0;
};

/// Sets (or, with a null value, removes) an environment variable for the
/// object's lifetime and restores the previous state afterwards.
class ScopedEnvironmentVariable {
  public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

  private:
    QByteArray name_;
    QByteArray saved_;
    bool wasSet_;
};

/// Makes the proxy settings of the environment name `proxyUrl` (empty: no
/// proxy at all) for every scheme, with nothing exempted, for the object's lifetime.
class ScopedProxyEnvironment {
  public:
    explicit ScopedProxyEnvironment(const QString &proxyUrl);

  private:
    ScopedEnvironmentVariable variables_[8];
};

} // namespace testsupport
