/*
 * Tests the process-wide Logger by running a child fixture in a sandboxed home and reading the log
 * it leaves under the data home. The "log" mode posts one entry, "quiet" posts none, and "late"
 * finishes an entry after the logger stopped. ChildRun pairs the child's result with the thread
 * column expected for its lines. The last test uses this process's own singleton instead.
 */
#include "log/log.h"

#include "tests/log/log_lines.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct ChildRun {
    testsupport::ChildResult result;
    QByteArray threadColumn; ///< of the child's main thread, whose id is its process id
};

ChildRun runFixture(const char *mode) {
    ChildRun run;
    run.result = testsupport::runChild(QStringLiteral(LOG_CHILD_FIXTURE_PATH), {QString::fromLatin1(mode)});
    // The child prints its process id on stdout. Whitespace is trimmed before parsing, and a value
    // that is not a number parses as 0, whose column matches no real line.
    run.threadColumn = logtest::threadColumn(run.result.out.trimmed().toUInt());
    return run;
}

QString logPath(const testsupport::SandboxHome &sandbox) {
    return sandbox.dataHome() + QStringLiteral("/log/WrenkitInstall.log");
}

// Checks the four lines one run leaves: start line, hashes, the entry, closing line.
void expectRun(const QList<QByteArray> &lines, int first, const ChildRun &run) {
    // An ASSERT here ends only this helper, and the calling test goes on with its next checks.
    ASSERT_GE(lines.size(), first + 4);
    const logtest::Line start = logtest::parse(lines[first]);
    ASSERT_TRUE(start.ok) << lines[first].constData();
    EXPECT_EQ(start.threadColumn, run.threadColumn);
    EXPECT_TRUE(start.text.isEmpty());
    EXPECT_EQ(lines[first + 1], logtest::bannerHashes());
    const logtest::Line entry = logtest::parse(lines[first + 2]);
    ASSERT_TRUE(entry.ok) << lines[first + 2].constData();
    EXPECT_EQ(entry.threadColumn, run.threadColumn);
    // The fixture's fixed text includes non-ASCII characters, which must arrive as UTF-8.
    EXPECT_EQ(entry.text, QString::fromUtf8("child entry 2 готово").toUtf8());
    EXPECT_TRUE(logtest::isClosingLine(lines[first + 3])) << lines[first + 3].constData();
}

} // namespace

TEST(LoggerProcessTest, EachRunAppendsBannerEntryAndClosingLineInTheDataHome) {
    testsupport::SandboxHome sandbox;
    // The data home itself is missing: the logger creates every folder on the way.
    ASSERT_TRUE(QDir(sandbox.dataHome()).removeRecursively());

    const ChildRun firstRun = runFixture("log");
    ASSERT_TRUE(firstRun.result.started);
    ASSERT_EQ(firstRun.result.exitCode, 0) << firstRun.result.err.constData();
    const ChildRun secondRun = runFixture("log");
    ASSERT_EQ(secondRun.result.exitCode, 0) << secondRun.result.err.constData();

    const QList<QByteArray> lines = logtest::lines(testsupport::readFile(logPath(sandbox)));
    // The second run appends its four lines after the first run's four lines.
    ASSERT_EQ(lines.size(), 8);
    expectRun(lines, 0, firstRun);
    expectRun(lines, 4, secondRun);
}

TEST(LoggerProcessTest, RunWithoutEntriesCreatesNoLog) {
    testsupport::SandboxHome sandbox;
    const ChildRun run = runFixture("quiet");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.constData();
    // Without entries, not even the log folder is created.
    EXPECT_FALSE(QFileInfo::exists(sandbox.dataHome() + QStringLiteral("/log")));
}

TEST(LoggerProcessTest, EntryFinishedAfterTheLoggerStoppedIsDropped) {
    testsupport::SandboxHome sandbox;
    const ChildRun run = runFixture("late");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err.constData();
    const QByteArray content = testsupport::readFile(logPath(sandbox));
    EXPECT_FALSE(content.contains("after stop"));
    const QList<QByteArray> lines = logtest::lines(content);
    // Only the one run's four lines remain. The entry finished after stop left nothing behind.
    ASSERT_EQ(lines.size(), 4) << content.constData();
    expectRun(lines, 0, run);
}

TEST(LoggerProcessTest, InstanceLogsUnderTheDataHome) {
    // The singleton of this test process: created here, under the sandbox the
    // test program set up, and stopped when the program exits.
    const QString expected =
        QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + QStringLiteral("/log/WrenkitInstall.log");
    EXPECT_EQ(Tessel::Logger::instance().path(), expected);
    LogEntry("InstanceLogsUnderTheDataHome", __LINE__) << QStringLiteral("in-process entry");
    // The entry reaches the file some time after LogEntry returns, so the test polls for it.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return testsupport::readFile(expected).contains(":in-process entry\n"); }, 60000));
}
