// The self-update swap end to end: a staged build beside a copy of the tool is
// moved over it by a temporary copy, and the new build is started with the
// arguments of the run that found it.
#include "base/command_line.h"
#include "tests/app/app_fixtures.h"
#include "tests/support/posix/small_tmpfs.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

// Temporary copies of a tool named `name` still lying in the temporary folder.
QStringList leftoverCopies(const QString &name) {
    return QDir(QDir::tempPath()).entryList({name + QStringLiteral("-*")}, QDir::Files | QDir::Hidden);
}

TEST(PendingUpdate, StagedBuildReplacesToolAndRunsWithOriginalArguments) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.filePath("install dir"), QStringLiteral("wkswap"));
    const QString pending = tool + QStringLiteral(".pending");
    // The "newer build" records how it is started.
    ASSERT_TRUE(QFile::copy(apptest::echoFixturePath(), pending));
    const QByteArray newBuild = testsupport::readFile(pending);
    const QString record = root.filePath("record.txt");
    const QStringList arguments = {"--silent", "two words", "q\"uote", "back\\slash\\"};

    const ChildResult result = runChild(tool, arguments, apptest::echoEnvironment(record));

    // The first run only hands over to the temporary copy.
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 60000));
    EXPECT_EQ(apptest::echoRecords(record), QList<QStringList>{QStringList{tool} + arguments});
    EXPECT_FALSE(QFile::exists(pending));
    EXPECT_EQ(testsupport::readFile(tool), newBuild);
    EXPECT_TRUE(QFileInfo(tool).isExecutable());
    EXPECT_TRUE(
        testsupport::waitFor([] { return leftoverCopies(QStringLiteral("wkswap")).isEmpty(); }, 30000))
        << leftoverCopies(QStringLiteral("wkswap")).join(' ').toStdString();
}

TEST(PendingUpdate, FailedSwapDoesNotRestartForEver) {
    testsupport::ScopedTempDir root;
    const QString tool = testsupport::copyTool(root.filePath("install"), QStringLiteral("wkstuck"));
    // A non-empty folder cannot be moved over a file, by anyone.
    const QString pending = tool + QStringLiteral(".pending");
    ASSERT_TRUE(testsupport::writeFile(pending + QStringLiteral("/content"), "x"));
    // The restarted tool, skipping the failed swap, hands the run to the
    // registered copy, whose starts are counted.
    const QString registered =
        apptest::copyExecutable(apptest::echoFixturePath(), root.filePath("registered"), "wrenkit");
    apptest::writeUninstallValue(QStringLiteral("UninstallString"),
                                 joinCommandLine(registered, {"uninstall"}));
    const QString record = root.filePath("record.txt");

    const ChildResult result = runChild(tool, {"--silent"}, apptest::echoEnvironment(record));

    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 60000));
    // A restart loop would take one more swap round (about a second) per start;
    // several rounds' time must bring no further start.
    QThread::msleep(4000);
    EXPECT_EQ(apptest::echoRecords(record).size(), 1);
    EXPECT_TRUE(QFileInfo(pending).isDir());
    EXPECT_TRUE(
        testsupport::waitFor([] { return leftoverCopies(QStringLiteral("wkstuck")).isEmpty(); }, 30000));
}

// Hardened systems mount the temporary folder so that nothing runs from it.
TEST(PendingUpdate, SwapStillWorksWhenTheTemporaryFolderForbidsRunningPrograms) {
    testsupport::ScopedTempDir root;
    testsupport::SmallTmpfs noexec(root.path(), 64 * 1024 * 1024);
    if (!noexec.available())
        GTEST_SKIP() << noexec.errorString().toStdString();
    if (testsupport::runChild(QStringLiteral("mount"), {"-o", "remount,noexec", noexec.path()}).exitCode != 0)
        GTEST_SKIP() << "cannot mount a noexec file system here";
    const QString blocked = apptest::copyExecutable(apptest::echoFixturePath(), noexec.path(), "probe");
    ASSERT_FALSE(testsupport::runChild(blocked, {}).started) << "the mount does not forbid running programs";
    QFile::remove(blocked);

    const QString tool = testsupport::copyTool(root.filePath("install"), QStringLiteral("wknoexec"));
    ASSERT_TRUE(QFile::copy(apptest::echoFixturePath(), tool + QStringLiteral(".pending")));
    const QString record = root.filePath("record.txt");
    QProcessEnvironment env = apptest::echoEnvironment(record);
    env.insert(QStringLiteral("TMPDIR"), noexec.path());

    const ChildResult result = runChild(tool, {"again"}, env);

    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 60000));
    EXPECT_EQ(apptest::echoRecords(record), (QList<QStringList>{{tool, "again"}}));
    EXPECT_FALSE(QFile::exists(tool + QStringLiteral(".pending")));
    // Neither place keeps a copy.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            return QDir(noexec.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() &&
                   QDir(root.filePath("install")).entryList(QDir::Files | QDir::Hidden) ==
                       QStringList{"wknoexec"};
        },
        30000));
}

} // namespace
