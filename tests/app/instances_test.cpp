// countSelfInstances and killOtherInstances over real processes. Every file
// involved carries a name unique to the test, so the kill cannot reach
// processes of other tests running beside it.
#include "tests/app/app_fixtures.h"

#include <QProcess>
#include <QUuid>

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

QString uniqueName() {
    return QStringLiteral("wkprobe-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

class Instances : public ::testing::Test {
  protected:
    void TearDown() override {
        for (auto &process : processes) {
            process->kill(); // only processes this test started, by their ids
            process->waitForFinished(10000);
        }
    }
    QProcess *start(const QString &program, const QStringList &arguments) {
        processes.push_back(std::make_unique<QProcess>());
        QProcess *process = processes.back().get();
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000)) << program.toStdString();
        return process;
    }
    QProcess *sleeper(const QString &program) { return start(program, {"sleep", "300"}); }
    // A long-running tool: a move whose source never appears, retried for minutes.
    QProcess *busyTool(const QString &program) {
        return start(program,
                     {"replace", dir.filePath("never-target"), dir.filePath("never-source"), "1000", "1"});
    }
    static bool endedByKill(QProcess *process) {
        return process->waitForFinished(30000) && process->exitStatus() == QProcess::CrashExit;
    }
    static bool stillRunning(QProcess *process) { return process->state() == QProcess::Running; }

    testsupport::ScopedTempDir dir;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(Instances, CountsOnlyProcessesOfThisVeryFile) {
    const QString name = uniqueName();
    const QString probe = apptest::copyExecutable(apptest::probeFixturePath(), dir.filePath("a"), name);
    const QString otherCopy = apptest::copyExecutable(apptest::probeFixturePath(), dir.filePath("b"), name);
    const QString tool = testsupport::copyTool(dir.filePath("c"), name);
    // A hard link is the same file under another path.
    const QString hardLink = dir.filePath("a/hard") + QLatin1Char('/') + name;
    QDir().mkpath(dir.filePath("a/hard"));
    ASSERT_EQ(::link(QFile::encodeName(probe).constData(), QFile::encodeName(hardLink).constData()), 0);

    sleeper(probe);
    sleeper(probe);
    sleeper(hardLink);
    sleeper(otherCopy);
    busyTool(tool);

    const ChildResult result = runChild(probe, {"count"});
    EXPECT_EQ(result.out.trimmed(), "4"); // two sleepers, the hard link and itself
}

TEST_F(Instances, KillsEveryOtherProcessOfTheSameNameInAnyFolder) {
    const QString name = uniqueName();
    const QString probe = apptest::copyExecutable(apptest::probeFixturePath(), dir.filePath("a"), name);
    const QString otherCopy = apptest::copyExecutable(apptest::probeFixturePath(), dir.filePath("b"), name);
    const QString tool = testsupport::copyTool(dir.filePath("c"), name);
    const QString otherName =
        apptest::copyExecutable(apptest::probeFixturePath(), dir.filePath("a"), name + QStringLiteral("-x"));

    QProcess *sameFile = sleeper(probe);
    QProcess *sameNameElsewhere = sleeper(otherCopy);
    QProcess *toolElsewhere = busyTool(tool);
    QProcess *differentName = sleeper(otherName);

    // The tool from another folder does not count as an instance of the probe...
    EXPECT_EQ(runChild(probe, {"count"}).out.trimmed(), "2");

    // ...but is killed with the others; the killer itself ends normally.
    const ChildResult killer = runChild(probe, {"kill"});
    EXPECT_EQ(killer.exitCode, 0);
    EXPECT_TRUE(endedByKill(sameFile));
    EXPECT_TRUE(endedByKill(sameNameElsewhere));
    EXPECT_TRUE(endedByKill(toolElsewhere));
    EXPECT_TRUE(stillRunning(differentName));
}

} // namespace
