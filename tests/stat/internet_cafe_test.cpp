/*
 * Tests the check for listed monitoring programs among running processes. The probe is started
 * under chosen file names, the real process table is narrowed to that one child, and the tests
 * check that only exact, case-sensitive names count, that the checking process ignores its own
 * name, and that isInternetCafe() keeps its first answer. Each NamedSleeper owns one started child
 * and kills it when it goes out of scope, so every loop pass ends with its child stopped.
 */
#include "stat/internet_cafe.h"

#include "tests/stat/stat_probe.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A harmless program (the probe, sleeping) running under a chosen file name;
// killed by its id when the object goes.
class NamedSleeper {
  public:
    NamedSleeper(const QString &directory, const QString &fileName) {
        path_ = statprobe::install(directory, fileName);
        // If the copy fails, no process is started; pid() then gives 0 and the callers' checks on
        // it fail.
        if (path_.isEmpty())
            return;
        process_.start(path_, {QStringLiteral("sleep"), QStringLiteral("120")});
        // The result of the wait is not checked here; a child that never started shows up as a pid
        // of 0.
        process_.waitForStarted(10000);
    }
    ~NamedSleeper() {
        // Only a child that is still running is killed, and the code waits up to 10 s for it to
        // end.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    qint64 pid() const { return process_.processId(); }

    // The real process table, narrowed to this one program so that programs
    // other tests start at the same time cannot sway the answer.
    platform::ProcessNameSnapshot snapshot() const {
        platform::ProcessNameSnapshot all = platform::takeProcessNameSnapshot();
        platform::ProcessNameSnapshot mine;
        // ownPid is copied so the check can still tell which entry is its own process.
        mine.ownPid = all.ownPid;
        for (const platform::ProcessNameEntry &entry : all.entries) {
            if (entry.pid == pid())
                mine.entries.append(entry);
        }
        return mine;
    }
    bool visible() const { return !snapshot().entries.isEmpty(); }

  private:
    QString path_;
    QProcess process_;
};

TEST(InternetCafe, OnlyExactlyListedNamesCount) {
    // Lower case, upper case, an extra suffix and a missing extension are all false, so a name
    // counts only as an exact match.
    const struct {
        const char *fileName;
        bool cafe;
    } cases[] = {
        {"RzxMon.exe", true},  {"LHProtect.exe", true},   {"barclient.exe", true}, {"rzxmon.exe", false},
        {"RZXMON.EXE", false}, {"RzxMon.exe.bak", false}, {"RzxMon", false},
    };
    testsupport::ScopedTempDir dir;
    for (const auto &c : cases) {
#ifdef Q_OS_WIN
        // Windows starts no program file without an extension: no process can carry that name.
        if (!QString::fromLatin1(c.fileName).contains(QLatin1Char('.')))
            continue;
#endif
        NamedSleeper sleeper(dir.path(), QString::fromLatin1(c.fileName));
        ASSERT_GT(sleeper.pid(), 0) << c.fileName;
        // A new process may take a moment to appear in the table, so the test polls until it does.
        ASSERT_TRUE(testsupport::waitFor([&] { return sleeper.visible(); })) << c.fileName;
        const platform::ProcessNameSnapshot snapshot = sleeper.snapshot();
        // The table is checked to report the name as given, so a false answer comes from the
        // matching rule and not from a name the system reported differently.
        ASSERT_EQ(snapshot.entries.size(), 1);
        EXPECT_EQ(snapshot.entries.front().executableName, QString::fromLatin1(c.fileName));
        EXPECT_EQ(snapshotHasCafeProcess(snapshot), c.cafe) << c.fileName;
    }
}

TEST(InternetCafe, OwnProcessNeverCountsWhateverItsName) {
    testsupport::ScopedTempDir dir;
    // The probe is installed under a listed name and asked to check itself, so its own process is
    // the only one that could match.
    const QString probe = statprobe::install(dir.path(), QStringLiteral("RzxMon.exe"));
    ASSERT_FALSE(probe.isEmpty());
    const testsupport::ChildResult run = testsupport::runChild(probe, {QStringLiteral("cafe-self")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(statprobe::outputValue(run.out, QStringLiteral("name")), QStringLiteral("RzxMon.exe"));
    EXPECT_EQ(statprobe::outputValue(run.out, QStringLiteral("cafe")), QStringLiteral("0"));
}

TEST(InternetCafe, AnswerIsKeptForTheRestOfTheProcess) {
    // The first call fixes the answer for this process.
    const bool first = isInternetCafe();
    testsupport::ScopedTempDir dir;
    NamedSleeper sleeper(dir.path(), QStringLiteral("RzxMon.exe"));
    ASSERT_TRUE(testsupport::waitFor([&] { return sleeper.visible(); }));
    // The snapshot shows a listed program is now running, so an unchanged isInternetCafe() means
    // the answer was stored and not worked out again.
    ASSERT_TRUE(snapshotHasCafeProcess(sleeper.snapshot()));
    EXPECT_EQ(isInternetCafe(), first);
}

} // namespace
