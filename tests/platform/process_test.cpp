/*
 * Exercises the process helpers against the running Linux system: finding the executable and
 * arguments (compared with /proc), detached and waited spawning, running elevated, listing
 * processes and identifying files. Children started here are sleep processes, killed before the
 * test ends. Detached spawns must leave no child for this process to reap. File identity must
 * follow the file itself, not the path used to reach it.
 */
#include "platform/elevation.h"
#include "platform/executable.h"
#include "platform/process.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Field 4 of /proc/<pid>/stat, after the parenthesised command name.
qint64 parentOf(qint64 pid) {
    const QByteArray stat = testsupport::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name sits in parentheses and may itself contain spaces or ')', so fields are
    // counted from the last ')'. Skipping ") " leaves the state as field 0 and the parent id as
    // field 1.
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

TEST(Executable, PathDirectoryAndArgumentsDescribeThisProcess) {
    const QString path = platform::executablePath();
    // /proc/self/exe links to the running binary, so executablePath must give the resolved target.
    EXPECT_EQ(path, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_EQ(platform::executableDirectory(), QFileInfo(path).absolutePath());
    const QStringList arguments = platform::processArguments();
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(QFileInfo(arguments.front()).fileName(), QFileInfo(path).fileName());
    EXPECT_EQ(platform::toolFileName() + platform::pendingFileSuffix(), QStringLiteral("wrenkit.pending"));
}

TEST(SpawnDetached, ChildRunsOutsideOurFamilyAndLeavesNoZombie) {
    const qint64 pid = platform::spawnDetached({QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_GT(pid, 0);
    // The intermediate process is already collected and the child is not ours,
    // so there is nothing left for us to wait for.
    int status = 0;
    // With WNOHANG, waitpid fails with ECHILD only when this process has no children at all. A
    // running child would give 0 instead, and an unreaped one its pid.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_NE(parentOf(pid), ::getpid());
    // sleep was found on the PATH, yet must match /bin/sleep, because identities compare the file
    // reached rather than the path text.
    EXPECT_EQ(platform::processExecutable(pid), platform::fileIdentity(QStringLiteral("/bin/sleep")));
    EXPECT_TRUE(platform::killProcess(pid)); // the child this test started
    // The killed child is reaped by whichever process adopted it, so the test polls for up to 30
    // seconds until its executable can no longer be read.
    EXPECT_TRUE(testsupport::waitFor([&] { return !platform::processExecutable(pid).valid; }, 30000));
}

TEST(SpawnDetached, ReportsProgramsThatCannotStart) {
    testsupport::ScopedTempDir dir;
    testsupport::writeFile(dir.filePath("plain"), "not a program");
    // Each failure gives 0: an empty argument list, a missing path, a plain text file and a name
    // not found on the PATH.
    EXPECT_EQ(platform::spawnDetached({}), 0);
    EXPECT_EQ(platform::spawnDetached({dir.filePath("missing")}), 0);
    EXPECT_EQ(platform::spawnDetached({dir.filePath("plain")}), 0);
    EXPECT_EQ(platform::spawnDetached({QStringLiteral("no-such-program-on-path-xyz")}), 0);
}

TEST(SpawnAndWait, ReturnsTheExitStatus) {
    EXPECT_EQ(platform::spawnAndWait({"sh", "-c", "exit 7"}), 7);
    // A child killed by a signal has no exit status, so it gives -1, the same as a program that
    // cannot start.
    EXPECT_EQ(platform::spawnAndWait({"sh", "-c", "kill -9 $$"}), -1);
    EXPECT_EQ(platform::spawnAndWait({"/no/such/program"}), -1);
}

TEST(RunElevated, RunsDirectlyAndWaitsWhenAlreadyPrivileged) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root; as a user the authorisation prompt would appear";
    testsupport::ScopedTempDir dir;
    const QString marker = dir.filePath("ran as root");
    // The arguments after the script fill its parameters: "sh" becomes $0 and the marker path
    // becomes $1, quoted because it contains spaces. The exit 3 shows that the exit status comes
    // back.
    EXPECT_EQ(platform::runElevatedAndWait(QStringLiteral("/bin/sh"),
                                           {"-c", "id -u > \"$1\"; exit 3", "sh", marker}),
              3);
    EXPECT_EQ(testsupport::readFile(marker).trimmed(), "0");
    EXPECT_EQ(platform::runElevatedAndWait(dir.filePath("missing"), {}), -1);
}

TEST(ProcessSnapshot, ShowsRunningProcessesWithTheirFiles) {
    testsupport::ScopedTempDir dir;
    const QString copy = dir.filePath("snapshot-sleep");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    // The copy is given owner execute permission so it can be spawned.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    const qint64 pid = platform::spawnDetached({copy, QStringLiteral("60")});
    ASSERT_GT(pid, 0);
    // Removing the file does not change which file the process runs.
    const platform::FileIdentity identity = platform::fileIdentity(copy);
    QFile::remove(copy);

    bool foundChild = false;
    bool foundSelf = false;
    for (const platform::ProcessImage &process : platform::processSnapshot()) {
        if (process.pid == pid) {
            foundChild = true;
            EXPECT_EQ(process.executableName, QStringLiteral("snapshot-sleep"));
            EXPECT_EQ(process.executable, identity);
        }
        // This test's own process must be listed too, with the identity of its executable.
        if (process.pid == platform::currentProcessId()) {
            foundSelf = true;
            EXPECT_EQ(process.executable, platform::fileIdentity(platform::executablePath()));
        }
    }
    EXPECT_TRUE(foundChild);
    EXPECT_TRUE(foundSelf);
    platform::killProcess(pid);
}

TEST(FileIdentity, SameFileByAnyPathDifferentForACopy) {
    testsupport::ScopedTempDir dir;
    testsupport::writeFile(dir.filePath("file"), "x");
    // A hard link is a second name for the same file, and QFile has no call for it, hence link(2).
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("file")).constData(),
                     QFile::encodeName(dir.filePath("hard")).constData()),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath("file"), dir.filePath("soft")));
    ASSERT_TRUE(QFile::copy(dir.filePath("file"), dir.filePath("copy")));
    const platform::FileIdentity file = platform::fileIdentity(dir.filePath("file"));
    EXPECT_TRUE(file.valid);
    EXPECT_EQ(platform::fileIdentity(dir.filePath("hard")), file);
    EXPECT_EQ(platform::fileIdentity(dir.filePath("soft")), file);
    EXPECT_NE(platform::fileIdentity(dir.filePath("copy")), file);
    EXPECT_FALSE(platform::fileIdentity(dir.filePath("missing")).valid);
    // Invalid identities compare unequal even for the same missing path, so a failed lookup never
    // matches anything.
    EXPECT_NE(platform::fileIdentity(dir.filePath("missing")),
              platform::fileIdentity(dir.filePath("missing")));
}

} // namespace
