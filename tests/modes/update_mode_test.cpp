// The update mode end to end: the installation beside the tool moves to a
// newer version, and every window waiting for the update hears how it went.
#include "app/update_notification.h"
#include "bootstrap/shortcuts.h"
#include "platform/special_folders.h"
#include "tests/modes/mode_run_fixture.h"

#include <QProcess>

namespace {

using modetest::ChildResult;

class UpdateMode : public modetest::ModeRun {};

TEST_F(UpdateMode, NewerVersionIsInstalledRegisteredAndAnnounced) {
    publish(modetest::makeProduct(QStringLiteral("1.2.0"), QString()));
    const QString root = folder(QStringLiteral("Quorvia Apps"));
    ASSERT_NO_FATAL_FAILURE(installSilently(root));
    server_.clearRequests();
    // An older version still lies in the root, listed last.
    ASSERT_TRUE(producttest::installVersion(root, QStringLiteral("1.1.0")));
    ASSERT_TRUE(producttest::writeVersionsIni(root, QStringLiteral("1.2.0, 1.1.0")));
    // Values only a full registration would write.
    setUninstallValue(QStringLiteral("DisplayName"), QStringLiteral("Renamed by the user"));
    setUninstallValue(QStringLiteral("Distributor"), QStringLiteral("partner"));
    // The user kept the desktop shortcut (an old one), not the menu entry.
    const QString desktopShortcut = QDir(platform::desktopLocation()).filePath(shortcutFileName());
    const QString menuShortcut = QDir(platform::applicationsLocation()).filePath(shortcutFileName());
    ASSERT_TRUE(testsupport::writeFile(desktopShortcut, "[Desktop Entry]\nExec=/old/wrenkit\n"));
    ASSERT_FALSE(QFile::exists(menuShortcut));

    publish(modetest::makeProduct(QStringLiteral("1.3.0"), QStringLiteral(".1")));
    UpdateNotificationListener listener;
    ASSERT_TRUE(listener.isListening());

    const ChildResult result =
        run(QDir(root).filePath(QStringLiteral("wrenkit")), {"update", "-destVersion", "1.3.0"});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(listener.wait(60000), std::optional<quintptr>(1));
    // The versions the update replaced are gone, with their cached packages.
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.3.0"));
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("1.3.0/manifest.xml"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("1.2.0"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("1.1.0"))));
    EXPECT_EQ(cacheFiles(), (QStringList{"core/3.1.0.1.7z", "data/2.0.7.1.7z"}));

    const QVariantMap entry = uninstallEntry();
    EXPECT_EQ(entry.value("DisplayVersion").toString(), QStringLiteral("1.3.0"));
    EXPECT_EQ(entry.value("DisplayName").toString(), QStringLiteral("Renamed by the user"));
    EXPECT_EQ(entry.value("Distributor").toString(), QStringLiteral("partner"));

    EXPECT_FALSE(testsupport::readFile(desktopShortcut).contains("/old/wrenkit"));
    EXPECT_TRUE(QFile::exists(menuShortcut));
    EXPECT_TRUE(runEventActs().isEmpty()) << "an update run sends no run events";
}

TEST_F(UpdateMode, OutcomeOfEveryFailureReachesTheListenerAndTheExitCode) {
    const struct {
        QStringList arguments;
        const char *testPath; // where the connectivity probe goes
        quintptr wParam;
        int exitCode;
    } cases[] = {
        // "-destVersion" as the last entry is its own value: no such version.
        {{"update", "-destVersion"}, "/pc/test.gif", 0, 256 - 3},
        // A version that is not published: loaded, but the install fails.
        {{"update", "-destVersion", "9.9.9"}, "/pc/test.gif", 2, 256 - 3},
        // The failed probe leaves its code behind for the failed update.
        {{"update", "-destVersion", "9.9.9"}, "/pc/missing.gif", 2, 256 - 1},
        // Nothing offered for the source version.
        {{"update", "-sourceVersion", "1.2.0"}, "/pc/missing.gif", 0, 256 - 1},
    };
    offer(QString());
    // The developer's switch for attaching a debugger to update runs.
    ASSERT_TRUE(
        testsupport::writeFile(userDataDirectory() + QStringLiteral("/config.ini"), "debugUpdate=\n"));
    int index = 0;
    for (const auto &c : cases) {
        const QString root = folder(QStringLiteral("case%1").arg(++index));
        const QString tool = placeTool(root);
        ASSERT_TRUE(testsupport::writeFile(QDir(root).filePath(QStringLiteral("debug.ini")),
                                           debugIni(QString::fromLatin1(c.testPath))));
        UpdateNotificationListener listener;
        ASSERT_TRUE(listener.isListening());

        const ChildResult result = run(tool, c.arguments);

        const std::string what = c.arguments.join(' ').toStdString() + " probe " + c.testPath;
        EXPECT_EQ(result.exitCode, c.exitCode) << what << "\n" << result.err.toStdString();
        EXPECT_EQ(listener.wait(60000), std::optional<quintptr>(c.wParam)) << what;
        EXPECT_TRUE(result.err.contains("debugUpdate is set: attach a debugger to process")) << what;
    }
}

// An empty value is a value: "-destVersion" given as "" asks for no version in
// particular, so the update follows what the server offers for the source
// version instead of taking the next key for a version to use.
TEST_F(UpdateMode, EmptyDestinationVersionFollowsTheOffer) {
    publish(modetest::makeProduct(QStringLiteral("1.2.0"), QString()));
    const QString root = folder(QStringLiteral("empty value"));
    const QString tool = placeTool(root);
    UpdateNotificationListener listener;
    ASSERT_TRUE(listener.isListening());

    const ChildResult result = run(tool, {"update", "-destVersion", "", "-sourceVersion", "1.1.4"});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(listener.wait(60000), std::optional<quintptr>(1));
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.2.0"));
    EXPECT_GE(requestsUnder(QStringLiteral("/check4update")), 1) << "the offer was never asked for";
}

// Updating to the version that runs reinstalls it under the running product.
// The product's loaded library must not change under it: the new build is put
// in place beside the old one, and the product, calling into its library after
// the update, still runs the build it loaded.
TEST_F(UpdateMode, ReinstallOfTheRunningVersionLeavesTheLoadedLibraryIntact) {
    publish(modetest::makeProduct(QStringLiteral("1.2.0"), QString()));
    const QString root = folder(QStringLiteral("running"));
    ASSERT_NO_FATAL_FAILURE(installSilently(root));
    const QString library = QDir(root).filePath(QStringLiteral("1.2.0/libquorvia.so"));
    ASSERT_EQ(testsupport::readFile(library),
              testsupport::readFile(QStringLiteral(WRENKIT_TEST_PRODUCT_PATH)));

    const QString ready = folder(QStringLiteral("caller-ready"));
    const QString go = folder(QStringLiteral("caller-go"));
    QProcess product;
    product.start(QStringLiteral(WRENKIT_LIBRARY_CALLER_PATH), {library, "testProductBuild", ready, go});
    ASSERT_TRUE(product.waitForStarted(30000));
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(ready); }, 30000))
        << product.readAllStandardError().toStdString();

    // The same version again, its library rebuilt; new package versions keep
    // the cache from serving the first build.
    modetest::ProductFixture rebuilt = modetest::makeProduct(QStringLiteral("1.2.0"), QStringLiteral(".1"));
    const QByteArray rebuiltLibrary =
        testsupport::readFile(QStringLiteral(WRENKIT_TEST_PRODUCT_REBUILT_PATH));
    rebuilt.mutablePackage(QStringLiteral("core")).tree[QStringLiteral("libquorvia.so")] = rebuiltLibrary;
    pipelinetest::pack(rebuilt.mutablePackage(QStringLiteral("core")));
    rebuilt.rebuildManifest();
    publish(rebuilt);

    const ChildResult result =
        run(QDir(root).filePath(QStringLiteral("wrenkit")), {"update", "-destVersion", "1.2.0"});

    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(testsupport::readFile(library), rebuiltLibrary);
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.2.0"));
    ASSERT_TRUE(testsupport::writeFile(go, "go"));
    ASSERT_TRUE(product.waitForFinished(30000));
    EXPECT_EQ(product.exitStatus(), QProcess::NormalExit) << "the product crashed";
    EXPECT_EQ(product.exitCode(), 0) << product.readAllStandardError().toStdString();
    EXPECT_EQ(product.readAllStandardOutput(), QByteArray("first build\n"));
}

TEST_F(UpdateMode, ListenerToolPrintsWhatItHears) {
    QProcess listener;
    listener.start(QStringLiteral(WRENKIT_UPDATE_LISTENER_PATH), {"--count", "2", "--timeout", "120000"});
    ASSERT_TRUE(listener.waitForStarted(30000));
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            listener.waitForReadyRead(100);
            return listener.peek(64).startsWith("listening");
        },
        30000));

    const QString tool = placeTool(folder(QStringLiteral("tool")));
    run(tool, {"update", "-destVersion"});
    run(tool, {"update", "-destVersion", "9.9.9"});

    ASSERT_TRUE(listener.waitForFinished(120000));
    EXPECT_EQ(listener.exitCode(), 0);
    EXPECT_EQ(listener.readAllStandardOutput(), QByteArray("listening\n1457 wParam=0 nothing-loaded\n"
                                                           "1457 wParam=2 failed\n"));
}

} // namespace
