#include "net/connectivity_check.h"

#include "net/http_request.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/posix/scripted_server.h"
#include "tests/support/posix/tiny_proxy.h"

#include <httplib.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

using testsupport::HttpServer;
using testsupport::ScopedProxyEnvironment;
using testsupport::TinyProxy;

namespace {

const QString kTestPath = QStringLiteral("/pc/test.gif");

class ConnectivityCheck : public ::testing::Test {
  protected:
    void SetUp() override { setSharedProxy(QString()); }
    // Probes that lost the race end on their own; let them finish before the
    // servers they talk to go away.
    void TearDown() override {
        EXPECT_TRUE(testsupport::waitFor([] { return runningConnectivityProbes() == 0; }, 120000));
        setSharedProxy(QString());
    }
    int check(const QString &url) { return checkConnectivity(QUrl(url), connectivityTestDigest()); }
};

bool forwardedByTinyproxy(const httplib::Request &request) {
    return request.get_header_value("Via").find("tinyproxy") != std::string::npos;
}

} // namespace

TEST(ConnectivityTestFile, DigestMatchesTheServedFile) {
    EXPECT_EQ(QCryptographicHash::hash(testsupport::connectivityTestFile(), QCryptographicHash::Md5),
              connectivityTestDigest());
    EXPECT_EQ(testsupport::connectivityTestFile().size(), 35);
}

TEST_F(ConnectivityCheck, DirectRouteWinsWhenNoProxyIsConfigured) {
    ScopedProxyEnvironment none{QString()};
    HttpServer server;
    server.serve(kTestPath, testsupport::connectivityTestFile());

    EXPECT_EQ(check(server.url(kTestPath)), 1);
    EXPECT_EQ(sharedProxy(), QString());
}

// The download host answers only what reaches it through the proxy, as a
// network whose only way out is a proxy would.
TEST_F(ConnectivityCheck, ProxyRouteWinsWhenOnlyTheProxyWorksAndStaysInUse) {
    TinyProxy proxy;
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    ScopedProxyEnvironment environment(proxy.url());
    HttpServer server;
    const QByteArray file = testsupport::connectivityTestFile();
    server.route(kTestPath, [file](const httplib::Request &request, httplib::Response &response) {
        if (forwardedByTinyproxy(request)) {
            response.set_content(file.toStdString(), "image/gif");
        } else {
            response.status = 403;
            response.set_content("blocked", "text/plain");
        }
    });
    server.serve(QStringLiteral("/later"), "later");

    EXPECT_EQ(check(server.url(kTestPath)), 0);
    EXPECT_EQ(sharedProxy(), proxy.url());

    // Every later request of the process takes the proxy on its own.
    server.clearRequests();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HttpRequest later(QUrl(server.url(QStringLiteral("/later"))), &buffer);
    EXPECT_TRUE(later.perform().ok());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].header("Via").find("tinyproxy"), std::string::npos);
}

TEST_F(ConnectivityCheck, CaptivePortalOnBothRoutesFails) {
    TinyProxy proxy;
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    ScopedProxyEnvironment environment(proxy.url());
    HttpServer server;
    server.serve(kTestPath, "<html>Please sign in to the hotel network</html>", 200,
                 QStringLiteral("text/html"));
    setSharedProxy(QStringLiteral("http://127.0.0.1:1"));

    EXPECT_EQ(check(server.url(kTestPath)), -1);
    EXPECT_EQ(sharedProxy(), QStringLiteral("http://127.0.0.1:1")) << "a failed check keeps the route";
    EXPECT_EQ(server.requestCount(kTestPath), 2) << "both routes were tried";
}

TEST_F(ConnectivityCheck, SilentHostCannotHoldTheCheckBeyondItsDeadline) {
    ScopedProxyEnvironment none{QString()};
    testsupport::ScriptedServer silent(QByteArray(), /*holdOpen=*/true);
    TransferPolicy policy;
    policy.lowSpeedSeconds = 3;

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(checkConnectivity(QUrl(silent.url(kTestPath)), connectivityTestDigest(), 1000, policy), -1);
    // Far below the low-speed window plus the connect time-out a probe alone would need.
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(ConnectivityCheck, DeadHostOnBothRoutesFails) {
    ScopedProxyEnvironment environment(
        QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort()));
    EXPECT_EQ(check(QStringLiteral("http://127.0.0.1:%1/pc/test.gif").arg(testsupport::closedLoopbackPort())),
              -1);
}

TEST(ConnectivityExport, HostLibraryExportsTheCheck) {
    ScopedProxyEnvironment none{QString()};
    void *library = dlopen(WRENKIT_SHARED_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Check = int (*)();
    const auto checkConnective = reinterpret_cast<Check>(dlsym(library, "checkConnective"));
    ASSERT_NE(checkConnective, nullptr);
    // The built-in test host lies in the reserved .example domain, which never resolves.
    EXPECT_EQ(checkConnective(), -1);
    // Not unloaded: a finished probe thread may still be on its way out.
}
