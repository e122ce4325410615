// The embedded way onto the disk with the real offline package: the sample
// product and the tool, packed at build time and compiled into this program
// exactly as into build/wrenkit-offline. No server exists in these tests.
#include "bootstrap/embedded_package.h"
#include "bootstrap/phases_status.h"
#include "bootstrap/product.h"
#include "bootstrap/update_check.h"
#include "i18n/string_table.h"
#include "net/download_bases.h"
#include "res/resource.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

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

QString stageDir(const QString &package) {
    return QStringLiteral(WRENKIT_OFFLINE_STAGE_DIR) + QLatin1Char('/') + package;
}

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

/// What a version directory holds after installing the packed product.
testsupport::Tree expectedTree() {
    testsupport::Tree tree = testsupport::readTree(stageDir(QStringLiteral("core")));
    tree.merge(testsupport::readTree(stageDir(QStringLiteral("data"))));
    tree[QStringLiteral("manifest.xml")] = loadResource(QStringLiteral("res/package/%1.xml").arg(kVersion));
    return tree;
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
    for (const QString &package : {QStringLiteral("core"), QStringLiteral("data")})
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
                            {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
    // The start and finish notices belong to the online way only.
    for (const Call &call : recorder_.calls())
        EXPECT_EQ(call.kind, Call::Progress);

    // The staged tool acts as the launcher of what it installed.
    const testsupport::ChildResult run =
        testsupport::runChild(root() + "/wrenkit", {QStringLiteral("hello"), QStringLiteral("w\u00f6rld")});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The tail is the command line after the program, as the product receives it.
    EXPECT_TRUE(run.out.contains("QuorviaMain:")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("hello w\xc3\xb6rld\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("greeting: Hello from the Quorvia sample product."))
        << run.out.toStdString();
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
        // A folder where the copy of "data" must go makes that copy fail.
        ASSERT_TRUE(QDir().mkpath(cacheFile(QStringLiteral("data")) + ".partial"));
        if (c.cached) {
            ASSERT_TRUE(testsupport::writeFile(cacheFile(QStringLiteral("data")), embeddedArchive("data")));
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
                                   {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
            EXPECT_EQ(versionsLine(root), kVersion);
        } else {
            EXPECT_FALSE(installed);
            expectLines(recorder, {{1, 0, "rc_str_extractStart", 0.05f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {2, 0, "rc_str_extractStart", 0.1f},
                                   {5, -4, "rc_str_extractFailed", 0.1f, QStringLiteral("data")},
                                   {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                                   {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")},
                                   {3, 0, "rc_str_installFailed", 0.89f, QStringLiteral("data")}});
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
    ASSERT_TRUE(manifest.contains("function=\"QuorviaMain\"")) << manifest.toStdString();
    // The resources are stored uncompressed, so their bytes appear as they are.
    EXPECT_TRUE(offline.contains(manifest));
    EXPECT_FALSE(plain.contains(manifest));
    for (const QString &package : {QStringLiteral("core"), QStringLiteral("data")}) {
        const QByteArray archive = embeddedArchive(package);
        ASSERT_FALSE(archive.isEmpty()) << package.toStdString();
        EXPECT_TRUE(offline.contains(archive)) << package.toStdString();
        EXPECT_FALSE(plain.contains(archive.left(4096))) << package.toStdString();
    }
}

TEST(OfflineVariant, InstallsSilentlyBesideItselfWithoutAServer) {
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
    GTEST_SKIP() << "the offline variant was not built (7z missing at configure time)";
}

#endif
