#pragma once

#include "net/curl_easy.h"
#include "net/shared_proxy.h"
#include "net/transfer_policy.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

/// Which proxy a request uses when its caller gives no proxy text.
enum ProxyMode : int {
    AutoProxy = 0,   ///< `sharedProxy()` when it is set, else none
    NoProxy = 1,     ///< never a proxy
    SharedProxy = 2, ///< `sharedProxy()` (none when it is empty)
};

/// What one transfer came to. The transport and the server are kept apart: a
/// transfer may break down after the server answered.
struct HttpOutcome {
    /// libcurl's error number (6 resolve, 7 connect, 28 time-out, 23 write
    /// refused, ...); 0 when the transfer completed.
    int transportError = 0;
    /// The HTTP code of the last response (after redirects), even when the
    /// transfer failed afterwards; 0 when no response came.
    long httpStatus = 0;

    /// Whether the transfer completed and the server answered 200.
    bool ok() const { return transportError == 0 && httpStatus == 200; }
};

/// One HTTP(S) transfer on a libcurl easy handle. The body goes to a device the
/// caller opened for writing and is digested (MD5) on the way; headers are
/// consumed. A request is used by one thread from construction to destruction.
class HttpRequest {
  public:
    /// Prepares a GET of `url` into `device` (not owned, already open for
    /// writing). A non-empty `proxy` is always used; otherwise `mode` decides.
    /// The shared proxy is read here, once. No network traffic yet.
    HttpRequest(const QUrl &url, QIODevice *device, ProxyMode mode = AutoProxy,
                const QString &proxy = QString(), const TransferPolicy &policy = TransferPolicy());
    ~HttpRequest();
    HttpRequest(const HttpRequest &) = delete;
    HttpRequest &operator=(const HttpRequest &) = delete;

    /// Runs the transfer to its end on the calling thread (blocks) and returns
    /// what it came to.
    HttpOutcome perform();
    /// Asks for the headers only (HEAD) instead of the body. Before perform().
    void setHeadOnly(bool headOnly);
    /// Caps the receive speed at `bytesPerSecond`; 0 lifts the cap. Before perform().
    void setSpeedLimit(qint64 bytesPerSecond);
    /// The body length the last response announced; -1 when it announced none
    /// or no response came.
    qint64 contentLength() const;
    /// MD5 (16 bytes) of every body byte the device accepted so far.
    QByteArray bodyDigest() const;
    /// Body bytes the device accepted so far.
    qint64 bodyBytes() const { return bodyBytes_; }
    /// Refuses any body beyond `bytes` (the transfer then fails with a write
    /// error or libcurl's size error); a negative value lifts the cap.
    void setBodyLimit(qint64 bytes);
    /// Hands every body byte the device accepted to `tap` as well, in order, so
    /// a caller can digest the body while it arrives. Before perform().
    void setBodyTap(std::function<void(const char *data, qint64 size)> tap) { bodyTap_ = std::move(tap); }
    /// The proxy text this request uses; empty for a direct connection.
    QString proxy() const { return proxy_; }

  private:
    static size_t bodySink(char *data, size_t size, size_t count, void *context);
    static size_t headerSink(char *data, size_t size, size_t count, void *context);

    CurlEasy easy_;
    QString proxy_;
    QIODevice *device_;
    QCryptographicHash md5_;
    QByteArray urlText_;
    QByteArray proxyText_;
    qint64 bodyBytes_ = 0;
    qint64 bodyLimit_ = -1;
    std::function<void(const char *, qint64)> bodyTap_;
};
