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

// An offline build carrying a newer version than the registered one takes the
// run as an install, even where an older version would launch; a build that
// carries nothing newer launches what is installed. Started the way the link
// handler starts the tool (a link as argument 1), with options after it.
TEST_F(OfflineInstall, CarriedNewerVersionInstallsInsteadOfLaunchingTheOlderOne) {
    const struct {
        const char *displayVersion; // registered; empty for none
        bool installs;
    } cases[] = {{"1.1.3", true}, {"", true}, {"1.1.4", false}, {"2.0.0", false}};
    int index = 0;
    for (const auto &c : cases) {
        const std::string what = std::string("registered version \"") + c.displayVersion + "\"";
        const QString root = folder(QStringLiteral("case%1").arg(++index));
        ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("1.1.0")));
        ASSERT_TRUE(producttest::writeVersionsIni(root, QStringLiteral("1.1.0")));
        const QString tool = QDir(root).filePath(QStringLiteral("wrenkit"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(WRENKIT_OFFLINE_TOOL_PATH), tool));
        ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner));
        ASSERT_TRUE(testsupport::writeFile(QDir(root).filePath(QStringLiteral("debug.ini")), debugIni()));
        QFile::remove(uninstallSettingsFile());
        if (*c.displayVersion != '\0')
            setUninstallValue(QStringLiteral("DisplayVersion"), QString::fromLatin1(c.displayVersion));
        const QString record = QDir(root).filePath(QStringLiteral("launched.txt"));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RECORD"), record);
        environment.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RESULT"), QStringLiteral("7"));

        const ChildResult result = run(tool, {"wrenkit://open", "--silent", "--no-launch"}, environment);

        if (c.installs) {
            EXPECT_EQ(result.exitCode, 0) << what << "\n" << result.err.toStdString();
            EXPECT_FALSE(QFile::exists(record)) << what << ": the older version was launched";
            EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.4, 1.1.0")) << what;
            EXPECT_EQ(uninstallEntry().value("DisplayVersion").toString(), QStringLiteral("1.1.4")) << what;
        } else {
            EXPECT_EQ(result.exitCode, 7) << what << "\n" << result.err.toStdString();
            EXPECT_TRUE(QFile::exists(record)) << what << ": the installed version was not launched";
            EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.0")) << what;
        }
    }
}

} // namespace

#endif
