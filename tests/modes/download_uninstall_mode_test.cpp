// The download and uninstall modes end to end.
#include "bootstrap/shortcuts.h"
#include "platform/desktop_integration.h"
#include "platform/special_folders.h"
#include "tests/modes/mode_run_fixture.h"

namespace {

using modetest::ChildResult;

class DownloadMode : public modetest::ModeRun {};

// The fixture offers current archives for core and data, and the tool only fetches them.
TEST_F(DownloadMode, FetchesTheOfferedPackagesAndKeepsOnlyTheirCurrentFiles) {
    const modetest::ProductFixture product = modetest::makeProduct(QStringLiteral("1.2.0"), QString());
    publish(product);
    // Files of earlier package versions, and a damaged current one.
    const QString packages = userDataDirectory() + QStringLiteral("/packages/");
    // Stale files of earlier versions must be deleted, and the damaged current file must be
    // replaced with the served archive.
    ASSERT_TRUE(testsupport::writeFile(packages + QStringLiteral("core/3.0.9.7z"), "old core"));
    ASSERT_TRUE(testsupport::writeFile(packages + QStringLiteral("data/2.0.6.7z"), "old data"));
    ASSERT_TRUE(testsupport::writeFile(product.package(QStringLiteral("data")).cacheFile(), "damaged"));
    const QString root = folder(QStringLiteral("root"));
    const QString tool = placeTool(root);

    const ChildResult result = run(tool, {"download"});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Only the files of the offered versions remain in the cache.
    EXPECT_EQ(cacheFiles(), (QStringList{"core/3.1.0.7z", "data/2.0.7.7z"}));
    for (const pipelinetest::PackageFixture &package : product.packages)
        EXPECT_EQ(testsupport::readFile(package.cacheFile()), package.archive) << package.name.toStdString();
    // Nothing is installed.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"debug.ini", "wrenkit"}));
    // A download run reports no run events.
    EXPECT_TRUE(runEventActs().isEmpty());
}

class UninstallMode : public modetest::ModeRun {};

TEST_F(UninstallMode, SilentUninstallRemovesWhatTheInstallMadeAndKeepsTheUsersFiles) {
    publish(modetest::makeProduct(QStringLiteral("1.2.0"), QString()));
    const QString root = folder(QStringLiteral("Quorvia Apps"));
    // Stops the test if the setup install failed inside its own assertions.
    ASSERT_NO_FATAL_FAILURE(installSilently(root));
    // Clears the install's requests, so any later request check sees only what came after.
    server_.clearRequests();
    const QString tool = QDir(root).filePath(QStringLiteral("wrenkit"));
    // The shortcuts the verb restores, and a file the user put into the root.
    ASSERT_EQ(run(tool, {"createShortcut"}).exitCode, 0);
    const QStringList shortcuts = {QDir(platform::desktopLocation()).filePath(shortcutFileName()),
                                   QDir(platform::applicationsLocation()).filePath(shortcutFileName()),
                                   platform::urlSchemeHandlerPath(QStringLiteral("wrenkit"))};
    for (const QString &shortcut : shortcuts)
        ASSERT_TRUE(QFile::exists(shortcut)) << shortcut.toStdString();
    ASSERT_TRUE(testsupport::writeFile(QDir(root).filePath(QStringLiteral("notes.txt")), "mine"));
    ASSERT_FALSE(cacheFiles().isEmpty());

    const ChildResult result = run(tool, {"uninstall", "--silent"});

    // The timedOut flag is printed too, which tells a hung run from a failed one.
    EXPECT_EQ(result.exitCode, 0) << result.timedOut << " " << result.err.toStdString();
    EXPECT_TRUE(uninstallEntry().isEmpty());
    EXPECT_TRUE(QSettings(classesSettingsFile(), QSettings::IniFormat).allKeys().isEmpty());
    for (const QString &shortcut : shortcuts)
        EXPECT_FALSE(QFile::exists(shortcut)) << shortcut.toStdString();
    EXPECT_TRUE(cacheFiles().isEmpty());
    // The packages folder itself is removed, not just emptied.
    EXPECT_FALSE(QFileInfo::exists(userDataDirectory() + QStringLiteral("/packages")));
    // The root keeps exactly what the install did not make.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"debug.ini", "notes.txt"}));
    // Neither run events nor the uninstall event: the survey's closing event
    // belongs to an uninstall a person went through.
    EXPECT_TRUE(events().empty()) << "a silent uninstall sent " << events().front().id.toStdString();
    // A settings file under the application data location must also be gone after the uninstall.
    EXPECT_FALSE(QFile::exists(platform::appDataLocation() +
                               QStringLiteral("/Fenlake/zk/business/corvelservice.ini")));
}

// A folder without an install record keeps every file, even ones shaped like install output: a
// version-named folder and a file named like the tool's pending file.
TEST_F(UninstallMode, FolderThatIsNoInstallRootKeepsEverything) {
    const QString downloads = folder(QStringLiteral("Downloads"));
    const QString tool = placeTool(downloads);
    ASSERT_TRUE(testsupport::makeTree(downloads, {{QStringLiteral("photo.jpg"), "jpeg"},
                                                  {QStringLiteral("1.0.0/report.txt"), "text"},
                                                  {QStringLiteral("wrenkit.pending"), "other"}}));
    // The snapshot taken before the run is compared after it, contents included.
    const testsupport::Tree before = testsupport::readTree(downloads);

    const ChildResult result = run(tool, {"uninstall", "--silent"});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(testsupport::readTree(downloads), before);
}

} // namespace
