// The embedded way onto the disk with the real offline package: the demo
// product's built-in version as published into its server tree (the product
// library, the tool and the assets), compiled into this program exactly as into
// build/wrenkit-offline. No server exists in these tests.
#include "base/user_data.h"
#include "bootstrap/embedded_package.h"
#include "bootstrap/phases_status.h"
#include "bootstrap/product.h"
#include "bootstrap/update_check.h"
#include "bootstrap/version.h"
#include "i18n/string_table.h"
#include "res/resource.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

#ifndef WRENKIT_OFFLINE_MISSING

namespace {

using testsupport::ProgressRecorder;
using Call = ProgressRecorder::Call;

const QString kVersion = QStringLiteral(WRENKIT_OFFLINE_VERSION);

#ifdef WRENKIT_OFFLINE_DEMO_DIR
/// The product folder the carried version was published from.
const QString kProductDir = QStringLiteral(WRENKIT_OFFLINE_DEMO_DIR);
#else
const QString kProductDir;
#endif

QString cacheFile(const QString &package) {
    return userDataDirectory() + QStringLiteral("/packages/%1/%2.7z").arg(package, kVersion);
}

/// The raw value of the `versions` key of `root`'s versions.ini.
QString versionsLine(const QString &root) {
    const QString text = QString::fromUtf8(testsupport::readFile(root + QStringLiteral("/versions.ini")));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("versions=")))
            return line.mid(9).trimmed();
    }
    return QString();
}

QByteArray embeddedArchive(const QString &package) {
    return loadResource(QStringLiteral("res/package/%1/%1_%2.7z").arg(package, kVersion));
}

/// What a version directory holds after installing the carried product: the
/// product folder it was published from, plus its manifest.
testsupport::Tree expectedTree() {
    testsupport::Tree tree = testsupport::readTree(kProductDir);
    tree[QStringLiteral("manifest.xml")] = loadResource(QStringLiteral("res/package/%1.xml").arg(kVersion));
    return tree;
}

/// The packages the carried manifest names, in its order.
std::vector<Package> carriedPackages() {
    CProduct owner(QStringLiteral("/nonexistent"));
    CVersion version(owner.rootDirectory(), nullptr, kVersion);
    if (!version.parseManifest(loadResource(QStringLiteral("res/package/%1.xml").arg(kVersion))))
        return {};
    return version.packages();
}

struct Line {
    int stage;
    int code;
    const char *key;
    float fraction;
    QString name = QString();
};

/// The recorded status lines without the extraction reporter's periodic ones.
void expectLines(const ProgressRecorder &recorder, const std::vector<Line> &expected) {
    const QString extracting =
        StringTable::text(QStringLiteral("rc_str_extracting")).section(QLatin1Char('%'), 0, 0);
    std::vector<Call> lines;
    for (const Call &line : recorder.progressLines()) {
        if (line.stage == 5 && line.code == 0 && line.text.startsWith(extracting))
            continue;
        lines.push_back(line);
    }
    const std::string all = recorder.describe().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(lines.size(), expected.size()) << all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].stage, expected[i].stage) << i << "\n" << all;
        EXPECT_EQ(lines[i].code, expected[i].code) << i << "\n" << all;
        EXPECT_EQ(lines[i].text, statusText(expected[i].key, expected[i].name)) << i << "\n" << all;
        EXPECT_FLOAT_EQ(lines[i].fraction, expected[i].fraction) << i << "\n" << all;
    }
}

class OfflineInstall : public testing::Test {
  protected:
    void SetUp() override {
        // These cases know the demo product: its folder, its two packages
        // ("core", then "assets") and what it prints.
        if (kProductDir.isEmpty())
            GTEST_SKIP()
                << "the offline variant carries another product than the demo (WRENKIT_OFFLINE_TREE)";
        ASSERT_TRUE(hasEmbeddedPackage());
        ASSERT_TRUE(currentUpdateInfo().empty) << "no update check runs in the embedded way";
    }
    QString root() const { return dir_.filePath(QStringLiteral("Quorvia")); }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir dir_;
    ProgressRecorder recorder_;
};

TEST_F(OfflineInstall, InstallsTheCarriedProductAndItsToolWhichThenLaunchesIt) {
    CProduct product(root(), &recorder_);
    ASSERT_TRUE(product.useBuiltInVersion());
    ASSERT_TRUE(product.prepareEnvironment());
    ASSERT_TRUE(product.install(0)) << recorder_.describe().join('\n').toStdString();

    const QString versionDir = QDir(root()).filePath(kVersion);
    EXPECT_EQ(testsupport::readTree(versionDir), expectedTree());
    EXPECT_EQ(versionsLine(root()), kVersion);
    for (const QString &package : {QStringLiteral("core"), QStringLiteral("assets")})
        EXPECT_EQ(testsupport::readFile(cacheFile(package)), embeddedArchive(package))
            << package.toStdString();
    // The tool staged in the root is the plain one the package carries.
    EXPECT_EQ(testsupport::readFile(root() + "/wrenkit"), testsupport::readFile(testsupport::toolPath()));
    EXPECT_TRUE(QFileInfo(root() + "/wrenkit").permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(root() + "/wrenkit.pending"));

    expectLines(recorder_, {{1, 0, "rc_str_environmentStart", 0.01f},
                            {1, 0, "rc_str_versionsFileStart", 0.02f},
                            {1, 0, "rc_str_extractStart", 0.05f},
                            {2, 0, "rc_str_extractStart", 0.1f},
                            {2, 0, "rc_str_extractStart", 0.1f},
                            {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                            {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("assets")}});
    // The start and finish notices belong to the online way only.
    for (const Call &call : recorder_.calls())
        EXPECT_EQ(call.kind, Call::Progress);

    // The staged tool acts as the launcher of what it installed.
    const testsupport::ChildResult run =
        testsupport::runChild(root() + "/wrenkit", {QStringLiteral("hello"), QStringLiteral("w\u00f6rld")});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The product names its version; the tail is the command line after the
    // program, as the product receives it. (The test program runs offscreen, so
    // the product only prints.)
    EXPECT_TRUE(run.out.startsWith("Quorvia " + kVersion.toUtf8() + "\nCommand line: "))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("hello w\xc3\xb6rld\n")) << run.out.toStdString();
}

TEST_F(OfflineInstall, TheListedVersionsDirectoryReceivesTheCarriedPackage) {
    CProduct product(root(), &recorder_);
    ASSERT_TRUE(product.useVersion(QStringLiteral("7.0.1")));
    ASSERT_TRUE(product.install(0)) << recorder_.describe().join('\n').toStdString();

    EXPECT_EQ(testsupport::readTree(root() + "/7.0.1"), expectedTree());
    EXPECT_EQ(versionsLine(root()), QStringLiteral("7.0.1"));
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(kVersion)));
}

TEST_F(OfflineInstall, AFailedCopyStillReachesTheInstallPhase) {
    struct Case {
        const char *label;
        bool cached;
    };
    for (const Case c : {Case{"nothing cached", false}, Case{"intact copy cached", true}}) {
        SCOPED_TRACE(c.label);
        testsupport::SandboxHome home;
        testsupport::ScopedTempDir place;
        const QString root = place.filePath(QStringLiteral("Quorvia"));
        ProgressRecorder recorder;
        // A folder where the copy of "assets" must go makes that copy fail.
        ASSERT_TRUE(QDir().mkpath(cacheFile(QStringLiteral("assets")) + ".partial"));
        if (c.cached) {
            ASSERT_TRUE(
                testsupport::writeFile(cacheFile(QStringLiteral("assets")), embeddedArchive("assets")));
        }

        CProduct product(root, &recorder);
        ASSERT_TRUE(product.useBuiltInVersion());
        const bool installed = product.install(0);

        if (c.cached) {
            EXPECT_TRUE(installed) << recorder.describe().join('\n').toStdString();
            expectLines(recorder, {{1, 0, "rc_str_extractStart", 0.05f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                                   {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("assets")}});
            EXPECT_EQ(versionsLine(root), kVersion);
        } else {
            EXPECT_FALSE(installed);
            expectLines(recorder, {{1, 0, "rc_str_extractStart", 0.05f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {5, -4, "rc_str_extractFailed", 0.1f, QStringLiteral("assets")},
                                   {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                                   {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("assets")},
                                   {3, 0, "rc_str_installFailed", 0.89f, QStringLiteral("assets")}});
            // The package copied before the failure is in the cache and installed.
            EXPECT_EQ(testsupport::readFile(cacheFile(QStringLiteral("core"))), embeddedArchive("core"));
            EXPECT_TRUE(QFileInfo::exists(root + "/" + kVersion + "/libquorvia.so"));
            EXPECT_FALSE(QFileInfo::exists(root + "/" + kVersion + "/manifest.xml"));
            EXPECT_FALSE(QFileInfo::exists(root + "/versions.ini"));
        }
    }
}

TEST(OfflineVariant, OnlyTheOfflineToolCarriesThePackage) {
    const QByteArray offline = testsupport::readFile(QStringLiteral(WRENKIT_OFFLINE_PATH));
    const QByteArray plain = testsupport::readFile(testsupport::toolPath());
    ASSERT_FALSE(offline.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    const QByteArray manifest = loadResource(QStringLiteral("res/package/%1.xml").arg(kVersion));
    ASSERT_TRUE(manifest.contains("<Entry ")) << manifest.toStdString();
    // The resources are stored uncompressed, so their bytes appear as they are.
    EXPECT_TRUE(offline.contains(manifest));
    EXPECT_FALSE(plain.contains(manifest));
    const std::vector<Package> packages = carriedPackages();
    ASSERT_FALSE(packages.empty());
    for (const Package &package : packages) {
        const QByteArray archive =
            loadResource(QStringLiteral("res/package/%1/%1_%2.7z").arg(package.name(), package.version()));
        ASSERT_FALSE(archive.isEmpty()) << package.name().toStdString();
        // What is carried is what the manifest names, byte for byte.
        EXPECT_EQ(QCryptographicHash::hash(archive, QCryptographicHash::Md5), package.md5())
            << package.name().toStdString();
        EXPECT_TRUE(offline.contains(archive)) << package.name().toStdString();
        EXPECT_FALSE(plain.contains(archive.left(4096))) << package.name().toStdString();
    }
}

TEST(OfflineVariant, InstallsSilentlyBesideItselfWithoutAServer) {
    if (kProductDir.isEmpty())
        GTEST_SKIP() << "the offline variant carries another product than the demo (WRENKIT_OFFLINE_TREE)";
    // A silent install puts the product into the folder the installer runs from.
    testsupport::ScopedTempDir dir;
    const QString root = dir.filePath(QStringLiteral("Quorvia"));
    ASSERT_TRUE(QDir().mkpath(root));
    const QString installer = root + QStringLiteral("/wrenkit-offline");
    ASSERT_TRUE(QFile::copy(QStringLiteral(WRENKIT_OFFLINE_PATH), installer));
    ASSERT_TRUE(QFile::setPermissions(installer, QFile::permissions(installer) | QFileDevice::ExeOwner));

    const testsupport::ChildResult run = testsupport::runChild(
        installer, {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
        QProcessEnvironment(), 120000);
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();

    EXPECT_EQ(testsupport::readTree(QDir(root).filePath(kVersion)), expectedTree());
    EXPECT_EQ(versionsLine(root), kVersion);
    EXPECT_EQ(testsupport::readFile(root + "/wrenkit"), testsupport::readFile(testsupport::toolPath()));
}

} // namespace

#else

TEST(OfflineVariant, NotBuilt) {
    GTEST_SKIP() << "the offline variant was not built (no demo product and no WRENKIT_OFFLINE_TREE)";
}

#endif
