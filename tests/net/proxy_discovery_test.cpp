/*
 * Tests how proxy lists are rewritten into libcurl's form and how a proxy is chosen for a URL from
 * the environment's settings.
 */
#include "net/proxy_discovery.h"

#include "tests/support/posix/tiny_proxy.h"

#include <gtest/gtest.h>

TEST(NormalizeProxyList, RewritesEachEntryForLibcurl) {
    const struct {
        QString list;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("DIRECT"), QString()},
        {QStringLiteral("proxy.lan:3128"), QStringLiteral("proxy.lan:3128")},
        {QStringLiteral("http=proxy.lan:3128"), QStringLiteral("http://proxy.lan:3128")},
        {QStringLiteral("https=https://proxy.lan:443"), QStringLiteral("https://proxy.lan:443")},
        {QStringLiteral("http=a:1;https=https://b:2;DIRECT;c:3"),
         QStringLiteral("http://a:1;https://b:2;;c:3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeProxyList(c.list), c.expected) << c.list.toStdString();
}

// A named proxy serves http and https URLs alike, and a no_proxy entry naming the host sends it
// direct again.
TEST(DiscoverProxy, FollowsTheEnvironmentSettings) {
    const QUrl url(QStringLiteral("http://download.test.invalid/pc/test.gif"));
    {
        testsupport::ScopedProxyEnvironment none{QString()};
        EXPECT_EQ(discoverProxy(url), QString()) << "direct:// means no proxy";
    }
    {
        testsupport::ScopedProxyEnvironment named(QStringLiteral("http://127.0.0.1:3128"));
        EXPECT_EQ(discoverProxy(url), QStringLiteral("http://127.0.0.1:3128"));
        EXPECT_EQ(discoverProxy(QUrl(QStringLiteral("https://download.test.invalid/x"))),
                  QStringLiteral("http://127.0.0.1:3128"));
        testsupport::ScopedEnvironmentVariable exempt("no_proxy", "download.test.invalid");
        EXPECT_EQ(discoverProxy(url), QString()) << "an exempted host goes direct";
    }
}
