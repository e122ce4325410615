#include "net/http_request.h"

#include <QIODevice>

namespace {

QString chooseProxy(ProxyMode mode, const QString &proxy) {
    if (!proxy.isEmpty())
        return proxy;
    switch (mode) {
    case AutoProxy:
    case SharedProxy:
        return sharedProxy();
    case NoProxy:
        break;
    }
    return QString();
}

} // namespace

// The URL goes to libcurl in its percent-encoded form: the decoded text would
// hand over raw blanks and UTF-8 bytes, which libcurl refuses as a malformed URL.
HttpRequest::HttpRequest(const QUrl &url, QIODevice *device, ProxyMode mode, const QString &proxy,
                         const TransferPolicy &policy)
    : proxy_(chooseProxy(mode, proxy)), device_(device), md5_(QCryptographicHash::Md5),
      urlText_(url.toEncoded()), proxyText_(proxy_.toUtf8()) {
    CURL *curl = easy_.get();
    if (!curl)
        return;
    curl_easy_setopt(curl, CURLOPT_URL, urlText_.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, policy.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, policy.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, policy.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, policy.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpRequest::bodySink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpRequest::headerSink);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // An empty proxy text switches off libcurl's own reading of http_proxy and
    // friends: the route is whatever the connectivity check chose, so a request
    // that has no proxy really goes direct.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyText_.constData());
}

HttpRequest::~HttpRequest() = default;

HttpOutcome HttpRequest::perform() {
    CURL *curl = easy_.get();
    HttpOutcome outcome;
    if (!curl) {
        outcome.transportError = static_cast<int>(CURLE_OUT_OF_MEMORY);
        return outcome;
    }
    outcome.transportError = static_cast<int>(curl_easy_perform(curl));
    long code = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
        outcome.httpStatus = code;
    return outcome;
}

void HttpRequest::setHeadOnly(bool headOnly) {
    if (easy_.get())
        curl_easy_setopt(easy_.get(), CURLOPT_NOBODY, headOnly ? 1L : 0L);
}

void HttpRequest::setSpeedLimit(qint64 bytesPerSecond) {
    if (easy_.get())
        curl_easy_setopt(easy_.get(), CURLOPT_MAX_RECV_SPEED_LARGE,
                         static_cast<curl_off_t>(bytesPerSecond < 0 ? 0 : bytesPerSecond));
}

qint64 HttpRequest::contentLength() const {
    curl_off_t length = -1;
    if (!easy_.get() ||
        curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length < 0 ? -1 : static_cast<qint64>(length);
}

QByteArray HttpRequest::bodyDigest() const {
    return md5_.result();
}

void HttpRequest::setBodyLimit(qint64 bytes) {
    bodyLimit_ = bytes;
    // With an announced length libcurl refuses an oversized body before the
    // first byte; the sink's own count covers bodies that announce nothing.
    if (easy_.get())
        curl_easy_setopt(easy_.get(), CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(bytes < 0 ? 0 : bytes));
}

size_t HttpRequest::bodySink(char *data, size_t size, size_t count, void *context) {
    auto *request = static_cast<HttpRequest *>(context);
    const qint64 length = static_cast<qint64>(size * count);
    if (request->bodyLimit_ >= 0 && request->bodyBytes_ + length > request->bodyLimit_)
        return 0;
    if (!request->device_)
        return 0;
    const qint64 written = request->device_->write(data, length);
    if (written <= 0)
        return 0;
    request->md5_.addData(data, static_cast<int>(written));
    if (request->bodyTap_)
        request->bodyTap_(data, written);
    request->bodyBytes_ += written;
    return static_cast<size_t>(written);
}

size_t HttpRequest::headerSink(char *, size_t size, size_t count, void *) {
    return size * count;
}
