#pragma once

#include "net/curl_easy.h"
#include "net/shared_proxy.h"
#include "net/transfer_policy.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QUrl>

class QIODevice;

/// Which proxy a request uses when its caller gives no proxy text.
enum ProxyMode : int {
    AutoProxy = 0,   ///< `sharedProxy()` when it is set, else none
    NoProxy = 1,     ///< never a proxy
    SharedProxy = 2, ///< `sharedProxy()` (none when it is empty)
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

    /// Runs the transfer to its end on the calling thread (blocks) and returns status().
    int perform();
    /// The HTTP code of the last response (after redirects) when the transfer
    /// succeeded, else libcurl's error number (6 resolve, 7 connect, 28 time-out,
    /// 23 write refused, ...). 0 before perform().
    int status() const;
    /// libcurl's result of the last perform(); 0 when it succeeded.
    int resultCode() const { return result_; }
    /// The HTTP code libcurl saw last, even when the transfer failed afterwards; 0 when none.
    long responseCode() const;
    /// MD5 (16 bytes) of every body byte the device accepted so far.
    QByteArray bodyDigest() const;
    /// Body bytes the device accepted so far.
    qint64 bodyBytes() const { return bodyBytes_; }
    /// Refuses any body beyond `bytes` (the transfer then fails with a write
    /// error or libcurl's size error); a negative value lifts the cap.
    void setBodyLimit(qint64 bytes);
    /// The proxy text this request uses; empty for a direct connection.
    QString proxy() const { return proxy_; }
    /// The raw easy handle, for the few options a caller sets on top (header-only
    /// request, receive speed limit).
    CURL *handle() const { return easy_.get(); }

  private:
    static size_t bodySink(char *data, size_t size, size_t count, void *context);
    static size_t headerSink(char *data, size_t size, size_t count, void *context);

    CurlEasy easy_;
    int result_ = 0;
    QString proxy_;
    QIODevice *device_;
    QCryptographicHash md5_;
    QByteArray urlText_;
    QByteArray proxyText_;
    qint64 bodyBytes_ = 0;
    qint64 bodyLimit_ = -1;
};
