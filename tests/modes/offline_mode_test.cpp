// The offline installer variant in the install mode: it installs the version
// it carries without asking any server.
#include "tests/modes/mode_run_fixture.h"

#ifdef WRENKIT_OFFLINE_TOOL_PATH

namespace {

using modetest::ChildResult;

class OfflineInstall : public modetest::ModeRun {};

TEST_F(OfflineInstall, SilentInstallTakesTheCarriedVersionWithoutAnyServer) {
    const QString root = folder(QStringLiteral("Quorvia Offline"));
    ASSERT_TRUE(QDir().mkpath(root));
    const QString tool = QDir(root).filePath(QStringLiteral("wrenkit"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(WRENKIT_OFFLINE_TOOL_PATH), tool));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner));
    ASSERT_TRUE(testsupport::writeFile(QDir(root).filePath(QStringLiteral("debug.ini")), debugIni()));

    const ChildResult result = run(tool, {"install", "--silent", "--no-launch"});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.4"));
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("1.1.4/manifest.xml"))));
    EXPECT_EQ(uninstallEntry().value("DisplayVersion").toString(), QStringLiteral("1.1.4"));
    // Neither the connectivity probe, nor the update check, nor a download.
    EXPECT_EQ(requestsUnder(QStringLiteral("/pc/")), 0);
    EXPECT_EQ(requestsUnder(QStringLiteral("/check4update")), 0);
    EXPECT_EQ(runEventActs(), QStringList{"104"});
    EXPECT_EQ(runEvent(QStringLiteral("104")).details.value("is_silent"), QVariant(true));
}

} // namespace

#endif
