// The resolver chain, observed from outside: copies of the real tool run in
// folders of the test's making, and what each run did is read from its exit
// code, its error output and the files and processes it left behind.
#include "base/command_line.h"
#include "bootstrap/shortcuts.h"
#include "platform/special_folders.h"
#include "tests/app/app_fixtures.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/mode_locks.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

// The tests hold every mode's mutex while the tool runs (HeldModeMutexes), so
// a run that reaches a mode ends there at once and names it, instead of doing
// the mode's work or waiting for a user in front of an install window.
// The createShortcut verb is seen by the shortcut it leaves on the desktop.
bool ranMode(const ChildResult &result, const char *mode) {
    if (QByteArray(mode) == "createShortcut") {
        const QString shortcut = QDir(platform::desktopLocation()).filePath(shortcutFileName());
        const bool made = QFile::exists(shortcut);
        QFile::remove(shortcut);
        return result.exitCode == 0 && made;
    }
    return testsupport::endedAtHeldMode(result, mode);
}

struct VerbCase {
    QStringList arguments;
    const char *mode; // what the run ends in
};

TEST(ResolveVerb, MatchesExactVerbsWithEnoughArguments) {
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());
    testsupport::ScopedTempDir dir;
    const QString tool = testsupport::copyTool(dir.path());
    const VerbCase cases[] = {
        {{}, "install"},
        {{"install"}, "install"},
        {{"update"}, "install"}, // update needs one more argument
        {{"update", "--silent"}, "update"},
        {{"uninstall"}, "uninstall"},
        {{"Uninstall"}, "install"}, // verbs are case-sensitive
        {{"download", "-maxSpeed", "10"}, "download"},
        {{"createShortcut"}, "createShortcut"},
        {{"replace", "a", "b", "1"}, "install"}, // replace needs a whole group
        {{"createDirectory"}, "install"},        // and createDirectory a path
        {{"nonsense", "x"}, "install"},
    };
    for (const VerbCase &c : cases) {
        const ChildResult result = runChild(tool, c.arguments);
        EXPECT_TRUE(ranMode(result, c.mode)) << c.arguments.join(' ').toStdString() << " -> "
                                             << result.exitCode << " " << result.err.toStdString();
    }
}

// Lays out what the later resolvers would claim a run for: optionally an
// intact installed version beside the tool (its entry function records that it
// ran), and a registered copy that records its start.
struct InstalledLayout {
    testsupport::ScopedTempDir root;
    QString tool;
    QString registered;
    QString record;
    QString productRecord;

    explicit InstalledLayout(bool withInstalledVersion) {
        tool = testsupport::copyTool(root.filePath("install"));
        if (withInstalledVersion) {
            EXPECT_TRUE(producttest::installVersion(root.filePath("install"), QStringLiteral("1.0.0")));
            EXPECT_TRUE(producttest::writeVersionsIni(root.filePath("install"), QStringLiteral("1.0.0")));
        }
        registered = apptest::copyExecutable(apptest::echoFixturePath(), root.filePath("registered"),
                                             QStringLiteral("wrenkit"));
        record = root.filePath("record.txt");
        productRecord = root.filePath("product-record.txt");
        apptest::writeUninstallValue(QStringLiteral("UninstallString"),
                                     joinCommandLine(registered, {QStringLiteral("uninstall")}));
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = apptest::echoEnvironment(record);
        env.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RECORD"), productRecord);
        env.insert(QStringLiteral("WRENKIT_TEST_PRODUCT_RESULT"), QStringLiteral("42"));
        return env;
    }
};

TEST(ResolverOrder, VerbWinsOverInstalledVersionAndRegisteredCopy) {
    InstalledLayout layout(true);
    const QString made = layout.root.filePath("made/by/verb");

    const ChildResult result = runChild(layout.tool, {"createDirectory", made}, layout.environment());

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_FALSE(QFile::exists(layout.productRecord)) << "the installed version must not have been launched";
    EXPECT_FALSE(QFile::exists(layout.record)) << "the registered copy must not have been started";
}

TEST(ResolverOrder, InstalledVersionWinsOverRegisteredCopy) {
    InstalledLayout layout(true);

    const ChildResult result = runChild(layout.tool, {"wrenkit:open"}, layout.environment());

    EXPECT_EQ(result.exitCode, 42) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(layout.productRecord));
    EXPECT_FALSE(QFile::exists(layout.record)) << "the registered copy must not have been started";
}

TEST(ResolverOrder, RegisteredCopyIsStartedWhenNothingElseClaimsTheRun) {
    InstalledLayout layout(false);

    const ChildResult result = runChild(layout.tool, {}, layout.environment());

    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(layout.record).isEmpty(); }, 30000));
    // Started unquoted and without arguments: the copy resolves its own mode.
    EXPECT_EQ(apptest::echoRecords(layout.record), QList<QStringList>{{layout.registered}});
}

TEST(ResolverOrder, RegisteredCopyInFolderWithBlanksAndFromSystemScope) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.filePath("install"));
    const QString registered = apptest::copyExecutable(apptest::echoFixturePath(),
                                                       root.filePath("Program Files/Quorvia"), "wrenkit");
    const QString record = root.filePath("record.txt");
    // Only the machine-wide settings know the entry.
    apptest::writeUninstallValue(QStringLiteral("UninstallString"),
                                 joinCommandLine(registered, {"uninstall"}), true);

    const ChildResult result = runChild(tool, {}, apptest::echoEnvironment(record));

    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 30000));
    EXPECT_EQ(apptest::echoRecords(record), QList<QStringList>{{registered}});
}

TEST(ResolverOrder, RegisteredCopyStandsAsideForThisFileOrAMissingFile) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.filePath("install"));
    // The same file reached by another path is still this file.
    const QString link = root.filePath("link-to-tool");
    ASSERT_TRUE(QFile::link(tool, link));
    const QString uninstallStrings[] = {
        joinCommandLine(tool, {"uninstall"}),
        joinCommandLine(link, {"uninstall"}),
        joinCommandLine(root.filePath("gone/wrenkit"), {"uninstall"}),
        QString(),
    };
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());
    for (const QString &value : uninstallStrings) {
        apptest::writeUninstallValue(QStringLiteral("UninstallString"), value);
        const ChildResult result = runChild(tool, {});
        EXPECT_TRUE(ranMode(result, "install")) << value.toStdString() << " -> " << result.exitCode;
    }
}

TEST(ResolverOrder, InstallModeRunsWhenNothingIsPresent) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.path());
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());

    const ChildResult result = runChild(tool, {});

    EXPECT_TRUE(ranMode(result, "install")) << result.exitCode << " " << result.err.toStdString();
}

TEST(ResolvePendingUpdate, PendingFileWaitsWhileAnotherInstanceRunsFromTheFile) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.path());
    const QString pending = tool + QStringLiteral(".pending");
    const QByteArray staged = testsupport::readFile(apptest::echoFixturePath());
    ASSERT_TRUE(testsupport::writeFile(pending, staged));
    const QByteArray original = testsupport::readFile(tool);

    // A harmless long-running instance from the same file: a replace verb that
    // keeps retrying a move whose source never appears.
    QProcess busy;
    busy.start(tool, {"replace", root.filePath("never-target"), root.filePath("never-source"), "1000", "1"});
    ASSERT_TRUE(busy.waitForStarted(10000));
    const testsupport::HeldModeMutexes modes;
    ASSERT_TRUE(modes.allHeld());

    const ChildResult result = runChild(tool, {});

    busy.kill(); // only the process this test started, by its id
    busy.waitForFinished(10000);
    EXPECT_TRUE(ranMode(result, "install")) << result.exitCode << " " << result.err.toStdString();
    EXPECT_EQ(testsupport::readFile(pending), staged);
    EXPECT_EQ(testsupport::readFile(tool), original);
}

} // namespace
