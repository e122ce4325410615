// The install phase on real disks: the tool staged in the root (replaced,
// running, or immutable and left as a pending copy), and packages that must
// not install: hostile entries, truncated archives, a disk that fills up. In
// every failure the version stays unrecorded and does not pass as intact.
#include "bootstrap/product.h"
#include "tests/bootstrap/pipeline_fixture.h"
#include "tests/support/posix/small_tmpfs.h"
#include "tests/support/running_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace pipelinetest;

/// Makes a file immutable with chattr for the object's lifetime (root only).
class ImmutableFile {
  public:
    explicit ImmutableFile(const QString &path) : path_(path) {
        if (::geteuid() != 0) {
            error_ = QStringLiteral("needs root to make a file immutable");
            return;
        }
        QProcess chattr;
        chattr.setProcessChannelMode(QProcess::MergedChannels);
        chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
        if (!chattr.waitForFinished(30000) || chattr.exitStatus() != QProcess::NormalExit ||
            chattr.exitCode() != 0)
            error_ = QStringLiteral("chattr +i failed: %1").arg(QString::fromLocal8Bit(chattr.readAll()));
        else
            set_ = true;
    }
    ~ImmutableFile() {
        if (set_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    ImmutableFile(const ImmutableFile &) = delete;
    ImmutableFile &operator=(const ImmutableFile &) = delete;

    bool isSet() const { return set_; }
    QString errorString() const { return error_; }

  private:
    QString path_;
    QString error_;
    bool set_ = false;
};

class InstallPhase : public testing::Test {
  protected:
    void SetUp() override { setRoot(dir_.filePath(QStringLiteral("Quorvia"))); }
    void setRoot(const QString &root) { root_ = root; }
    QString root() const { return root_; }
    QString versionDir(const QString &version) const { return QDir(root()).filePath(version); }

    /// Publishes `product` and installs it at root() with a fresh recorder.
    bool install(const ProductFixture &product) {
        publish(server_, product);
        recorder_ = std::make_unique<ProgressRecorder>();
        CProduct installer(root(), recorder_.get());
        EXPECT_TRUE(installer.useVersion(product.version));
        installer.versions().front()->setDownloadBases({server_.baseUrl()});
        EXPECT_TRUE(installer.prepareEnvironment());
        return installer.install(0);
    }

    /// Whether the version directory passes as an installed, intact version.
    bool loads(const QString &version) {
        CProduct product(root());
        return CVersion(product.rootDirectory(), nullptr, version).load();
    }

    /// The last status line, as text for messages.
    QString trace() const { return recorder_->describe().join(QLatin1Char('\n')); }

    void expectLastLineIsInstallFailed(const QString &package, float fraction) {
        const std::vector<ProgressRecorder::Call> lines = recorder_->progressLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().stage, 3) << trace().toStdString();
        EXPECT_EQ(lines.back().code, 0) << trace().toStdString();
        EXPECT_EQ(lines.back().text, statusText("rc_str_installFailed", package)) << trace().toStdString();
        EXPECT_FLOAT_EQ(lines.back().fraction, fraction);
    }

    /// Entries of the root other than versions and the register, hidden ones included.
    QStringList rootEntries() const {
        return QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir dir_;
    testsupport::HttpServer server_;
    std::unique_ptr<ProgressRecorder> recorder_;
    QString root_;
};

TEST_F(InstallPhase, ReplacesTheRootsToolAndDropsAnOlderPendingCopy) {
    const ProductFixture product(QStringLiteral("2.0.0"));
    ASSERT_TRUE(testsupport::writeFile(root() + "/wrenkit", "old tool"));
    ASSERT_TRUE(testsupport::writeFile(root() + "/wrenkit.pending", "an even older staged tool"));

    ASSERT_TRUE(install(product)) << trace().toStdString();

    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit"), toolBytes(product.version));
    EXPECT_TRUE(QFileInfo(root() + "/wrenkit").permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(rootEntries(), (QStringList{"2.0.0", "versions.ini", "wrenkit"}));
}

TEST_F(InstallPhase, ReplacesARunningTool) {
    const ProductFixture product(QStringLiteral("2.0.1"));
    testsupport::RunningProgram running(root() + "/wrenkit");
    ASSERT_TRUE(running.running()) << running.errorString().toStdString();

    ASSERT_TRUE(install(product)) << trace().toStdString();

    // The running process keeps its old file; the name now holds the new tool.
    EXPECT_TRUE(running.running());
    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit"), toolBytes(product.version));
    EXPECT_EQ(rootEntries(), (QStringList{"2.0.1", "versions.ini", "wrenkit"}));
}

TEST_F(InstallPhase, StagesAPendingCopyWhenTheRootsToolCannotBeReplaced) {
    const ProductFixture product(QStringLiteral("2.0.2"));
    ASSERT_TRUE(testsupport::writeFile(root() + "/wrenkit", "old tool"));
    ASSERT_TRUE(testsupport::writeFile(root() + "/wrenkit.pending", "an older staged tool"));
    ImmutableFile immutable(root() + "/wrenkit");
    if (!immutable.isSet())
        GTEST_SKIP() << immutable.errorString().toStdString();

    ASSERT_TRUE(install(product)) << trace().toStdString();

    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit"), "old tool");
    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit.pending"), toolBytes(product.version));
    EXPECT_TRUE(QFileInfo(root() + "/wrenkit.pending").permissions() & QFileDevice::ExeOwner);
    EXPECT_EQ(rootEntries(), (QStringList{"2.0.2", "versions.ini", "wrenkit", "wrenkit.pending"}));
    EXPECT_EQ(producttest::versionsLine(root()), product.version);
    EXPECT_TRUE(loads(product.version));
}

TEST_F(InstallPhase, HostileEntriesNeverWriteOutsideTheVersionDirectory) {
    testsupport::ScopedTempDir outside;
    using testsupport::RawEntry;
    struct Case {
        const char *label;
        QList<RawEntry> entries;
    };
    auto entry = [](const QString &path, RawEntry::Type type, const QByteArray &data = QByteArray(),
                    const QString &target = QString()) {
        RawEntry made;
        made.path = path;
        made.type = type;
        made.data = data;
        made.linkTarget = target;
        return made;
    };
    const RawEntry::Type file = RawEntry::Type::File;
    const Case cases[] = {
        {"climbs out", {entry("fine.txt", file, "fine"), entry("../escaped.txt", file, "x")}},
        {"deep climb", {entry("a/b/../../../escaped.txt", file, "x")}},
        {"absolute", {entry(outside.filePath("absolute.txt"), file, "x")}},
        {"link out",
         {entry("link", RawEntry::Type::Symlink, {}, outside.path()), entry("link/planted.txt", file, "x")}},
        {"special file", {entry("pipe", RawEntry::Type::Fifo)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::SandboxHome home; // an empty package cache
        testsupport::ScopedTempDir place;
        setRoot(place.filePath(QStringLiteral("Quorvia")));
        ASSERT_TRUE(producttest::writeVersionsIni(root(), QStringLiteral("1.0.0")));

        ProductFixture product(QStringLiteral("2.1.0"));
        const QString archive = place.filePath(QStringLiteral("hostile.7z"));
        QString error;
        ASSERT_TRUE(testsupport::writeRawArchive(archive, c.entries, &error)) << error.toStdString();
        product.setArchive(QStringLiteral("data"), testsupport::readFile(archive));

        EXPECT_FALSE(install(product));

        expectLastLineIsInstallFailed(QStringLiteral("data"), 0.89f);
        EXPECT_EQ(producttest::versionsLine(root()), QStringLiteral("1.0.0"));
        EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
        EXPECT_FALSE(loads(product.version));
        EXPECT_TRUE(testsupport::readTree(outside.path()).empty());
        // Nothing beside the version directory in the root either.
        EXPECT_EQ(rootEntries(), (QStringList{"2.1.0", "versions.ini"}));
        for (const char *name : {"escaped.txt", "planted.txt", "pipe"})
            EXPECT_FALSE(QFileInfo::exists(place.filePath(name))) << name;
    }
}

TEST_F(InstallPhase, ATruncatedPackageFailsAndARerunConverges) {
    ProductFixture product(QStringLiteral("2.2.0"));
    ASSERT_TRUE(install(product)) << trace().toStdString();
    ASSERT_TRUE(loads(product.version));

    // The same version published again with a broken package: what was there is
    // being overwritten, so the directory must stop passing as intact.
    const QByteArray good = product.package("data").archive;
    product.setArchive(QStringLiteral("data"), good.left(good.size() * 2 / 3));
    EXPECT_FALSE(install(product));
    expectLastLineIsInstallFailed(QStringLiteral("data"), 0.89f);
    EXPECT_EQ(producttest::versionsLine(root()), product.version);
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
    EXPECT_FALSE(loads(product.version));

    // A fixed release brings the directory back to exactly the version's files.
    ASSERT_NO_FATAL_FAILURE(
        product.setTree(QStringLiteral("data"), {{QStringLiteral("data/greeting.txt"), "hello again\n"},
                                                 {QStringLiteral("readme.txt"), "read\n"}}));
    ASSERT_TRUE(install(product)) << trace().toStdString();
    EXPECT_TRUE(loads(product.version));
    testsupport::Tree installed = testsupport::readTree(versionDir(product.version));
    // Files of the first release that the fixed one no longer has stay behind.
    installed.erase(QStringLiteral("data/empty.dat"));
    installed.erase(QStringLiteral("data/deep/"));
    installed.erase(QStringLiteral("data/deep/nested/"));
    installed.erase(QStringLiteral("data/deep/nested/noise.bin"));
    EXPECT_EQ(installed, product.installedTree());
}

// The two packages of the fixture have disjoint entries and unpack side by
// side. Damaged data in either fails the install at that package as unpacking
// one after another would: the start lines up to it, its failure line, and no
// start line of a later package.
TEST_F(InstallPhase, DamagedDataInEitherPackageFailsTheInstallAtThatPackage) {
    struct Case {
        const char *damaged;
        float fraction;
        std::vector<const char *> started;
    };
    const Case cases[] = {{"core", 0.8f, {"core"}}, {"data", 0.89f, {"core", "data"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damaged);
        testsupport::SandboxHome home; // an empty package cache
        testsupport::ScopedTempDir place;
        setRoot(place.filePath(QStringLiteral("Quorvia")));
        ASSERT_TRUE(producttest::writeVersionsIni(root(), QStringLiteral("1.0.0")));

        ProductFixture product(QStringLiteral("2.2.1"));
        // The headers at the end stay whole, so both packages are listed and
        // begin; the damage shows only when its data is decoded.
        QByteArray bytes = product.package(c.damaged).archive;
        const int at = 32 + (bytes.size() - 32) / 3;
        bytes[at] = static_cast<char>(bytes.at(at) ^ 0x5a);
        product.setArchive(QString::fromLatin1(c.damaged), bytes);

        EXPECT_FALSE(install(product));

        std::vector<QString> started;
        for (const ProgressRecorder::Call &line : recorder_->progressLines()) {
            for (const char *name : {"core", "data"}) {
                if (line.text == statusText("rc_str_installStart", QString::fromLatin1(name)))
                    started.push_back(QString::fromLatin1(name));
            }
        }
        EXPECT_EQ(started, std::vector<QString>(c.started.begin(), c.started.end())) << trace().toStdString();
        expectLastLineIsInstallFailed(QString::fromLatin1(c.damaged), c.fraction);
        EXPECT_EQ(producttest::versionsLine(root()), QStringLiteral("1.0.0"));
        EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
        EXPECT_FALSE(loads(product.version));
        for (const auto &entry : testsupport::readTree(versionDir(product.version)))
            EXPECT_FALSE(entry.first.endsWith(QLatin1String(".wrenkit-new"))) << entry.first.toStdString();
    }
}

// Packages that bring the same file unpack one after another in manifest order,
// so the later package's copy is the one installed.
TEST_F(InstallPhase, AFileTwoPackagesBringIsTheLaterPackagesCopy) {
    ProductFixture product(QStringLiteral("2.2.2"));
    testsupport::Tree core = product.package("core").tree;
    core[QStringLiteral("readme.txt")] = "the core package's readme\n";
    ASSERT_NO_FATAL_FAILURE(product.setTree(QStringLiteral("core"), core));

    ASSERT_TRUE(install(product)) << trace().toStdString();

    EXPECT_EQ(testsupport::readFile(versionDir(product.version) + "/readme.txt"), "read me\n");
    EXPECT_EQ(testsupport::readTree(versionDir(product.version)), product.installedTree());
    EXPECT_TRUE(loads(product.version));
}

TEST_F(InstallPhase, AVersionWithoutItsEntryLibraryIsNotRecorded) {
    ASSERT_TRUE(producttest::writeVersionsIni(root(), QStringLiteral("1.0.0")));
    ProductFixture product(QStringLiteral("2.2.5"));
    // Every package unpacks, but none brings the library the manifest names.
    ASSERT_NO_FATAL_FAILURE(
        product.setTree(QStringLiteral("core"), {{QStringLiteral("wrenkit"), toolBytes(product.version)}}));

    EXPECT_FALSE(install(product));

    EXPECT_EQ(producttest::versionsLine(root()), QStringLiteral("1.0.0"));
    EXPECT_FALSE(loads(product.version));
}

TEST_F(InstallPhase, ADiskThatFillsUpFailsThePackageCleanly) {
    testsupport::SmallTmpfs disk(dir_.path(), 2 * 1024 * 1024);
    if (!disk.available())
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << disk.errorString().toStdString();
    setRoot(disk.path() + "/Quorvia");

    ProductFixture product(QStringLiteral("2.3.0"));
    ASSERT_NO_FATAL_FAILURE(product.setTree(
        QStringLiteral("data"), {{QStringLiteral("data/big.bin"), testsupport::noise(4 * 1024 * 1024, 5)},
                                 {QStringLiteral("readme.txt"), "read me\n"}}));

    EXPECT_FALSE(install(product));

    expectLastLineIsInstallFailed(QStringLiteral("data"), 0.89f);
    EXPECT_FALSE(QFileInfo::exists(root() + "/versions.ini"));
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/manifest.xml"));
    EXPECT_FALSE(QFileInfo::exists(versionDir(product.version) + "/data/big.bin"));
    EXPECT_FALSE(loads(product.version));
}

} // namespace
