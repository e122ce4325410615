#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace testsupport {

/// One request as the loopback server saw it.
struct RecordedRequest {
    std::string method;                            ///< "GET", "HEAD", "POST", ...
    std::string path;                              ///< without the query
    std::multimap<std::string, std::string> query; ///< decoded query items
    std::multimap<std::string, std::string> headers;
    std::string body;

    /// The first value of header `name` (case-insensitive), empty when absent.
    std::string header(const std::string &name) const;
    /// The first value of query item `name`, empty when absent.
    std::string queryItem(const std::string &name) const;
};

/// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread
/// from construction to destruction. Routes are exact paths and may be set or
/// replaced at any time, also while it runs; an unknown path answers 404. Every
/// request is recorded before it is answered. HEAD is answered by the GET route
/// with the body left out.
class HttpServer {
  public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    /// Binds and starts listening; port() is valid when the constructor returns.
    HttpServer();
    /// Stops the server, ends trickling and endless bodies, joins its threads.
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>".
    QString baseUrl() const;
    /// baseUrl() followed by `path` (which starts with "/").
    QString url(const QString &path) const;

    /// Any handler for GET/HEAD/POST of `path`.
    void route(const QString &path, Handler handler);
    /// 200 (or `status`) with `body` and its length.
    void serve(const QString &path, const QByteArray &body, int status = 200,
               const QString &contentType = QStringLiteral("application/octet-stream"));
    /// A bare status with a short text body.
    void serveStatus(const QString &path, int status);
    /// A redirect (301, 302, ...) to `target` (a path or an absolute URL).
    void redirect(const QString &path, const QString &target, int status = 302);
    /// 200 with `body` sent chunked, so no Content-Length header (also on HEAD).
    void serveWithoutLength(const QString &path, const QByteArray &body);
    /// 200 announcing `body`'s length and sending it at about `bytesPerSecond`,
    /// in small pieces. `initialDelayMs` passes before the first byte.
    void serveTrickle(const QString &path, const QByteArray &body, int bytesPerSecond,
                      int initialDelayMs = 0);
    /// 200 announcing `body`'s full length, sending the first `cutAfter` bytes and closing.
    void serveCut(const QString &path, const QByteArray &body, qint64 cutAfter);
    /// 200 with a chunked body that never ends (until the client leaves or the server stops).
    void serveEndless(const QString &path);
    /// 200 announcing `body`'s length, then `stallAfter` bytes, then nothing
    /// until the client gives up or the server stops.
    void serveStall(const QString &path, const QByteArray &body, qint64 stallAfter);

    /// Every request recorded so far, oldest first. Any thread.
    std::vector<RecordedRequest> requests() const;
    /// How many requests asked for `path`.
    int requestCount(const QString &path) const;
    /// Forgets the recorded requests.
    void clearRequests();

    /// True once the server is stopping; long-running handlers poll it.
    bool stopping() const { return stopping_.load(); }

  private:
    void dispatch(const httplib::Request &request, httplib::Response &response);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Handler> routes_;
    std::vector<RecordedRequest> requests_;
};

/// A loopback port on which nobody listens (connections are refused).
int closedLoopbackPort();

/// The 35-byte 1x1 GIF whose MD5 is c2196de8ba412c60c22ab491af7b1409, the
/// connectivity test file.
QByteArray connectivityTestFile();

} // namespace testsupport
