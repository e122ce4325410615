// Choosing the version to fetch from the update-check server's answer.
#include "bootstrap/product.h"
#include "log/log.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/bootstrap/update_check_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using producttest::UpdateServer;

QStringList listedVersions(const CProduct &product) {
    QStringList out;
    for (const auto &version : product.versions())
        out << version->version();
    return out;
}

/// loadRemote with its standard-output lines swallowed.
bool loadRemoteQuietly(CProduct &product, const QString &localVersion) {
    // The captured text is fetched only to end the capture and is thrown away; googletest needs
    // each CaptureStdout to be closed by GetCapturedStdout before the next capture starts.
    testing::internal::CaptureStdout();
    const bool queued = product.loadRemote(localVersion);
    testing::internal::GetCapturedStdout();
    return queued;
}

TEST(ProductLoadRemote, EmptyAnswerGivesTheBuiltInVersionOnlyToAFreshInstall) {
    UpdateServer server;
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    // Queuing 9.9.9 first shows whether loadRemote replaced the queue or left it alone.
    ASSERT_TRUE(product.useVersion(QStringLiteral("9.9.9")));

    server.answer(R"({"r":4})");
    EXPECT_TRUE(loadRemoteQuietly(product, QStringLiteral("0.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("1.1.4")});
    const QStringList acquired = server.targetsOf(QStringLiteral("/acquire"));
    ASSERT_EQ(acquired.size(), 1);
    // The server's "r" value comes back as the first query item, so {"r":4} must give r=4.
    EXPECT_TRUE(acquired.front().startsWith(QStringLiteral("/acquire?r=4&n=")));
    // tv= is empty because the answer had no updateInfo, and sv carries the local version that was
    // passed in.
    EXPECT_TRUE(acquired.front().contains(QStringLiteral("&sv=0.0.0&tv=&guid=")))
        << "the report tells what the server said";

    server.clear();
    // The previous call replaced the queue with 1.1.4, so 9.9.9 is queued again before the next
    // case.
    ASSERT_TRUE(product.useVersion(QStringLiteral("9.9.9")));
    EXPECT_FALSE(loadRemoteQuietly(product, QStringLiteral("1.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("9.9.9")});
    EXPECT_TRUE(server.targetsOf(QStringLiteral("/acquire")).isEmpty());

    // A refused check is no answer either.
    server.answer("{}", 503);
    // With a 503 the fresh install still gets the built-in version, but no /acquire report is
    // sent.
    EXPECT_TRUE(loadRemoteQuietly(product, QStringLiteral("0.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("1.1.4")});
    EXPECT_TRUE(server.targetsOf(QStringLiteral("/acquire")).isEmpty()) << "no successful check, no report";
}

// The offer "1.2.0.xml" shows in the queue as version 1.2.0. The answer is asked of one on-disk
// setup after another. An intact, registered copy means nothing is queued unless this is a fresh
// install. A damaged or unregistered copy means it is queued and fetched again.
TEST(ProductLoadRemote, OfferedVersionIsQueuedUnlessInstalledIntact) {
    testsupport::SandboxHome home;
    UpdateServer server;
    testsupport::ScopedTempDir root;
    // Writes 1.2.0 intact (its manifest plus the library) and registers it next to 1.0.0, which
    // has no directory at all.
    ASSERT_TRUE(producttest::installVersion(root.path(), QStringLiteral("1.2.0")));
    ASSERT_TRUE(producttest::writeVersionsIni(root.path(), QStringLiteral("1.0.0, 1.2.0")));
    CProduct product(root.path());
    ASSERT_TRUE(product.useVersion(QStringLiteral("9.9.9")));

    server.answer(R"({"updateInfo":"1.2.0.xml","r":2})");
    // loadRemote returns false when it queues nothing, and the 9.9.9 queued earlier stays.
    EXPECT_FALSE(loadRemoteQuietly(product, QStringLiteral("1.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("9.9.9")});
    EXPECT_TRUE(server.targetsOf(QStringLiteral("/acquire")).isEmpty());

    // The same answer for a fresh install is queued whatever is on the disk.
    EXPECT_TRUE(loadRemoteQuietly(product, QStringLiteral("0.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("1.2.0")});
    EXPECT_EQ(server.targetsOf(QStringLiteral("/acquire")).size(), 1);

    // Damaged: the entry library is gone, so the version is fetched again.
    server.clear();
    ASSERT_TRUE(QFile::remove(QDir(root.path()).filePath(QStringLiteral("1.2.0/libquorvia.so"))));
    EXPECT_TRUE(loadRemoteQuietly(product, QStringLiteral("1.0.0")));
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("1.2.0")});
    // The queued version points at the existing 1.2.0 directory under the root, so fetching it
    // again writes over the damaged copy in place.
    EXPECT_EQ(product.versions().front()->versionDirectory(),
              QDir(root.path()).filePath(QStringLiteral("1.2.0")));
    EXPECT_EQ(server.targetsOf(QStringLiteral("/acquire")).size(), 1);

    // Intact on the disk but not registered: fetched again as well.
    server.clear();
    // The restored copy is intact, but the register lists only 1.0.0, so 1.2.0 counts as not
    // installed.
    ASSERT_TRUE(producttest::installVersion(root.path(), QStringLiteral("1.2.0")));
    ASSERT_TRUE(producttest::writeVersionsIni(root.path(), QStringLiteral("1.0.0")));
    EXPECT_TRUE(loadRemoteQuietly(product, QStringLiteral("1.0.0")));
    EXPECT_EQ(server.targetsOf(QStringLiteral("/acquire")).size(), 1);

    const QString logPath = Tessel::Logger::instance().path();
    const QString expected =
        QStringLiteral("loadRemote localVersion=1.0.0, sVersion=1.2.0, PRODUCT_VERSION_STRING=1.1.4");
    // The log file may not hold the line yet when loadRemote returns, so the file is read again
    // and again until the line appears or 30 s pass.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return QString::fromUtf8(testsupport::readFile(logPath)).contains(expected); }, 30000));
}

} // namespace
