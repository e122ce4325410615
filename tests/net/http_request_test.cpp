/*
 * Tests drive HttpRequest against local test servers and a tinyproxy instance, checking what
 * reaches the output device, the body digest, the reported status and the proxy used. Most cases
 * go through fetch, which writes into an in-memory QBuffer, calls perform once and folds the
 * transport error and the HTTP status into one integer, so a table of cases can compare either
 * kind of result. Cases that need the outcome's separate fields, a read-only device or a body
 * limit build HttpRequest directly. The routing case changes the process-wide shared proxy and the
 * proxy environment for each row, then sets the shared proxy back to empty.
 */
#include "net/http_request.h"

#include "tests/support/posix/http_server.h"
#include "tests/support/posix/scripted_server.h"
#include "tests/support/posix/tiny_proxy.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

using testsupport::HttpServer;

namespace {

// Everything a test inspects about one request once perform has returned.
struct Fetched {
    int status = 0; ///< the HTTP status, or libcurl's error when the transfer broke down
    QByteArray body;
    // Raw bytes from bodyDigest, compared against md5 of the expected body rather than against a
    // hex string.
    QByteArray digest;
    // The proxy the request reports using; the routing test expects it to be empty when the
    // request went direct.
    QString proxy;
};

// With the defaults, a request uses auto proxy mode, no explicit proxy and a default
// TransferPolicy.
Fetched fetch(const QString &url, ProxyMode mode = AutoProxy, const QString &proxy = QString(),
              const TransferPolicy &policy = TransferPolicy()) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HttpRequest request(QUrl(url), &buffer, mode, proxy, policy);
    Fetched result;
    const HttpOutcome outcome = request.perform();
    // A non-zero libcurl code takes precedence over any HTTP status already received, so a
    // transfer cut after its status line yields CURLE_PARTIAL_FILE here rather than 200.
    result.status =
        outcome.transportError != 0 ? outcome.transportError : static_cast<int>(outcome.httpStatus);
    result.body = buffer.data();
    result.digest = request.bodyDigest();
    result.proxy = request.proxy();
    return result;
}

// Returns the raw MD5, the same form bodyDigest is compared in.
QByteArray md5(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace

// The device must hold exactly the served bytes, so no response header may leak into it.
TEST(HttpRequest, BodyReachesDeviceWithItsDigestAndWithoutHeaders) {
    HttpServer server;
    const QByteArray body = testsupport::connectivityTestFile();
    server.serve(QStringLiteral("/pc/test.gif"), body, 200, QStringLiteral("image/gif"));

    const Fetched got = fetch(server.url(QStringLiteral("/pc/test.gif")));

    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.digest.toHex(), QByteArray("c2196de8ba412c60c22ab491af7b1409"));
}

// A path the server was never told about ("/nowhere") still gives 404, a closed loopback port
// gives CURLE_COULDNT_CONNECT, and a body cut after 4000 of its 10000 bytes gives
// CURLE_PARTIAL_FILE.
TEST(HttpRequest, StatusIsTheHttpCodeOrTheTransferError) {
    HttpServer server;
    server.serveStatus(QStringLiteral("/missing"), 404);
    server.serveStatus(QStringLiteral("/broken"), 500);
    server.serveCut(QStringLiteral("/cut"), QByteArray(10000, 'c'), 4000);
    const struct {
        QString url;
        int status;
    } cases[] = {
        {server.url(QStringLiteral("/missing")), 404},
        {server.url(QStringLiteral("/broken")), 500},
        {server.url(QStringLiteral("/nowhere")), 404},
        {QStringLiteral("http://127.0.0.1:%1/x").arg(testsupport::closedLoopbackPort()),
         CURLE_COULDNT_CONNECT},
        {server.url(QStringLiteral("/cut")), CURLE_PARTIAL_FILE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fetch(c.url).status, c.status) << c.url.toStdString();
}

// The chain goes /a with a 301 to relative /b, then a 302 to an absolute /c that answers 200, so
// both relative and absolute Location values are followed.
TEST(HttpRequest, RedirectChainsAreFollowedAndTheFinalStatusCounts) {
    HttpServer server;
    server.redirect(QStringLiteral("/a"), QStringLiteral("/b"), 301);
    server.redirect(QStringLiteral("/b"), server.url(QStringLiteral("/c")), 302);
    server.serve(QStringLiteral("/c"), "final body");
    server.redirect(QStringLiteral("/to-missing"), QStringLiteral("/gone"), 302);

    const Fetched followed = fetch(server.url(QStringLiteral("/a")));
    EXPECT_EQ(followed.status, 200);
    // Only the final answer's body reaches the device and the digest.
    EXPECT_EQ(followed.body, QByteArray("final body"));
    EXPECT_EQ(followed.digest, md5("final body"));

    // A redirect to an unserved path ends in 404, so the last answer's status counts, not the 302.
    EXPECT_EQ(fetch(server.url(QStringLiteral("/to-missing"))).status, 404);
}

TEST(HttpRequest, RedirectLoopEndsWithAnError) {
    HttpServer server;
    server.redirect(QStringLiteral("/ping"), QStringLiteral("/pong"), 302);
    server.redirect(QStringLiteral("/pong"), QStringLiteral("/ping"), 302);

    // /ping and /pong redirect to each other forever; libcurl gives up with
    // CURLE_TOO_MANY_REDIRECTS.
    EXPECT_EQ(fetch(server.url(QStringLiteral("/ping"))).status, CURLE_TOO_MANY_REDIRECTS);
    // At most 20 requests reach the server before the loop is abandoned.
    EXPECT_LE(server.requests().size(), 20u);
}

// A QBuffer opened read-only refuses every write. The refusal surfaces as CURLE_WRITE_ERROR, and
// the digest equals the MD5 of empty input while bodyBytes stays 0, so refused bytes are neither
// hashed nor counted.
TEST(HttpRequest, RefusedWriteFailsTheTransferAndStaysOutOfTheDigest) {
    HttpServer server;
    server.serve(QStringLiteral("/file"), QByteArray(5000, 'f'));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    HttpRequest request(QUrl(server.url(QStringLiteral("/file"))), &readOnly);

    EXPECT_EQ(request.perform().transportError, CURLE_WRITE_ERROR);
    EXPECT_EQ(request.bodyDigest(), md5(QByteArray()));
    EXPECT_EQ(request.bodyBytes(), 0);
}

// Two ways past the 50000-byte limit: an endless stream fails with CURLE_WRITE_ERROR, and a
// 100000-byte body must simply fail. In both cases no more than the limit reaches the device.
TEST(HttpRequest, BodyLimitCutsOffEndlessAndOversizedBodies) {
    HttpServer server;
    server.serveEndless(QStringLiteral("/endless"));
    server.serve(QStringLiteral("/big"), QByteArray(100000, 'b'));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HttpRequest endless(QUrl(server.url(QStringLiteral("/endless"))), &buffer);
    endless.setBodyLimit(50000);
    EXPECT_EQ(endless.perform().transportError, CURLE_WRITE_ERROR);
    EXPECT_LE(buffer.size(), 50000);

    QBuffer other;
    other.open(QIODevice::WriteOnly);
    HttpRequest announced(QUrl(server.url(QStringLiteral("/big"))), &other);
    announced.setBodyLimit(50000);
    EXPECT_FALSE(announced.perform().ok());
    EXPECT_LE(other.size(), 50000);
}

// The server sends 1000 bytes and then stalls; with a two-second low-speed window the transfer
// ends as CURLE_OPERATION_TIMEDOUT, and the 1000 bytes already received stay in the body.
TEST(HttpRequest, StalledTransferIsAbortedByTheLowSpeedWindow) {
    HttpServer server;
    server.serveStall(QStringLiteral("/stall"), QByteArray(100000, 's'), 1000);
    TransferPolicy policy;
    policy.lowSpeedSeconds = 2;

    const Fetched got = fetch(server.url(QStringLiteral("/stall")), AutoProxy, QString(), policy);

    EXPECT_EQ(got.status, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(got.body.size(), 1000);
}

// The scripted reply promises 100 bytes but sends 5, so the outcome carries both httpStatus 200
// and CURLE_PARTIAL_FILE, and ok() is false.
TEST(HttpRequest, ResponseCodeSurvivesAFailureAfterTheStatusLine) {
    testsupport::ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HttpRequest request(QUrl(server.url(QStringLiteral("/x"))), &buffer);

    const HttpOutcome outcome = request.perform();
    EXPECT_EQ(outcome.transportError, CURLE_PARTIAL_FILE);
    EXPECT_EQ(outcome.httpStatus, 200);
    EXPECT_FALSE(outcome.ok());
}

// Which route each mode takes, seen from the server: tinyproxy names itself
// in a Via header on every request it forwards.
TEST(HttpRequest, ProxyModeDecidesTheRoute) {
    testsupport::TinyProxy proxy;
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    HttpServer server;
    server.serve(QStringLiteral("/r"), "routed");
    // libcurl would otherwise pick this up on its own; no proxy must mean direct.
    testsupport::ScopedProxyEnvironment environment(proxy.url());
    const QString url = server.url(QStringLiteral("/r"));

    // In each row, shared is the process-wide proxy set before the fetch, and explicitProxy is
    // handed to the request itself.
    const struct {
        const char *what;
        QString shared;
        ProxyMode mode;
        QString explicitProxy;
        bool throughProxy;
    } cases[] = {
        {"auto without shared proxy goes direct", QString(), AutoProxy, QString(), false},
        {"auto uses the shared proxy", proxy.url(), AutoProxy, QString(), true},
        {"shared uses the shared proxy", proxy.url(), SharedProxy, QString(), true},
        {"no-proxy ignores the shared proxy", proxy.url(), NoProxy, QString(), false},
        {"an explicit proxy wins over no-proxy", QString(), NoProxy, proxy.url(), true},
    };
    for (const auto &c : cases) {
        // The shared proxy is global state, so every row sets its own value.
        setSharedProxy(c.shared);
        // Clearing first leaves requests() holding only this row's single request.
        server.clearRequests();
        const Fetched got = fetch(url, c.mode, c.explicitProxy);
        EXPECT_EQ(got.status, 200) << c.what;
        EXPECT_EQ(got.proxy, c.throughProxy ? proxy.url() : QString()) << c.what;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << c.what;
        // Only a request that tinyproxy forwarded carries a Via header naming it.
        EXPECT_EQ(requests[0].header("Via").find("tinyproxy") != std::string::npos, c.throughProxy) << c.what;
    }
    setSharedProxy(QString());
}
