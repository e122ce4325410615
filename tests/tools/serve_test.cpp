// tools/serve/serve.sh with the real nginx: the published demo tree answers as
// download base, update-check server and statistics collector, every request is
// logged with its query, and the printed stop command ends it.

#include "bootstrap/product.h"
#include "bootstrap/update_check.h"
#include "bootstrap/version.h"
#include "net/http_request.h"
#include "package/package.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/served_tree.h"
#include "tests/support/sandbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// This is the published demo tree whose path is given at build time. Every expectation below reads
// its files for comparison.
const QString kServerDir = QStringLiteral(QUORVIA_DEMO_SERVER_DIR);

struct Fetched {
    // A nonzero transport error takes the place of the HTTP status, so a failed connection never
    // reads as 200.
    int status = 0;
    QByteArray body;
    QByteArray digest;
};

// The body goes into an in-memory buffer with no proxy. The digest is whatever the request
// computed over the body it received.
Fetched fetch(const QString &url) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    HttpRequest request{QUrl(url), &buffer, NoProxy};
    Fetched fetched;
    const HttpOutcome outcome = request.perform();
    fetched.status =
        outcome.transportError != 0 ? outcome.transportError : static_cast<int>(outcome.httpStatus);
    fetched.body = buffer.data();
    fetched.digest = request.bodyDigest();
    return fetched;
}

TEST(Serve, AnswersAllThreeRolesAndLogsEveryQuery) {
    testsupport::ServedTree server(kServerDir);
    ASSERT_TRUE(server.running()) << server.errorString().toStdString();
    const QString base = server.baseUrl();
    // The server must answer only on the loopback address, on the port it chose.
    ASSERT_TRUE(base.startsWith(QLatin1String("http://127.0.0.1:"))) << base.toStdString();
    const QByteArray ini = server.debugIni();
    // Each setting must appear as a whole line ending in a newline, so a longer URL sharing the
    // prefix would not match.
    for (const QString &line :
         {QStringLiteral("downloadPath=%1").arg(base), QStringLiteral("checkUrl=%1/update").arg(base),
          QStringLiteral("statUrl=%1/stat/c.gif").arg(base),
          QStringLiteral("testUrl=%1/pc/test.gif").arg(base)})
        EXPECT_TRUE(ini.contains(line.toUtf8() + '\n')) << ini.toStdString();

    // Download base: the manifest and the test file byte for byte, the packages
    // through the tool's own size probe, download and check.
    const Fetched manifest = fetch(base + QStringLiteral("/pc/wrenkit/manifest/1.2.0.xml"));
    ASSERT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body, testsupport::readFile(
                                 QDir(kServerDir).filePath(QStringLiteral("pc/wrenkit/manifest/1.2.0.xml"))));
    const Fetched gif = fetch(base + QStringLiteral("/pc/test.gif"));
    EXPECT_EQ(gif.status, 200);
    EXPECT_EQ(gif.body.size(), 35);
    EXPECT_EQ(gif.digest.toHex(), QByteArray("c2196de8ba412c60c22ab491af7b1409"));

    testsupport::ScopedTempDir temp;
    CProduct owner(temp.filePath(QStringLiteral("root")));
    CVersion version(owner.rootDirectory(), nullptr, QStringLiteral("1.2.0"));
    ASSERT_TRUE(version.parseManifest(manifest.body));
    // The loop variable is a copy, so setDownloadBases changes only this iteration's Package.
    for (Package package : version.packages()) {
        SCOPED_TRACE(package.name().toStdString());
        package.setDownloadBases({base});
        // The size the server reports must match the file at the same relative path in the demo
        // tree.
        EXPECT_EQ(package.remoteSize(), QFileInfo(package.remoteUrl(kServerDir)).size());
        QFile file;
        EXPECT_TRUE(package.download(file, 0));
        EXPECT_TRUE(package.verify());
    }

    // Update-check server: the static answer goes through the tool's own check,
    // and its report reaches the log with the whole query.
    setUpdateCheckBaseAddress(base + QStringLiteral("/update"));
    EXPECT_EQ(checkUpdate(QStringLiteral("0.0.0")), QStringLiteral("1.1.4"));
    reportUpdateResult(ReportKind::Acquire);
    reportUpdateResult(ReportKind::Installed);
    setUpdateCheckBaseAddress(QString());

    // Statistics collector.
    EXPECT_EQ(
        fetch(base + QStringLiteral("/stat/c.gif?act=websdkprotocol&eventid=101&moreinfo=%7B%7D")).status,
        200);
    EXPECT_EQ(fetch(base + QStringLiteral("/pc/wrenkit/manifest/9.9.9.xml")).status, 404);

    // Fragments ending in "\n" must end the logged request, which proves no query was added. The
    // other fragments check parts of a query, and " 200 " and " 404 " check the logged statuses.
    for (const char *request :
         {" 200 ", "GET /pc/wrenkit/manifest/1.2.0.xml\n", "HEAD /pc/wrenkit/core/core_1.2.0.7z\n",
          "GET /pc/wrenkit/assets/assets_1.2.0.7z\n",
          "GET /update/check4update?n=", "&pid=wrenkit-pc&sv=0.0.0&t=", "GET /update/acquire?r=1&n=15ed",
          "GET /update/report?scode=901&s=1&r=1&n=15ed",
          "GET /stat/c.gif?act=websdkprotocol&eventid=101&moreinfo=%7B%7D\n", " 404 "})
        EXPECT_TRUE(server.logContains(request)) << request << "\nlog:\n" << server.accessLog().toStdString();

    // The pid is read before stopping. Afterwards the process must be gone and the port must no
    // longer serve the file.
    const qint64 pid = server.pid();
    ASSERT_TRUE(server.stop());
    EXPECT_TRUE(testsupport::processEnded(pid));
    EXPECT_NE(fetch(base + QStringLiteral("/pc/test.gif")).status, 200);
}

TEST(Serve, RefusesATreeThatDoesNotExist) {
    testsupport::ScopedTempDir temp;
    // serve.sh is given a root that does not exist. It must exit 1 with a message and write no
    // nginx.pid into the state folder.
    const testsupport::ChildResult result = testsupport::runChild(
        QStringLiteral("/bin/bash"), {QStringLiteral(WRENKIT_SOURCE_DIR "/tools/serve/serve.sh"),
                                      QStringLiteral("--root"), temp.filePath(QStringLiteral("missing")),
                                      QStringLiteral("--state"), temp.filePath(QStringLiteral("state"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("does not exist")) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("state/nginx.pid"))));
}

} // namespace
