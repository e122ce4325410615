// The embedded way with a carried manifest that does not parse: the manifest
// phase tells its failure, the install stops there, and the update-check server,
// which did hand out the version, hears no outcome. Run in the probe, which
// registers the carried manifest as a resource file before anything is read.
#include "tests/app/app_fixtures.h"
#include "tests/support/embedded_files.h"
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

namespace {

int requestsFor(const testsupport::HttpServer &server, const std::string &path) {
    int count = 0;
    for (const testsupport::RecordedRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

TEST(EmbeddedManifest, OneThatDoesNotParseEndsTheInstallWithItsLineAndNoReport) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir dir;
    testsupport::HttpServer server;
    server.serve(QStringLiteral("/check4update"), "{\"updateInfo\":\"1.2.0\",\"r\":7}", 200,
                 QStringLiteral("application/json"));
    server.serve(QStringLiteral("/acquire"), "{}");
    server.serve(QStringLiteral("/report"), "{}");

    // Cut off before its Entry: packages without an entry to start.
    const QString rcc = dir.filePath(QStringLiteral("carried.rcc"));
    QString error;
    ASSERT_TRUE(testsupport::writeResourceFile(
        {{QStringLiteral("res/package/1.1.4.xml"),
          "<Manifest><Package name=\"core\" version=\"1\" hash=\"00\"/><Entry fi"}},
        rcc, &error))
        << error.toStdString();
    const QString folder = dir.filePath(QStringLiteral("tool"));
    const QString probe =
        apptest::copyExecutable(apptest::probeFixturePath(), folder, QStringLiteral("wrenkit"));
    ASSERT_FALSE(probe.isEmpty());
    ASSERT_TRUE(
        testsupport::writeFile(QDir(folder).filePath(QStringLiteral("debug.ini")),
                               "[General]\nlang=en-US\ncheckUrl=" + server.baseUrl().toUtf8() + "\n"));
    const QString root = dir.filePath(QStringLiteral("root"));

    const testsupport::ChildResult result = testsupport::runChild(probe, {"install", rcc, root});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList out = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(out.size(), 3) << result.out.toStdString();
    EXPECT_EQ(out.mid(out.size() - 3),
              (QStringList{"line 1 0 Extracting resources", "line 1 -2 Manifest parse failed", "install=0"}))
        << result.out.toStdString();
    EXPECT_EQ(requestsFor(server, "/acquire"), 1) << "the version was never handed out";
    EXPECT_EQ(requestsFor(server, "/report"), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("versions.ini"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("1.2.0/manifest.xml"))));
}

} // namespace
