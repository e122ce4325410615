// The publisher's online path end to end: the demo tree served by nginx through
// tools/serve, a silent install of 1.1.4 with the real tool, the publisher
// switching the offer to 1.2.0, the update verb run from the install root, and
// the launcher starting what is installed. The server's access log shows what
// the tool asked and reported.
#include "tests/e2e/e2e_support.h"

#include "app/update_notification.h"
#include "base/uninstall_entry.h"
#include "tests/support/posix/served_tree.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace e2etest;
using testsupport::ChildResult;

class OnlinePath : public ::testing::Test {
  protected:
    void SetUp() override {
        // The publisher works on a copy: these tests change the offer and damage packages.
        ASSERT_TRUE(testsupport::makeTree(serverDir(), testsupport::readTree(kDemoServerDir)));
        server_ = std::make_unique<testsupport::ServedTree>(serverDir());
        ASSERT_TRUE(server_->running()) << server_->errorString().toStdString();
        tool_ = placeTool(testsupport::toolPath(), root(), server_->debugIni());
        ASSERT_FALSE(tool_.isEmpty());
    }

    QString serverDir() const { return temp_.filePath(QStringLiteral("server")); }
    QString root() const { return temp_.filePath(QStringLiteral("Quorvia")); }
    QString rootTool() const { return QDir(root()).filePath(QStringLiteral("wrenkit")); }

    /// Lines of the access log that hold every fragment, waiting for the first
    /// one: nginx writes a line once its answer went out.
    bool logged(const QByteArrayList &fragments) const {
        return testsupport::waitFor([&] { return hasLine(server_->accessLog(), fragments); }, 60000);
    }
    std::string log() const { return server_->accessLog().toStdString(); }

    /// The silent online install of what the server offers, and its checks.
    void installOffered114() {
        const ChildResult install = testsupport::runChild(
            tool_, {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
            headless(), kRunMs);
        ASSERT_EQ(install.exitCode, 0) << describe(install) << log();
        ASSERT_EQ(testsupport::readTree(QDir(root()).filePath(QStringLiteral("1.1.4"))),
                  installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.1.4")), serverDir(),
                                QStringLiteral("1.1.4")));
        ASSERT_EQ(versionsLine(root()), QStringLiteral("1.1.4"));
    }

    /// The publisher's one step to roll out a version already published.
    void offer(const QString &version) {
        const ChildResult result = testsupport::runChild(
            kPublishPath, {QStringLiteral("--out"), serverDir(), QStringLiteral("--offer"), version},
            QProcessEnvironment(), kRunMs);
        ASSERT_EQ(result.exitCode, 0) << describe(result);
    }

    ChildResult update() const {
        return testsupport::runChild(
            rootTool(), {QStringLiteral("update"), QStringLiteral("-sourceVersion"), QStringLiteral("1.1.4")},
            headless(), kRunMs, root());
    }

    ChildResult launch() const {
        return testsupport::runChild(rootTool(), {QStringLiteral("--e2e"), QStringLiteral("a b")}, headless(),
                                     kRunMs, root());
    }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir temp_;
    std::unique_ptr<testsupport::ServedTree> server_;
    QString tool_;
};

TEST_F(OnlinePath, InstallsUpdatesToTheOfferedVersionAndLaunchesIt) {
    ASSERT_NO_FATAL_FAILURE(installOffered114());
    // The tool staged in the root is the one the core package carries.
    EXPECT_EQ(testsupport::readFile(rootTool()),
              testsupport::readFile(QDir(kDemoDir).filePath(QStringLiteral("1.1.4/wrenkit"))));
    EXPECT_EQ(registeredToolPath(), rootTool());
    EXPECT_EQ(registeredDisplayVersion(), QStringLiteral("1.1.4"));

    // What the install asked and told: the check with no version installed, the
    // acquisition, the manifest and packages, both outcome reports, and the
    // statistics events of the pipeline's start, of its finished download and of
    // the run's end (a silent install that succeeded).
    EXPECT_TRUE(logged({"GET /update/check4update?", "&pid=wrenkit-pc&sv=0.0.0&"})) << log();
    EXPECT_TRUE(logged({"GET /update/acquire?r=1&", "&sv=0.0.0&tv=1.1.4&"})) << log();
    EXPECT_TRUE(logged({"200 ", "GET /pc/wrenkit/manifest/1.1.4.xml"})) << log();
    EXPECT_TRUE(logged({"200 ", "GET /pc/wrenkit/core/core_1.1.4.7z"})) << log();
    EXPECT_TRUE(logged({"200 ", "GET /pc/wrenkit/assets/assets_1.1.4.7z"})) << log();
    EXPECT_TRUE(logged({"GET /update/report?scode=900&s=1&r=1&", "&sv=0.0.0&tv=1.1.4&"})) << log();
    EXPECT_TRUE(logged({"GET /update/report?scode=901&s=1&r=1&", "&sv=0.0.0&tv=1.1.4&"})) << log();
    for (const int actType : {112, 110})
        EXPECT_TRUE(logged({"GET /stat/c.gif?", "eventid=20033165", runEventFragment(actType)}))
            << actType << log();
    EXPECT_TRUE(
        logged({"GET /stat/c.gif?", "eventid=20033165", runEventFragment(104), "%22is_silent%22%3Atrue"}))
        << log();

    offer(QStringLiteral("1.2.0"));
    // A product waiting for its update hears how it went.
    UpdateNotificationListener listener;
    ASSERT_TRUE(listener.isListening());
    const ChildResult updated = update();
    ASSERT_EQ(updated.exitCode, 0) << describe(updated) << log();
    EXPECT_EQ(listener.wait(60000), std::optional<quintptr>(static_cast<quintptr>(UpdateOutcome::Updated)));

    EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(QStringLiteral("1.2.0"))),
              installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.2.0")), serverDir(),
                            QStringLiteral("1.2.0")));
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("1.1.4"))))
        << "the version updated from is removed";
    EXPECT_EQ(versionsLine(root()), QStringLiteral("1.2.0"));
    EXPECT_EQ(registeredDisplayVersion(), QStringLiteral("1.2.0"));
    EXPECT_TRUE(logged({"GET /update/check4update?", "&pid=wrenkit-pc&sv=1.1.4&"})) << log();
    EXPECT_TRUE(logged({"GET /update/acquire?r=1&", "&sv=1.1.4&tv=1.2.0&"})) << log();
    EXPECT_TRUE(logged({"GET /update/report?scode=900&s=1&r=1&", "&sv=1.1.4&tv=1.2.0&"})) << log();
    EXPECT_TRUE(logged({"GET /update/report?scode=901&s=1&r=1&", "&sv=1.1.4&tv=1.2.0&"})) << log();
    EXPECT_FALSE(server_->accessLog().contains("&s=0&")) << "no failure was reported\n" << log();

    // The launcher in the root runs the newest installed version with the
    // command line it was given.
    const ChildResult run = launch();
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(run.out.startsWith("Quorvia 1.2.0\nCommand line: ")) << describe(run);
    EXPECT_TRUE(run.out.contains("--e2e \"a b\"")) << describe(run);
}

TEST_F(OnlinePath, AnUpdateWithADamagedPackageKeepsTheInstalledVersion) {
    ASSERT_NO_FATAL_FAILURE(installOffered114());
    // A package that no longer matches its manifest, as a broken upload or a
    // tampering mirror would leave it.
    const QString core = QDir(serverDir()).filePath(QStringLiteral("pc/wrenkit/core/core_1.2.0.7z"));
    QByteArray bytes = testsupport::readFile(core);
    ASSERT_GT(bytes.size(), 1000);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
    ASSERT_TRUE(testsupport::writeFile(core, bytes));
    offer(QStringLiteral("1.2.0"));

    UpdateNotificationListener listener;
    ASSERT_TRUE(listener.isListening());
    const ChildResult updated = update();
    // A headless run whose work failed without a reported code ends with -3.
    EXPECT_EQ(updated.exitCode, 253) << describe(updated) << log();
    EXPECT_EQ(listener.wait(60000), std::optional<quintptr>(static_cast<quintptr>(UpdateOutcome::Failed)));

    EXPECT_TRUE(logged({"GET /update/report?scode=203&s=0&r=1&", "&sv=1.1.4&tv=1.2.0&"})) << log();
    EXPECT_FALSE(hasLine(server_->accessLog(), {"scode=901", "tv=1.2.0"})) << log();
    EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(QStringLiteral("1.1.4"))),
              installedTree(QDir(kDemoDir).filePath(QStringLiteral("1.1.4")), serverDir(),
                            QStringLiteral("1.1.4")));
    EXPECT_EQ(versionsLine(root()), QStringLiteral("1.1.4"));
    EXPECT_EQ(registeredDisplayVersion(), QStringLiteral("1.1.4"));

    const ChildResult run = launch();
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(run.out.startsWith("Quorvia 1.1.4\n")) << describe(run);
}

} // namespace
