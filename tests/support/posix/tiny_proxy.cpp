/*
 * Runs tinyproxy as a foreground child on a loopback port, with its configuration and log in a
 * temporary folder that the destructor deletes. The constructor tries up to five fresh ports.
 * start() writes the configuration, launches the child and polls until the port accepts
 * connections; stop() terminates it and kills it if needed. Two scoped helpers set environment
 * variables and restore them on destruction, and the proxy one handles eight at a time.
 */
#include "tests/support/posix/tiny_proxy.h"

#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool acceptsConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

} // namespace

TinyProxy::TinyProxy() {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tinyproxy-XXXXXX"));
    // Auto-removal is off so the folder outlives this local QTemporaryDir; the destructor deletes
    // it instead.
    dir.setAutoRemove(false);
    directory_ = dir.path();
    // The free port is found by binding and releasing it, so another test may
    // take it first; a few fresh ports settle that.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt)
        start(closedLoopbackPort());
}

TinyProxy::~TinyProxy() {
    stop();
    if (!directory_.isEmpty())
        QDir(directory_).removeRecursively();
}

bool TinyProxy::running() const {
    return process_ && process_->state() == QProcess::Running;
}

QString TinyProxy::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString TinyProxy::log() const {
    QFile file(QDir(directory_).filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TinyProxy::start(int port) {
    stop();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    // With no tinyproxy on the PATH, or a port of zero or below, start() fails before anything is
    // written.
    if (program.isEmpty() || port <= 0)
        return false;
    const QString configPath = QDir(directory_).filePath(QStringLiteral("tinyproxy.conf"));
    const QString config = QStringLiteral("Port %1\n"
                                          "Listen 127.0.0.1\n"
                                          "Timeout 60\n"
                                          "LogFile \"%2\"\n"
                                          "LogLevel Info\n"
                                          "MaxClients 20\n"
                                          "Allow 127.0.0.1\n")
                               .arg(port)
                               .arg(QDir(directory_).filePath(QStringLiteral("tinyproxy.log")));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0)
        return false;
    file.close();

    process_ = std::make_unique<QProcess>();
    // Only the child's standard error is forwarded to ours; its standard output stays in the
    // QProcess buffer.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In the foreground it stays our child, with the user we run as.
    process_->start(program, {QStringLiteral("-d"), QStringLiteral("-c"), configPath});
    if (!process_->waitForStarted(10000)) {
        process_.reset();
        return false;
    }
    port_ = port;
    // The wait also ends when the child exits, for example because the port was taken, so that
    // failure is quick instead of lasting 20 seconds; running() then tells the two outcomes apart.
    if (waitFor([&] { return !running() || acceptsConnections(port); }, 20000) && running())
        return true;
    stop();
    return false;
}

void TinyProxy::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(10000);
        }
    }
    process_.reset();
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    // A null QByteArray removes the variable, while an empty but non-null one sets it to the empty
    // string.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // saved_ alone cannot tell an unset variable from an empty one, which is why wasSet_ is kept.
    if (wasSet_)
        qputenv(name_.constData(), saved_);
    else
        qunsetenv(name_.constData());
}

// An empty URL gives null values, which removes all four scheme variables. The all_proxy and
// no_proxy pairs are always removed, so nothing is routed elsewhere or exempted. Destruction runs
// in reverse order, restoring each variable.
ScopedProxyEnvironment::ScopedProxyEnvironment(const QString &proxyUrl)
    : variables_{{"http_proxy", proxyUrl.isEmpty() ? QByteArray() : proxyUrl.toUtf8()},
                 {"HTTP_PROXY", proxyUrl.isEmpty() ? QByteArray() : proxyUrl.toUtf8()},
                 {"https_proxy", proxyUrl.isEmpty() ? QByteArray() : proxyUrl.toUtf8()},
                 {"HTTPS_PROXY", proxyUrl.isEmpty() ? QByteArray() : proxyUrl.toUtf8()},
                 {"all_proxy", QByteArray()},
                 {"ALL_PROXY", QByteArray()},
                 {"no_proxy", QByteArray()},
                 {"NO_PROXY", QByteArray()}} {}

} // namespace testsupport
