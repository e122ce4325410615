// The online way onto the disk: manifest and packages from loopback download
// bases, the install phase, and what the listener and the update-check server
// are told. Real 7z packages, a real HTTP server, real files.
#include "bootstrap/product.h"
#include "bootstrap/update_check.h"
#include "log/log.h"
#include "tests/bootstrap/pipeline_fixture.h"
#include "tests/bootstrap/update_check_fixture.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>

namespace {

using namespace pipelinetest;
using Call = ProgressRecorder::Call;

/// Names of the entries of one folder in the order the system reported them
/// being created, finished or moved in.
class FolderEvents {
  public:
    // Opens a non-blocking, close-on-exec inotify descriptor and watches the folder for entries
    // created in it, closed after writing, or moved into it. If initialisation fails, fd_ stays -1
    // and valid() reports false.
    explicit FolderEvents(const QString &folder) {
        // IN_NONBLOCK makes read() return -1 once the queue is empty instead of waiting, and that
        // is what ends the drain loop in names().
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                              IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    }
    // Closes the descriptor only when one was actually opened, so a failed construction closes
    // nothing.
    ~FolderEvents() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    // Drains every queued event and appends each named one to names_. Repeated calls therefore
    // return the whole history since construction, not just the new names. One file usually
    // appears more than once (created, then closed after writing), so callers compare positions
    // with indexOf and lastIndexOf rather than expecting a single entry.
    QStringList names() {
        // The buffer is aligned for inotify_event so the cast below reads properly aligned
        // headers; 64 KiB takes many events per read.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            // On the non-blocking descriptor an empty queue gives -1, and 0 would also stop;
            // either ends the drain.
            if (length <= 0)
                break;
            // Events vary in length: each is the fixed header followed by len bytes of name with
            // padding. So the offset advances by sizeof(inotify_event) + len; for example, a
            // 16-byte header with len 16 moves 32 bytes on.
            for (ssize_t offset = 0; offset < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
                // Events about the watched folder itself carry no name (len 0) and are not
                // recorded.
                if (event->len > 0)
                    names_ << QString::fromUtf8(event->name);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names_;
    }

  private:
    int fd_ = -1;
    QStringList names_;
};

// Only the owner-execute bit counts here.
bool isExecutable(const QString &path) {
    return QFileInfo(path).permissions() & QFileDevice::ExeOwner;
}

/// Waits until the install log holds `text` (the log is written by its own thread).
bool logContains(const QString &text) {
    // Rereads the whole log file until it contains the text or 20000 ms pass, since a line written
    // by the logger's thread may not yet be in the file.
    return testsupport::waitFor(
        [&] {
            return QString::fromUtf8(testsupport::readFile(Tessel::Logger::instance().path())).contains(text);
        },
        20000);
}

// Each test gets a sandboxed home, a temporary root, a loopback package server, a stub
// update-check server and one recorder that products use unless given another.
class OnlineInstall : public testing::Test {
  protected:
    QString root() const { return dir_.filePath(QStringLiteral("Quorvia")); }
    QString versionDir(const QString &version) const { return QDir(root()).filePath(version); }

    /// A product at root() whose first version is `version`, fetched from `bases`
    /// (default: the loopback server's root).
    std::unique_ptr<CProduct> productFor(const QString &version, QStringList bases = {},
                                         ProgressRecorder *recorder = nullptr) {
        // A recorder passed in takes precedence, so a loop can give each case a record of its own.
        auto product = std::make_unique<CProduct>(root(), recorder ? recorder : &recorder_);
        EXPECT_TRUE(product->useVersion(version));
        // An empty list means the server's root; otherwise the bases are tried in the order given,
        // as the mirror test relies on.
        product->versions().front()->setDownloadBases(bases.isEmpty() ? QStringList{server_.baseUrl()}
                                                                      : bases);
        return product;
    }

    /// Queues `version` the way a fresh install does, so the run's reports are sent.
    std::unique_ptr<CProduct> productFromUpdateServer(const QString &version) {
        // The stub answers the update check with the version to install. loadRemote from 0.0.0
        // then queues it as a fresh install would, which is what makes the later run send reports.
        updates_.answer(QStringLiteral("{\"updateInfo\":\"%1\",\"r\":7}").arg(version).toStdString());
        auto product = std::make_unique<CProduct>(root(), &recorder_);
        EXPECT_TRUE(product->loadRemote(QStringLiteral("0.0.0")));
        product->versions().front()->setDownloadBases({server_.baseUrl()});
        // Forgets the check's own requests, so reports() sees only what the install run sends.
        updates_.clear();
        return product;
    }

    /// The report paths and their leading items, in order.
    QStringList reports() const {
        // For each /report request, keeps the first two query items; "/report?scode=900&s=1&x=2"
        // gives "scode=900&s=1". A target without '?' gives indexOf -1, so mid(0) keeps the whole
        // target.
        QStringList out;
        for (const QString &target : updates_.targetsOf(QStringLiteral("/report"))) {
            const QStringList items =
                target.mid(target.indexOf(QLatin1Char('?')) + 1).split(QLatin1Char('&'));
            out << items.mid(0, 2).join(QLatin1Char('&'));
        }
        return out;
    }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir dir_;
    testsupport::HttpServer server_;
    producttest::UpdateServer updates_;
    ProgressRecorder recorder_;
};

TEST_F(OnlineInstall, BringsATwoPackageVersionOntoTheDisk) {
    const ProductFixture product(QStringLiteral("1.2.0"));
    publish(server_, product);
    auto installer = productFromUpdateServer(product.version);

    // Watched from before the first package, so the order of every top-level
    // write is known; the hook looks for manifest.xml while packages go in.
    ASSERT_TRUE(QDir().mkpath(versionDir(product.version)));
    // The watcher has to exist before the first package unpacks, or early writes would be missing
    // from the order compared below.
    FolderEvents events(versionDir(product.version));
    ASSERT_TRUE(events.valid());
    // Counts install-stage progress lines seen while manifest.xml already exists; it must stay 0
    // because the manifest is written only after every package.
    std::atomic<int> manifestSeenWhileInstalling{0};
    recorder_.setProgressHook([&](const Call &line) {
        if (line.stage == StageInstall && QFileInfo::exists(versionDir(product.version) + "/manifest.xml"))
            ++manifestSeenWhileInstalling;
    });

    ASSERT_TRUE(installer->prepareEnvironment());
    ASSERT_TRUE(installer->install(0)) << recorder_.describe().join('\n').toStdString();

    ASSERT_NE(installer->currentVersion(), nullptr);
    EXPECT_EQ(installer->currentVersion()->version(), product.version);
    EXPECT_EQ(testsupport::readTree(versionDir(product.version)), product.installedTree());
    EXPECT_TRUE(isExecutable(versionDir(product.version) + "/wrenkit"));
    EXPECT_TRUE(isExecutable(versionDir(product.version) + "/libquorvia.so"));

    // manifest.xml comes after every file of the packages.
    EXPECT_EQ(manifestSeenWhileInstalling.load(), 0);
    // Draining after the run yields every recorded name in event order, folders such as data
    // included.
    const QStringList names = events.names();
    const int manifestAt = names.indexOf(QStringLiteral("manifest.xml"));
    ASSERT_GE(manifestAt, 0) << names.join(' ').toStdString();
    // The last event of each package entry must come before the first manifest.xml event, so a
    // directory whose packages are still going in never carries a manifest.
    for (const QString &file : {QStringLiteral("libquorvia.so"), QStringLiteral("wrenkit"),
                                QStringLiteral("readme.txt"), QStringLiteral("data")})
        EXPECT_LT(names.lastIndexOf(file), manifestAt)
            << file.toStdString() << ": " << names.join(' ').toStdString();

    EXPECT_EQ(producttest::versionsLine(root()), product.version);
    // Each downloaded package stays in the cache byte for byte after a successful install.
    for (const PackageFixture &package : product.packages)
        EXPECT_EQ(testsupport::readFile(package.cacheFile()), package.archive) << package.name.toStdString();

    // The root's tool is the version's copy; nothing else is left in the root.
    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit"), toolBytes(product.version));
    EXPECT_TRUE(isExecutable(root() + "/wrenkit"));
    EXPECT_EQ(
        QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("1.2.0"), QStringLiteral("versions.ini"), QStringLiteral("wrenkit")}));

    // The fixed fractions: environment 0.01, register 0.02, manifest 0.05, each download start
    // 0.1, then the install starts for core at 0.8 and for data at 0.89.
    expectLines(recorder_, {{1, 0, "rc_str_environmentStart", 0.01f},
                            {1, 0, "rc_str_versionsFileStart", 0.02f},
                            {1, 0, "rc_str_manifestStart", 0.05f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                            {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
    // Reporter lines are the transfer's periodic progress, so all of them belong to stage 2 and
    // fall within the download span 0.1 to 0.8.
    for (const Call &line : reporterLines(recorder_)) {
        EXPECT_EQ(line.stage, 2);
        EXPECT_GE(line.fraction, 0.1f);
        EXPECT_LE(line.fraction, 0.8f);
    }

    // The notices frame the transfer and the install.
    QStringList kinds;
    for (const Call &call : recorder_.calls()) {
        if (call.kind == Call::Started)
            kinds << "started";
        else if (call.kind == Call::DownloadFinished)
            kinds << (call.ok ? "download ok" : "download failed");
        else if (call.kind == Call::InstallFinished)
            kinds << (call.ok ? "install ok" : "install failed");
        else if (call.text == statusText("rc_str_manifestStart"))
            kinds << "manifest";
        else if (call.stage == StageInstall)
            kinds << "installing";
    }
    // removeDuplicates keeps first occurrences, so the many install lines collapse to one
    // "installing" and only the order of kinds is compared.
    kinds.removeDuplicates();
    EXPECT_EQ(kinds, (QStringList{"started", "manifest", "download ok", "installing", "install ok"}));

    // The run reports 900 at its start and 901 on success, both with s=1.
    EXPECT_EQ(reports(), (QStringList{"scode=900&s=1", "scode=901&s=1"}));
}

// The download succeeds and the install phase fails: the last package is no
// archive, though it is exactly the file the manifest names.
TEST_F(OnlineInstall, AFailedInstallPhaseAfterASuccessfulDownloadIsToldAndReported) {
    ProductFixture product(QStringLiteral("1.5.0"));
    product.setArchive(QStringLiteral("data"), "these bytes are no 7z archive");
    publish(server_, product);
    auto installer = productFromUpdateServer(product.version);
    ASSERT_TRUE(installer->prepareEnvironment());

    EXPECT_FALSE(installer->install(0));

    // A failed install phase leaves no current version, no register and no manifest in the version
    // directory.
    EXPECT_EQ(installer->currentVersion(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(root() + "/versions.ini"));
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
    QStringList notices;
    for (const Call &call : recorder_.calls()) {
        if (call.kind == Call::Started)
            notices << "started";
        else if (call.kind == Call::DownloadFinished)
            notices << (call.ok ? "download ok" : "download failed");
        else if (call.kind == Call::InstallFinished)
            notices << (call.ok ? "install ok" : "install failed");
    }
    // The download still counts as a success; only the install notice reports failure.
    EXPECT_EQ(notices, (QStringList{"started", "download ok", "install failed"}));
    // The failure line names the package, at that package's fraction, and is the last.
    const std::vector<Call> lines = recorder_.progressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().stage, StageInstall);
    EXPECT_EQ(lines.back().code, 0);
    EXPECT_EQ(lines.back().text, statusText("rc_str_installFailed", QStringLiteral("data")));
    EXPECT_FLOAT_EQ(lines.back().fraction, 0.89f);
    // After the start report, the failure of the install phase is reported as 308 with s=0.
    EXPECT_EQ(reports(), (QStringList{"scode=900&s=1", "scode=308&s=0"}));
}

// In each case the first mirror's manifest is broken while /mirror2 serves the good one. Within
// one attempt the install must fall back: one manifest failure line, a new manifest start, then
// the normal download and install.
TEST_F(OnlineInstall, TriesTheNextBaseWithinTheSameAttempt) {
    struct Case {
        const char *label;
        int status;
        QByteArray body;
        int code;
        const char *key;
    };
    const ProductFixture product(QStringLiteral("1.3.0"));
    // The good manifest with one more package whose name would leave the cache.
    QByteArray unsafe = product.manifest;
    // Adds a package named ".." before the first Entry; that name would resolve to a path above
    // the package cache, so the manifest must be refused.
    unsafe.replace("<Entry ", "<Package name=\"..\" version=\"1\" hash=\"00\"/><Entry ");
    const Case cases[] = {
        {"manifest missing", 404, "not here", -1, "rc_str_manifestFailed"},
        {"manifest broken", 200, "<Manifest><Package name=\"core\"", -2, "rc_str_manifestParseFailed"},
        // Its integrity keys must not outlive it: the good manifest has others,
        // and the finished version would be refused for a file it never had.
        {"manifest cut after its integrity list", 200,
         "<Manifest><FileIntegrity fileList=\"only/in/the/cut/one.so:1\"/><Package name=\"core\"", -2,
         "rc_str_manifestParseFailed"},
        {"manifest naming an unsafe package", 200, unsafe, -2, "rc_str_manifestParseFailed"},
    };
    // Only /mirror2 carries the good manifest and packages; each case overrides /mirror1's
    // manifest below.
    publish(server_, product, QStringLiteral("/mirror2"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // An empty package cache. (A fresh home would move the install log away
        // from the logger, which keeps writing where it began.)
        QDir(userDataDirectory() + "/packages").removeRecursively();
        // A fresh recorder per case keeps expectLines to this case's lines only.
        ProgressRecorder recorder;
        // Replaces /mirror1's manifest for this case with the given body and HTTP status.
        server_.serve(manifestPath(QStringLiteral("/mirror1"), product.version), c.body, c.status);
        auto installer =
            productFor(product.version, {server_.url("/mirror1"), server_.url("/mirror2")}, &recorder);

        ASSERT_TRUE(installer->install(0)) << recorder.describe().join('\n').toStdString();

        // A missing manifest fails with code -1 and a parse failure with -2, both at the
        // manifest's 0.05.
        expectLines(recorder, {{1, 0, "rc_str_manifestStart", 0.05f},
                               {1, c.code, c.key, 0.05f},
                               {1, 0, "rc_str_manifestStart", 0.05f},
                               {2, 0, "rc_str_downloadStart", 0.1f},
                               {2, 0, "rc_str_downloadStart", 0.1f},
                               {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                               {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
        // The good mirror is asked exactly once per case; clearRequests at the end of the loop
        // resets the counts.
        EXPECT_EQ(server_.requestCount(manifestPath(QStringLiteral("/mirror2"), product.version)), 1);
        for (const char *mirror : {"/mirror1", "/mirror2"})
            EXPECT_TRUE(logContains(QStringLiteral("manifestPhaseFromInternet sUrl=%1")
                                        .arg(server_.url(manifestPath(mirror, product.version)))));
        server_.clearRequests();
    }
    // Only the first case logs a 404, but the log accumulates across cases, so checking after the
    // loop still finds it.
    EXPECT_TRUE(
        logContains(QStringLiteral("manifestPhaseFromInternet fail, sUrl=%1, code=404")
                        .arg(server_.url(manifestPath(QStringLiteral("/mirror1"), product.version)))));
}

// Only the manifest is served; the core package has no route, so its size probe yields no length.
// Every attempt ends with core's download failure (-1), and the whole sequence repeats three
// times.
TEST_F(OnlineInstall, AnUnknownPackageSizeRepeatsTheWholeAttemptThreeTimes) {
    const ProductFixture product(QStringLiteral("1.4.0"));
    server_.serve(manifestPath(QString(), product.version), product.manifest);
    auto installer = productFromUpdateServer(product.version);

    EXPECT_FALSE(installer->install(0));
    EXPECT_EQ(installer->currentVersion(), nullptr);

    std::vector<Expected> attempt = {{1, 0, "rc_str_manifestStart", 0.05f},
                                     {2, 0, "rc_str_downloadStart", 0.1f},
                                     {2, -1, "rc_str_downloadFailed", 0.1f, QStringLiteral("core")}};
    std::vector<Expected> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), attempt.begin(), attempt.end());
    expectLines(recorder_, expected);

    // Only size requests, three in all, and nothing of the second package.
    const QString core = packagePath(QString(), product.package("core"));
    EXPECT_EQ(server_.requestCount(manifestPath(QString(), product.version)), 3);
    // All three core requests are HEAD: the size probe fails before any body is fetched, and data
    // is never asked for.
    EXPECT_EQ(server_.requestCount(core), 3);
    for (const testsupport::RecordedRequest &request : server_.requests()) {
        if (request.path == core.toStdString()) {
            EXPECT_EQ(request.method, "HEAD");
        }
    }
    EXPECT_EQ(server_.requestCount(packagePath(QString(), product.package("data"))), 0);

    const std::vector<Call> calls = recorder_.calls();
    ASSERT_EQ(calls.front().kind, Call::Started);
    ASSERT_EQ(calls.back().kind, Call::DownloadFinished);
    EXPECT_FALSE(calls.back().ok);
    // Three pauses of half a second lie between the start and the end.
    EXPECT_GE(calls.back().milliseconds, 1500);
    for (const Call &call : calls)
        EXPECT_NE(call.kind, Call::InstallFinished);

    // A failed download sends a single report, 203 with s=0, and leaves nothing on disk.
    EXPECT_EQ(reports(), QStringList{"scode=203&s=0"});
    EXPECT_FALSE(QFileInfo::exists(root() + "/versions.ini"));
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
    EXPECT_TRUE(logContains(QStringLiteral("package len<=0, Url=%1").arg(server_.url(core))));
}

// cacheAll stores each archive in the cache beforehand; zero requests per package show that intact
// cached copies skip both the size probe and the body.
TEST_F(OnlineInstall, IntactCachedPackagesAreNeitherProbedNorFetched) {
    const ProductFixture product(QStringLiteral("1.5.0"));
    product.cacheAll();
    server_.serve(manifestPath(QString(), product.version), product.manifest);
    auto installer = productFor(product.version);

    ASSERT_TRUE(installer->install(0)) << recorder_.describe().join('\n').toStdString();

    expectLines(recorder_, {{1, 0, "rc_str_manifestStart", 0.05f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                            {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
    // Nothing is transferred, so the reporter never speaks.
    EXPECT_TRUE(reporterLines(recorder_).empty());
    for (const PackageFixture &package : product.packages)
        EXPECT_EQ(server_.requestCount(packagePath(QString(), package)), 0) << package.name.toStdString();
    EXPECT_EQ(testsupport::readTree(versionDir(product.version)), product.installedTree());
}

TEST_F(OnlineInstall, ACorruptCachedPackageIsFetchedAgain) {
    const ProductFixture product(QStringLiteral("1.6.0"));
    product.cacheAll();
    QByteArray corrupt = product.package("core").archive;
    // Flips one byte in the middle of core's cached copy so it no longer matches; data stays
    // intact and is never requested.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x5a);
    ASSERT_TRUE(testsupport::writeFile(product.package("core").cacheFile(), corrupt));
    publish(server_, product);
    auto installer = productFor(product.version);

    ASSERT_TRUE(installer->install(0)) << recorder_.describe().join('\n').toStdString();

    EXPECT_EQ(testsupport::readFile(product.package("core").cacheFile()), product.package("core").archive);
    EXPECT_EQ(server_.requestCount(packagePath(QString(), product.package("core"))), 2); // size, then body
    EXPECT_EQ(server_.requestCount(packagePath(QString(), product.package("data"))), 0);
    EXPECT_EQ(testsupport::readTree(versionDir(product.version)), product.installedTree());
}

TEST_F(OnlineInstall, AFailedDownloadIsTheLastLineOfItsTransfer) {
    const ProductFixture product(QStringLiteral("1.7.0"));
    publish(server_, product);
    // The first package arrives slowly enough for the reporter to speak, and
    // with bytes that do not match the manifest.
    const QByteArray wrong = testsupport::noise(30000, 99);
    // 30000 noise bytes are served slowly enough for the reporter to speak, and they cannot match
    // core's entry in the manifest.
    server_.serveTrickle(packagePath(QString(), product.package("core")), wrong, 12000);
    auto installer = productFor(product.version);
    CVersion &version = *installer->versions().front();

    // Running the manifest and download phases directly, without install, makes the transfer's
    // failure the final line.
    ASSERT_TRUE(version.manifestPhaseFromInternet());
    EXPECT_FALSE(version.downloadPhase(0));

    const qint64 total = wrong.size() + product.package("data").archive.size();
    // The failure fraction is 0.1 plus 0.7 times the share of bytes received. If data's archive
    // were 10000 bytes, 30000/40000 = 0.75 would give 0.1 + 0.525 = 0.625.
    const float fraction = 0.1f + 0.7f * (static_cast<float>(wrong.size()) / static_cast<float>(total));
    expectLines(recorder_, {{1, 0, "rc_str_manifestStart", 0.05f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {2, 0, "rc_str_downloadStart", 0.1f},
                            {2, -1, "rc_str_downloadFailed", fraction, QStringLiteral("core")}});
    const std::vector<Call> lines = recorder_.progressLines();
    EXPECT_EQ(lines.back().code, -1) << recorder_.describe().join('\n').toStdString();
    const std::vector<Call> progress = reporterLines(recorder_);
    ASSERT_FALSE(progress.empty()) << recorder_.describe().join('\n').toStdString();
    // Every reporter line names core and stays between 0.1 and the failure fraction.
    for (const Call &line : progress) {
        EXPECT_TRUE(line.text.contains(QStringLiteral("core"))) << line.text.toStdString();
        EXPECT_GE(line.fraction, 0.1f);
        EXPECT_LE(line.fraction, fraction);
    }
    // The reporter is gone with the phase: nothing follows later either.
    const std::size_t count = recorder_.calls().size();
    // Waits 1.5 s; a reporter still alive after the phase would add calls.
    QThread::msleep(1500);
    EXPECT_EQ(recorder_.calls().size(), count);
    // The mismatching bytes are not kept in the cache under the package's name.
    EXPECT_FALSE(QFileInfo::exists(product.package("core").cacheFile()));
}

TEST_F(OnlineInstall, DownloadOnlyFillsTheCacheAndDropsStaleFiles) {
    const ProductFixture product(QStringLiteral("1.8.0"));
    publish(server_, product);
    const PackageFixture &core = product.package("core");
    const QString coreFolder = QFileInfo(core.cacheFile()).absolutePath();
    ASSERT_TRUE(testsupport::writeFile(coreFolder + "/3.0.0.7z", "an older package"));
    ASSERT_TRUE(testsupport::writeFile(coreFolder + "/3.1.0.7z.partial", "an interrupted download"));
    ASSERT_TRUE(QDir().mkpath(coreFolder + "/kept-folder"));
    auto installer = productFromUpdateServer(product.version);

    ASSERT_TRUE(installer->downloadOnly(0)) << recorder_.describe().join('\n').toStdString();

    EXPECT_EQ(QDir(coreFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("3.1.0.7z"), QStringLiteral("kept-folder")}));
    for (const PackageFixture &package : product.packages)
        EXPECT_EQ(testsupport::readFile(package.cacheFile()), package.archive);
    // Nothing is written under the root: no register, no version directory and no install-stage
    // line.
    EXPECT_FALSE(QFileInfo::exists(root() + "/versions.ini"));
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version)));
    EXPECT_EQ(installer->currentVersion(), nullptr);
    for (const Call &call : recorder_.calls()) {
        EXPECT_NE(call.kind, Call::InstallFinished);
        EXPECT_NE(call.stage, StageInstall);
    }
    // Only the start report, 900 with s=1, is sent.
    EXPECT_EQ(reports(), QStringList{"scode=900&s=1"});
}

} // namespace
