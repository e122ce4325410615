/*
 * Tests Package: where it keeps its cached file, how it forms remote URLs, how it checks the
 * cached file against its MD5 digest, and how it downloads and probes sizes through a list of
 * bases. Each test gets a fresh data home from SandboxHome and local HTTP servers scripted for it:
 * dead, cut, wrong, redirecting, stalling or endless. A download runs through a caller-supplied
 * QFile or CountingFile, goes to a ".partial" file and is renamed into place at the end. The tests
 * check that failures move on to the next base, that rename and removal failures are reported, and
 * that the transfer policy and speed limit take effect.
 */
#include "package/package.h"

#include "net/download_bases.h"
#include "package/counting_file.h"
#include "package/progress_record.h"
#include "package/transfer_reporter.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/posix/scripted_server.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using testsupport::HttpServer;

namespace {

// Bytes that repeat from run to run: byte i is seed + (i * 31 % 97). With seed 'p', byte 1 is 'p'
// + 31. Another seed shifts every byte, so a 'q' package of the same size has a different digest.
QByteArray packageBytes(int size, char seed = 'p') {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 31 % 97);
    return bytes;
}

// The lowercase hex MD5 that Package takes as its digest.
QString hexMd5(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// A base on a loopback port the helper reports as closed, so any request to it fails to connect.
QString deadBase() {
    return QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort());
}

// A package record in a fresh data home, with bases named by the test.
class PackageTest : public ::testing::Test {
  protected:
    // Always package "core" version 1.2.3 with the digest of the given content, and with its bases
    // replaced by the test's own list.
    Package makePackage(const QByteArray &content, const QStringList &bases) {
        Package package(QStringLiteral("core"), QStringLiteral("1.2.3"), hexMd5(content));
        package.setDownloadBases(bases);
        return package;
    }
    // Where every base keeps the package.
    static QString path() { return QStringLiteral("/pc/wrenkit/core/core_1.2.3.7z"); }

    // Each test gets its own data home, so no cached file carries over between tests.
    testsupport::SandboxHome home;
};

// True only when chattr ran, exited normally within 10 seconds and returned 0. A missing tool or a
// file system without attributes gives false.
bool chattr(const QString &flag, const QString &path) {
    QProcess process;
    process.start(QStringLiteral("chattr"), {flag, path});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

TEST_F(PackageTest, NamesAndCacheFolder) {
    // The digest is given with mixed case, a colon, a space and a dash; md5() below still yields
    // the 16 bytes they spell, shown as plain lowercase hex.
    Package package(QStringLiteral("core"), QStringLiteral("1.2.3"),
                    QStringLiteral("C2:19 6d-e8ba412c60c22ab491af7b1409"));
    const QString folder = QDir(home.dataHome()).filePath(QStringLiteral("Fenlake/wrenkit/packages/core"));

    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the constructor creates the cache folder";
    // The cached file is named only by version, while the remote path also carries the package
    // name, as path() shows.
    EXPECT_EQ(package.localFile(), folder + QStringLiteral("/1.2.3.7z"));
    EXPECT_EQ(package.remoteUrl(QStringLiteral("https://dl.example")),
              QStringLiteral("https://dl.example/pc/wrenkit/core/core_1.2.3.7z"));
    EXPECT_EQ(package.md5().toHex(), QByteArray("c2196de8ba412c60c22ab491af7b1409"));
    // With no call to setDownloadBases, the bases are those of downloadBases().
    EXPECT_EQ(package.bases(), downloadBases());
    EXPECT_EQ(package.firstRemoteUrl(), package.remoteUrl(downloadBases().value(0)));
}

TEST_F(PackageTest, VerifyComparesTheWholeFileWithTheDigest) {
    // Several read blocks and a partial last one, so a change at the very end counts.
    const QByteArray content = packageBytes(600 * 1000 + 7);
    // No file has been written yet, so verify must fail.
    Package package = makePackage(content, {});
    EXPECT_FALSE(package.verify()) << "missing file";
    ASSERT_TRUE(testsupport::writeFile(package.localFile(), content));
    EXPECT_TRUE(package.verify());
    // One extra byte must fail the check, so verify reads to the end and does not stop at an
    // expected length.
    ASSERT_TRUE(testsupport::writeFile(package.localFile(), content + "x"));
    EXPECT_FALSE(package.verify());
    QByteArray lastByteChanged = content;
    // Flips the lowest bit of the final byte, which lies in the partial last read block.
    lastByteChanged[lastByteChanged.size() - 1] = static_cast<char>(content.back() ^ 1);
    ASSERT_TRUE(testsupport::writeFile(package.localFile(), lastByteChanged));
    EXPECT_FALSE(package.verify());
}

TEST_F(PackageTest, DeadAndBrokenBasesAreSkippedAndTheFileHoldsOneCopy) {
    const QByteArray content = packageBytes(64 * 1024);
    HttpServer cut;
    // The cut server sends 20000 of the 65536 bytes and stops, so this base fails only part-way
    // through.
    cut.serveCut(path(), content, 20000);
    HttpServer good;
    good.serve(path(), content);
    Package package = makePackage(content, {deadBase(), cut.baseUrl(), good.baseUrl()});
    std::atomic<qint64> counted{0};
    CountingFile file(&counted);

    // The dead base fails to connect, the cut one fails part-way, and the good one completes.
    ASSERT_TRUE(package.download(file, 0));

    EXPECT_EQ(testsupport::readFile(package.localFile()), content);
    // No ".partial" is left behind once the finished copy has been renamed into place.
    EXPECT_FALSE(QFile::exists(package.localFile() + QStringLiteral(".partial")));
    EXPECT_EQ(cut.requestCount(path()), 1);
    EXPECT_EQ(good.requestCount(path()), 1);
    // The counter is not rewound between attempts.
    EXPECT_EQ(counted.load(), 20000 + content.size());
}

// The wrong server sends 10000 bytes from seed 'q', so the transfer completes but the digest
// fails, and the download asks the next base.
TEST_F(PackageTest, DigestMismatchMovesOnToTheNextBase) {
    const QByteArray content = packageBytes(10000);
    HttpServer wrong;
    wrong.serve(path(), packageBytes(10000, 'q'));
    HttpServer good;
    good.serve(path(), content);
    Package package = makePackage(content, {wrong.baseUrl(), good.baseUrl()});
    QFile file;

    ASSERT_TRUE(package.download(file, 0));
    EXPECT_TRUE(package.verify());
    // The mismatching base is asked only once before it is given up.
    EXPECT_EQ(wrong.requestCount(path()), 1);
}

TEST_F(PackageTest, RedirectsToTheRealFileAreFollowed) {
    const QByteArray content = packageBytes(10000);
    HttpServer server;
    // A 301 leads to a 302, which leads to the file, so the download follows a chain of redirects.
    server.redirect(path(), QStringLiteral("/mirror/a.7z"), 301);
    server.redirect(QStringLiteral("/mirror/a.7z"), QStringLiteral("/mirror/b.7z"), 302);
    server.serve(QStringLiteral("/mirror/b.7z"), content);
    Package package = makePackage(content, {server.baseUrl()});
    QFile file;

    ASSERT_TRUE(package.download(file, 0));
    EXPECT_TRUE(package.verify());
}

TEST_F(PackageTest, OldFileThatCannotBeRemovedFailsWithoutARequest) {
    const QByteArray content = packageBytes(1000);
    HttpServer server;
    server.serve(path(), content);
    Package package = makePackage(content, {server.baseUrl()});

    // A non-empty folder under the package's name cannot be removed as a
    // file, even by root.
    ASSERT_TRUE(testsupport::writeFile(package.localFile() + QStringLiteral("/inside"), "x"));
    QFile file;
    // With a folder in the package's place the download fails before any request; the check at the
    // end covers both cases.
    EXPECT_FALSE(package.download(file, 0));
    QDir(package.localFile()).removeRecursively();

    // An immutable file, where the file system supports it.
    ASSERT_TRUE(testsupport::writeFile(package.localFile(), "old package"));
    // The immutable case runs only where chattr +i succeeds.
    if (chattr(QStringLiteral("+i"), package.localFile())) {
        QFile again;
        EXPECT_FALSE(package.download(again, 0));
        // The flag is cleared again so the old file can be read and later removed; it must still
        // hold the old bytes.
        chattr(QStringLiteral("-i"), package.localFile());
        EXPECT_EQ(testsupport::readFile(package.localFile()), QByteArray("old package"));
    } else {
        std::cerr << "chattr +i not supported here; the immutable-file case was not run\n";
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(PackageTest, FailedFinalRenameIsAFailure) {
    const QByteArray content = packageBytes(1000);
    HttpServer server;
    Package package = makePackage(content, {server.baseUrl()});
    const QString target = package.localFile();
    // Something takes the final name while the transfer runs.
    const std::string body = content.toStdString();
    // The handler creates a non-empty folder at the final name while the body is being served, so
    // the rename at the end meets a folder and fails.
    server.route(path(), [target, body](const httplib::Request &, httplib::Response &response) {
        QDir().mkpath(target + QStringLiteral("/taken"));
        response.set_content(body, "application/octet-stream");
    });
    QFile file;

    EXPECT_FALSE(package.download(file, 0));
    // The folder is still there, so the failed rename did not replace it.
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(PackageTest, SizeProbeAsksBasesInOrderUntilOneAnswers200) {
    const QByteArray content = packageBytes(12345);
    HttpServer missing;
    missing.serveStatus(path(), 404);
    HttpServer good;
    good.serve(path(), content);
    HttpServer unused;
    unused.serve(path(), content);
    // The bases in order are dead, 404, good and unused. The probe stops at the first 200, so the
    // unused server is never asked.
    Package package = makePackage(content, {deadBase(), missing.baseUrl(), good.baseUrl(), unused.baseUrl()});

    EXPECT_EQ(package.remoteSize(), 12345);
    EXPECT_EQ(package.expectedSize(), 12345);
    ASSERT_EQ(good.requests().size(), 1u);
    // The size comes from a HEAD request, not from a download of the body.
    EXPECT_EQ(good.requests()[0].method, "HEAD");
    EXPECT_EQ(unused.requests().size(), 0u);
}

TEST_F(PackageTest, SizeProbeOutcomes) {
    HttpServer noLength;
    noLength.serveWithoutLength(path(), "some bytes");
    HttpServer missing;
    missing.serveStatus(path(), 404);
    // The server answers 200 with a length libcurl refuses, which fails the transfer.
    testsupport::ScriptedServer broken("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n");
    const QString brokenBase = broken.url(QString());

    // Without a length, or without any 200, the size is -1. After a 200 whose transfer then fails,
    // the result is 0 and the base after it is not tried; otherwise noLength would have given -1.
    const struct {
        const char *what;
        QStringList bases;
        qint64 size;
    } cases[] = {
        {"no length", {noLength.baseUrl()}, -1},
        {"no base answers 200", {deadBase(), missing.baseUrl()}, -1},
        {"no bases", {}, -1},
        {"transfer error after 200", {brokenBase, noLength.baseUrl()}, 0},
    };
    for (const auto &c : cases) {
        Package package = makePackage("x", c.bases);
        EXPECT_EQ(package.remoteSize(), c.size) << c.what;
    }
}

TEST_F(PackageTest, EndlessBodyIsCutAtTheProbedSizeAndLeavesNoPackage) {
    const QByteArray content = packageBytes(20000);
    HttpServer server;
    const std::string announced = content.toStdString();
    // HEAD answers with the 20000-byte body, which announces its length. GET streams an endless
    // body instead.
    server.route(path(), [&server, announced](const httplib::Request &request, httplib::Response &response) {
        if (request.method == "HEAD") {
            response.set_content(announced, "application/octet-stream");
            return;
        }
        response.set_chunked_content_provider(
            "application/octet-stream", [&server](size_t, httplib::DataSink &sink) {
                static const std::string block(8192, 'e');
                // Returning false once the server stops ends the stream, so the server can shut
                // down.
                return !server.stopping() && sink.write(block.data(), block.size());
            });
    });
    Package package = makePackage(content, {server.baseUrl()});

    // The probe must report the announced 20000, since the download is cut at this size.
    ASSERT_EQ(package.remoteSize(), content.size());
    QFile file;
    EXPECT_FALSE(package.download(file, 0));
    // Closing the QFile first makes any buffered bytes reach the ".partial" file before its size
    // is read.
    file.close();
    EXPECT_FALSE(QFile::exists(package.localFile()));
    // The download fails and leaves no package, and the ".partial" holds no more than the probed
    // 20000 bytes.
    EXPECT_LE(QFileInfo(package.localFile() + QStringLiteral(".partial")).size(), content.size());
}

TEST_F(PackageTest, StalledBaseIsAbandonedForTheNextOne) {
    const QByteArray content = packageBytes(50000);
    HttpServer stalled;
    stalled.serveStall(path(), content, 1000);
    HttpServer good;
    good.serve(path(), content);
    Package package = makePackage(content, {stalled.baseUrl(), good.baseUrl()});
    TransferPolicy policy;
    // With lowSpeedSeconds at 2, a base that stops sending is given up after about that long and
    // the next base is tried.
    policy.lowSpeedSeconds = 2;
    package.setTransferPolicy(policy);
    QFile file;

    ASSERT_TRUE(package.download(file, 0));
    EXPECT_TRUE(package.verify());
    // The stalled base is asked once and is not retried.
    EXPECT_EQ(stalled.requestCount(path()), 1);
}

TEST_F(PackageTest, SpeedLimitHoldsTheTransferBack) {
    // libcurl reads what the socket holds in one burst of up to 1.6 MB before it
    // waits to bring the average down to the limit, so 3 MiB at 512 KiB/s take
    // at least about three seconds. The bound is far below that and says
    // nothing about how fast an unlimited transfer is.
    const QByteArray content = packageBytes(3 * 1024 * 1024);
    HttpServer server;
    server.serve(path(), content);
    Package package = makePackage(content, {server.baseUrl()});
    QFile file;

    QElapsedTimer timer;
    timer.start();
    // The limit is 512 KiB per second.
    ASSERT_TRUE(package.download(file, 512 * 1024));
    // 1500 ms is well under the roughly three seconds the comment above works out, so scheduling
    // jitter cannot fail the check.
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_TRUE(package.verify());
}

// The download phase as the pipeline runs it: a reporter follows the bytes
// written through the counting file.
TEST_F(PackageTest, DownloadFeedsTheProgressReporter) {
    const QByteArray content = packageBytes(60000);
    HttpServer server;
    server.serveTrickle(path(), content, 20000);
    Package package = makePackage(content, {server.baseUrl()});
    testsupport::ProgressRecorder listener;
    // The record expects content.size() bytes in all and reports to the listener.
    auto record = std::make_shared<ProgressRecord>(content.size(), &listener);
    {
        TransferReporter reporter(TransferReporter::Download, record);
        {
            // The name is set under the record's lock.
            std::lock_guard<std::mutex> guard(record->lock);
            record->name = package.name();
        }
        // The counting file adds straight into record->done, which is the count the reporter
        // follows.
        CountingFile file(&record->done);
        ASSERT_TRUE(package.download(file, 0));
        // Raises the record's stop flag before the reporter leaves scope.
        record->raiseStop();
    }
    EXPECT_EQ(record->done.load(), content.size());
    const auto lines = listener.progressLines();
    ASSERT_GE(lines.size(), 1u);
    // Starting from 0.1, every fraction must be at least 0.1 and at most 0.8, and no fraction may
    // fall below the one before it.
    float previous = 0.1f;
    for (const auto &line : lines) {
        EXPECT_EQ(line.stage, 2);
        EXPECT_EQ(line.code, 0);
        EXPECT_GE(line.fraction, previous);
        EXPECT_LE(line.fraction, 0.8f);
        previous = line.fraction;
    }
}
