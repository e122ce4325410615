/*
 * Runs a cpp-httplib server on loopback with its own listening thread. Every request goes through
 * dispatch, which records it and then runs the handler found for its exact path. The serve helpers
 * fill that table with canned behaviours: fixed bodies, redirects, chunked, throttled, cut,
 * endless or stalled bodies. mutex_ guards the route table and the record, but handlers run
 * outside it. The destructor sets stopping_ first, and the long-running body providers poll it so
 * that stopping and joining are not held up by them.
 */
#include "tests/support/posix/http_server.h"

#include <httplib.h>

#include <cctype>

#include <algorithm>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string toStd(const QString &text) {
    return text.toStdString();
}

bool equalsIgnoringCase(const std::string &a, const std::string &b) {
    // The size check comes first so std::equal never reads past the end of b. Casting to unsigned
    // char keeps std::tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Sleeps in short steps so a stopping server is never held up by a slow body.
bool sleepUnlessStopping(const HttpServer &server, int milliseconds) {
    // Stepping in 10 ms slices means a stop is noticed within about 10 ms. The final check reports
    // a stop that came during the last slice.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        if (server.stopping())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !server.stopping();
}

} // namespace

std::string RecordedRequest::header(const std::string &name) const {
    // A linear scan is used because the multimap's own ordering is case-sensitive and cannot find
    // "content-type" under "Content-Type".
    for (const auto &entry : headers)
        if (equalsIgnoringCase(entry.first, name))
            return entry.second;
    return std::string();
}

std::string RecordedRequest::queryItem(const std::string &name) const {
    const auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
}

// The ".*" patterns send every path of these methods to dispatch, which then picks the exact route
// or answers 404.
HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        dispatch(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    // The listening thread starts only when binding succeeded, so a port of 0 or less means no
    // server runs.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ > 0)
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already accepts connections once bound; waiting for the loop
    // only keeps the first request from queueing behind thread start-up.
    for (int i = 0; i < 500 && port_ > 0 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

HttpServer::~HttpServer() {
    // This must be set before stop(), or an endless or stalled body would keep its connection
    // thread busy and the join would wait on it.
    stopping_ = true;
    server_->stop();
    // The thread is not joinable when binding failed and no thread was started.
    if (thread_.joinable())
        thread_.join();
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString HttpServer::url(const QString &path) const {
    return baseUrl() + path;
}

void HttpServer::route(const QString &path, Handler handler) {
    std::lock_guard<std::mutex> guard(mutex_);
    // A second call for the same path replaces the earlier handler; the key is the path without
    // its query.
    routes_[toStd(path)] = std::move(handler);
}

void HttpServer::serve(const QString &path, const QByteArray &body, int status, const QString &contentType) {
    // The body is copied into the handler, so later changes to the caller's QByteArray do not
    // change what is served.
    const std::string content = body.toStdString();
    const std::string type = toStd(contentType);
    route(path, [content, type, status](const httplib::Request &, httplib::Response &response) {
        response.status = status;
        response.set_content(content, type.c_str());
    });
}

void HttpServer::serveStatus(const QString &path, int status) {
    route(path, [status](const httplib::Request &, httplib::Response &response) {
        response.status = status;
        // For example, 503 yields the body "status 503".
        response.set_content("status " + std::to_string(status), "text/plain");
    });
}

void HttpServer::redirect(const QString &path, const QString &target, int status) {
    const std::string location = toStd(target);
    route(path, [location, status](const httplib::Request &, httplib::Response &response) {
        response.set_redirect(location, status);
    });
}

void HttpServer::serveWithoutLength(const QString &path, const QByteArray &body) {
    // A shared_ptr lets every copy of the handler and provider use one buffer instead of copying
    // the body per request.
    const auto content = std::make_shared<std::string>(body.toStdString());
    route(path, [content](const httplib::Request &, httplib::Response &response) {
        response.status = 200;
        response.set_chunked_content_provider(
            "application/octet-stream", [content](size_t offset, httplib::DataSink &sink) {
                // The provider writes everything left in one call. The next call, whose offset is
                // then the full size, ends the chunked body.
                if (offset < content->size())
                    sink.write(content->data() + offset, content->size() - offset);
                else
                    sink.done();
                return true;
            });
    });
}

void HttpServer::serveTrickle(const QString &path, const QByteArray &body, int bytesPerSecond,
                              int initialDelayMs) {
    const auto content = std::make_shared<std::string>(body.toStdString());
    // Ten pieces a second keep the rate smooth without flooding the socket.
    const size_t piece = std::max<size_t>(1, static_cast<size_t>(bytesPerSecond) / 10);
    const int pause = static_cast<int>(1000 * piece / static_cast<size_t>(std::max(1, bytesPerSecond)));
    route(path, [this, content, piece, pause, initialDelayMs](const httplib::Request &,
                                                              httplib::Response &response) {
        response.status = 200;
        response.set_content_provider(
            content->size(), "application/octet-stream",
            [this, content, piece, pause, initialDelayMs](size_t offset, size_t length,
                                                          httplib::DataSink &sink) {
                // The delay applies only before the first byte. Returning false when the server
                // stops aborts the response.
                if (offset == 0 && initialDelayMs > 0 && !sleepUnlessStopping(*this, initialDelayMs))
                    return false;
                // length is what the library still expects, so the last piece may be shorter than
                // `piece`.
                const size_t count = std::min(piece, length);
                if (!sink.write(content->data() + offset, count))
                    return false;
                return sleepUnlessStopping(*this, pause);
            });
    });
}

void HttpServer::serveCut(const QString &path, const QByteArray &body, qint64 cutAfter) {
    const auto content = std::make_shared<std::string>(body.toStdString());
    // A negative cutAfter is clamped to 0, so no body byte is sent at all.
    const size_t cut = static_cast<size_t>(std::max<qint64>(0, cutAfter));
    route(path, [content, cut](const httplib::Request &, httplib::Response &response) {
        response.status = 200;
        response.set_content_provider(content->size(), "application/octet-stream",
                                      [content, cut](size_t offset, size_t length, httplib::DataSink &sink) {
                                          if (offset >= cut)
                                              return false; // closes the connection mid-body
                                          // Example: a 1000-byte body cut at 300 writes 300 bytes
                                          // (when length allows), and the next call, at offset
                                          // 300, returns false.
                                          const size_t count = std::min(length, cut - offset);
                                          return sink.write(content->data() + offset, count);
                                      });
    });
}

void HttpServer::serveEndless(const QString &path) {
    route(path, [this](const httplib::Request &, httplib::Response &response) {
        response.status = 200;
        response.set_chunked_content_provider("application/octet-stream",
                                              [this](size_t, httplib::DataSink &sink) {
                                                  // One 16 KiB block is shared by every request,
                                                  // because it is static.
                                                  static const std::string block(16384, 'x');
                                                  // The body ends only when the server stops or a
                                                  // write fails because the client left.
                                                  if (stopping())
                                                      return false;
                                                  return sink.write(block.data(), block.size());
                                              });
    });
}

void HttpServer::serveStall(const QString &path, const QByteArray &body, qint64 stallAfter) {
    const auto content = std::make_shared<std::string>(body.toStdString());
    const size_t stall = static_cast<size_t>(std::max<qint64>(0, stallAfter));
    route(path, [this, content, stall](const httplib::Request &, httplib::Response &response) {
        response.status = 200;
        response.set_content_provider(
            content->size(), "application/octet-stream",
            [this, content, stall](size_t offset, size_t length, httplib::DataSink &sink) {
                // Bytes before `stall` go out normally. After that the provider sleeps in 50 ms
                // steps until the server stops, then returns false.
                if (offset < stall)
                    return sink.write(content->data() + offset, std::min(length, stall - offset));
                while (sleepUnlessStopping(*this, 50)) {
                }
                return false;
            });
    });
}

std::vector<RecordedRequest> HttpServer::requests() const {
    std::lock_guard<std::mutex> guard(mutex_);
    // A copy is returned, so the caller can inspect it while the server keeps recording.
    return requests_;
}

int HttpServer::requestCount(const QString &path) const {
    const std::string wanted = toStd(path);
    std::lock_guard<std::mutex> guard(mutex_);
    // The count matches exact paths without their query, so "/a?x=1" and "/a" both count for "/a".
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](const RecordedRequest &r) { return r.path == wanted; }));
}

void HttpServer::clearRequests() {
    std::lock_guard<std::mutex> guard(mutex_);
    requests_.clear();
}

void HttpServer::dispatch(const httplib::Request &request, httplib::Response &response) {
    Handler handler;
    {
        // Recording and lookup share one lock. The handler is copied out so it runs unlocked:
        // route() may replace it meanwhile, and a slow handler does not block other requests.
        std::lock_guard<std::mutex> guard(mutex_);
        RecordedRequest record;
        record.method = request.method;
        record.path = request.path;
        record.query.insert(request.params.begin(), request.params.end());
        record.headers.insert(request.headers.begin(), request.headers.end());
        record.body = request.body;
        requests_.push_back(std::move(record));
        const auto found = routes_.find(request.path);
        if (found != routes_.end())
            handler = found->second;
    }
    if (handler) {
        handler(request, response);
        return;
    }
    response.status = 404;
    response.set_content("not found", "text/plain");
}

int closedLoopbackPort() {
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back. Any failure
    // returns 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Bound but never listening, then closed: connections to it are refused.
    ::close(fd);
    return port;
}

QByteArray connectivityTestFile() {
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
}

} // namespace testsupport
