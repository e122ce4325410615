// The install mode end to end: silent installs against the loopback server,
// the start of the installed product, the guard against a second install and
// against installing over an installed product, and the interactive run that
// waits for its user.
#include "app/command_line.h"
#include "app/mode_mutex.h"
#include "bootstrap/shortcuts.h"
#include "platform/desktop_integration.h"
#include "platform/special_folders.h"
#include "tests/modes/mode_run_fixture.h"
#include "wrenkit_config.h"

#include <QProcess>

namespace {

using modetest::ChildResult;

class InstallMode : public modetest::ModeRun {};

TEST_F(InstallMode, SilentInstallBesideTheToolRegistersTheProduct) {
    const modetest::ProductFixture product = modetest::makeProduct(QStringLiteral("1.2.0"), QString());
    publish(product);
    // A blank in the path makes the registered command lines quote the tool.
    const QString root = folder(QStringLiteral("Quorvia Apps"));
    const QString tool = placeTool(root);

    const ChildResult result = run(tool, {"install", "--silent", "--no-launch"});

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.2.0"));
    EXPECT_EQ(testsupport::readTree(QDir(root).filePath(QStringLiteral("1.2.0"))), product.installedTree());
    EXPECT_EQ(testsupport::readFile(tool), testsupport::readFile(testsupport::toolPath()));

    const QString quoted = QLatin1Char('"') + tool + QLatin1Char('"');
    const QVariantMap expected = {
        {"DisplayIcon", tool},
        {"DisplayName", modetest::englishText("rc_str_ProductDisplayName")},
        {"NoModify", "1"},
        {"NoRepair", "1"},
        {"Publisher", modetest::englishText("rc_str_ProductPublisher")},
        {"URLInfoAbout", QStringLiteral(WRENKIT_PRODUCT_PAGE)},
        {"UninstallString", joinCommandLine(tool, {"uninstall"})},
        {"DisplayVersion", "1.2.0"},
        {"Distributor", "web"},
    };
    const QVariantMap entry = uninstallEntry();
    EXPECT_EQ(entry.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(entry.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();

    QSettings classes(classesSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(classes.value("EditFlags").toString(), QStringLiteral("2"));
    EXPECT_TRUE(classes.contains("URL Protocol"));
    EXPECT_EQ(classes.value("URL Protocol").toString(), QString());
    EXPECT_EQ(classes.value("shell/.").toString(), QStringLiteral("open"));
    EXPECT_EQ(classes.value("shell/open/command/.").toString(), joinCommandLine(tool, {"%1"}));
    for (const QString &command :
         {entry.value("UninstallString").toString(), classes.value("shell/open/command/.").toString()})
        EXPECT_TRUE(command.startsWith(quoted + QLatin1Char(' '))) << command.toStdString();

    // The desktop learns the link scheme from a desktop entry; a silent install
    // makes no shortcuts.
    const QByteArray handler =
        testsupport::readFile(platform::urlSchemeHandlerPath(QStringLiteral("wrenkit")));
    EXPECT_TRUE(handler.contains("MimeType=x-scheme-handler/wrenkit")) << handler.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(platform::desktopLocation()).filePath(shortcutFileName())));

    // Download started and finished, then the run's end; a headless run leaves
    // out the events of the progress page.
    EXPECT_EQ(runEventActs(), (QStringList{"112", "110", "104"}));
    const modetest::Event finished = runEvent(QStringLiteral("104"));
    EXPECT_EQ(finished.details.value("is_silent"), QVariant(true));
    EXPECT_EQ(finished.details.value("first_string").toString(), QStringLiteral("0"));
    EXPECT_EQ(finished.details.value("from_source").toString(), QStringLiteral("web"));
    EXPECT_EQ(finished.details.value("code").toString().size(), 32);
}

TEST_F(InstallMode, LaunchStartsTheInstalledProductWithTheUsersArguments) {
    publish(modetest::makeProduct(QStringLiteral("1.2.0"), QString()));
    const QString root = folder(QStringLiteral("launch"));
    const QString tool = placeTool(root);
    const QString record = folder(QStringLiteral("record.txt"));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RECORD"), record);

    // The tool's own path given again is left out; words that merely mention
    // the tool are not, and neither is an empty argument.
    const ChildResult result = run(
        tool, {"install", "--silent", "--launch", "--note=wrenkit rocks", tool, "", "two words", "x/wrenkit"},
        environment);

    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return QFile::exists(record); }, 60000))
        << "the product never ran";
    ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::readFile(record).contains("tail="); }, 10000));
    QString tail;
    for (const QString &line : QString::fromUtf8(testsupport::readFile(record)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("tail=")))
            tail = line.mid(5);
    }
    const QStringList expected = {"--fromeInstaller",     "install", "--silent",  "--launch",
                                  "--note=wrenkit rocks", "",        "two words", "x/wrenkit"};
    // The product gets the tail its tool builds from its argument vector: the
    // empty argument stands in it as a quoted pair.
    EXPECT_EQ(tail, joinCommandLine(QString(), expected)) << tail.toStdString();
}

// The packages arrive intact, and the install phase fails on one that is no
// archive: the server hears the failed install, the run ends with the code of
// a headless failure whose line carries none, and nothing is recorded.
TEST_F(InstallMode, FailedInstallPhaseAfterTheDownloadEndsTheRunWithItsCode) {
    modetest::ProductFixture product = modetest::makeProduct(QStringLiteral("1.2.0"), QString());
    product.setArchive(QStringLiteral("data"), "these bytes are no 7z archive");
    publish(product);
    const QString root = folder(QStringLiteral("broken"));
    const QString tool = placeTool(root);

    const ChildResult result = run(tool, {"install", "--silent", "--no-launch"});

    EXPECT_EQ(result.exitCode, 256 - 3) << result.err.toStdString();
    QStringList scodes;
    for (const testsupport::RecordedRequest &request : server_.requests()) {
        if (request.path == "/report")
            scodes << QString::fromStdString(request.queryItem("scode"));
    }
    EXPECT_EQ(scodes, (QStringList{"900", "308"}));
    // A headless run leaves out the progress page's events, 116 among them.
    EXPECT_EQ(runEventActs(), (QStringList{"112", "110", "103"}));
    EXPECT_EQ(runEvent(QStringLiteral("103")).details.value("is_silent"), QVariant(true));
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("versions.ini"))));
    EXPECT_TRUE(uninstallEntry().isEmpty()) << "a failed install registered the product";
    const QString log = QString::fromUtf8(
        testsupport::readFile(QDir(sandbox_.dataHome()).filePath(QStringLiteral("log/WrenkitInstall.log"))));
    EXPECT_TRUE(log.contains(QStringLiteral("installPhase fail, package=data"))) << log.toStdString();
}

TEST_F(InstallMode, SilentInstallOverAnInstalledProductStopsBeforeAnyDownload) {
    // Another root holds an installed version and is the registered one.
    const QString installed = folder(QStringLiteral("installed"));
    const QString installedTool = placeTool(installed);
    ASSERT_TRUE(producttest::installVersion(installed, QStringLiteral("1.0.0")));
    ASSERT_TRUE(producttest::writeVersionsIni(installed, QStringLiteral("1.0.0")));
    setUninstallValue(QStringLiteral("UninstallString"), joinCommandLine(installedTool, {"uninstall"}));
    const QString tool = placeTool(folder(QStringLiteral("downloads")));

    const ChildResult result = run(tool, {"install", "--silent", "--no-launch"});

    EXPECT_EQ(result.exitCode, 256 - 100) << result.err.toStdString();
    EXPECT_EQ(requestsUnder(QStringLiteral("/pc/")), 0);
    EXPECT_EQ(requestsUnder(QStringLiteral("/check4update")), 0);
    EXPECT_EQ(runEventActs(), QStringList{"103"});
    EXPECT_EQ(runEvent(QStringLiteral("103")).details.value("is_silent"), QVariant(true));
    EXPECT_FALSE(
        QFile::exists(QDir(folder(QStringLiteral("downloads"))).filePath(QStringLiteral("versions.ini"))));
}

TEST_F(InstallMode, WaitingInstallHoldsItsMutexUntilItsProcessEnds) {
    const QString root = folder(QStringLiteral("interactive"));
    const QString tool = placeTool(root);

    // No arguments: the interactive install shows its page and waits for a user.
    QProcess waiting;
    waiting.setWorkingDirectory(sandbox_.home());
    waiting.start(tool, QStringList());
    ASSERT_TRUE(waiting.waitForStarted(30000));
    ASSERT_TRUE(testsupport::waitFor([&] { return runEventActs().contains("101"); }, 60000))
        << "the install page was never reported";
    EXPECT_EQ(runEvent(QStringLiteral("101")).details.value("is_silent"), QVariant(false));
    EXPECT_EQ(waiting.state(), QProcess::Running);

    // A second install ends at once; an uninstall is not held up by it.
    const ChildResult second = run(placeTool(folder(QStringLiteral("second"))), {"install", "--silent"});
    EXPECT_EQ(second.exitCode, 255);
    EXPECT_TRUE(second.err.contains("install: another install run is in progress"))
        << second.err.toStdString();
    EXPECT_FALSE(acquireModeMutex(1).isHeld());
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    const ChildResult uninstall = run(placeTool(elsewhere), {"uninstall", "--silent"});
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.err.toStdString();

    // The system frees the mutex of a process that is killed.
    waiting.kill(); // the process this test started, by its id
    ASSERT_TRUE(waiting.waitForFinished(30000));
    EXPECT_TRUE(testsupport::waitFor([] { return acquireModeMutex(1).isHeld(); }, 10000));
    EXPECT_EQ(runEventActs().count("104"), 0);
}

} // namespace
