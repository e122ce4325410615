// The replace verb run by the real tool on real files.
#include "tests/app/app_fixtures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using testsupport::ChildResult;
using testsupport::readFile;
using testsupport::runChild;
using testsupport::writeFile;

// The child exits with -1, and POSIX reports only the low eight bits of an exit status, which
// gives 255.
constexpr int kFailed = 255; // -1 as the system reports it

class VerbReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        tool = testsupport::copyTool(dir.filePath("bin"));
        // The echo fixture, started as the follow-up command, appends its argument list to the
        // record file named in echoEnvironment.
        echo = apptest::copyExecutable(apptest::echoFixturePath(), dir.filePath("bin"), "echo-argv");
        record = dir.filePath("record.txt");
    }
    // Each group is four entries: target, source, attempt count and continue flag. After "--"
    // comes the follow-up command. Exit 1 means the groups succeeded and the follow-up started.
    // Exit 0 means they succeeded but the follow-up could not start. kFailed means a group failed
    // or no command was given.
    ChildResult replace(const QStringList &arguments) {
        return runChild(tool, QStringList{"replace"} + arguments, apptest::echoEnvironment(record));
    }
    QString path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    // waitFor's result is ignored. On timeout the list comes back empty and the caller's EXPECT_EQ
    // then fails and prints what was recorded.
    QList<QStringList> waitForRecords() {
        testsupport::waitFor([&] { return !apptest::echoRecords(record).isEmpty(); }, 30000);
        return apptest::echoRecords(record);
    }

    testsupport::ScopedTempDir dir;
    QString tool;
    QString echo;
    QString record;
};

TEST_F(VerbReplace, MovesOverTargetAndStartsFollowUp) {
    writeFile(path("target"), "old");
    writeFile(path("source"), "new");

    // "a b" must reach the follow-up as one argument, blank included, which the recorded list
    // checks.
    const ChildResult result = replace({path("target"), path("source"), "5", "1", "--", echo, "done", "a b"});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readFile(path("target")), "new");
    EXPECT_FALSE(QFile::exists(path("source")));
    EXPECT_EQ(waitForRecords(), (QList<QStringList>{{echo, "done", "a b"}}));
}

TEST_F(VerbReplace, ExitCodeTellsWhetherTheFollowUpStarted) {
    struct Case {
        QStringList tail; // after the single group
        int exitCode;
    };
    // A program that cannot be started still leaves the move done and gives 0. A missing or empty
    // command after the group gives kFailed, even though the move succeeded.
    const Case cases[] = {
        {{"--", "/bin/echo", "done"}, 1},
        {{"--", path("no-such-program")}, 0},
        {{}, kFailed},
        {{"--"}, kFailed},
    };
    for (const Case &c : cases) {
        writeFile(path("source"), "content");
        // Removing the target each round shows that the move also creates a target that was not
        // there.
        QFile::remove(path("target")); // a missing target is simply created
        const ChildResult result = replace(QStringList{path("target"), path("source"), "5", "1"} + c.tail);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.tail.join(' ').toStdString();
        EXPECT_EQ(readFile(path("target")), "content");
        EXPECT_FALSE(QFile::exists(path("source")));
    }
}

TEST_F(VerbReplace, CommandMarkerEndsTheGroups) {
    writeFile(path("target"), "old");
    writeFile(path("source"), "new");
    writeFile(path("victim"), "keep");
    // After "--" come four entries that would make a group moving the victim
    // over the program; they are the follow-up command instead.
    const ChildResult result =
        replace({path("target"), path("source"), "1", "1", "--", echo, path("victim"), "ignored", "1"});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readFile(path("victim")), "keep");
    EXPECT_EQ(waitForRecords(), (QList<QStringList>{{echo, path("victim"), "ignored", "1"}}));
}

TEST_F(VerbReplace, FailedGroupContinuesOnlyWithContinueFlag) {
    writeFile(path("t1"), "t1");
    writeFile(path("t2"), "t2");
    writeFile(path("s2"), "s2");

    // Flag "0": the second group is not attempted and nothing is started.
    ChildResult result =
        replace({path("t1"), path("missing"), "2", "0", path("t2"), path("s2"), "1", "1", "--", echo});
    // The first group fails after its two tries on a missing source. Flag 0 stops the run there,
    // so the second group and the follow-up never run.
    EXPECT_EQ(result.exitCode, kFailed);
    EXPECT_EQ(readFile(path("t2")), "t2");
    EXPECT_TRUE(QFile::exists(path("s2")));

    // Flag "1": the next group runs, and its success clears the failure.
    result = replace({path("t1"), path("missing"), "2", "1", path("t2"), path("s2"), "1", "1", "--", echo});
    // The failure of the first group is forgotten once the second group succeeds, so the run ends
    // with 1 as if all had gone well.
    EXPECT_EQ(result.exitCode, 1);
    // The failed group moved nothing, so t1 keeps its content.
    EXPECT_EQ(readFile(path("t1")), "t1");
    EXPECT_EQ(readFile(path("t2")), "s2");
    EXPECT_EQ(waitForRecords(), QList<QStringList>{{echo}});
}

TEST_F(VerbReplace, AttemptCountThatIsNoPositiveNumberMakesNoTry) {
    // An empty count is treated like the other values that are not positive numbers.
    for (const char *count : {"0", "abc", "-3", ""}) {
        writeFile(path("source"), "new");
        const ChildResult result = replace({path("target"), path("source"), count, "0", "--", echo});
        EXPECT_EQ(result.exitCode, kFailed) << count;
        EXPECT_TRUE(QFile::exists(path("source"))) << count;
        EXPECT_FALSE(QFile::exists(path("target"))) << count;
    }
    // None of the four runs started the follow-up, so the record was never written.
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(VerbReplace, RetriesUntilTheSourceAppears) {
    writeFile(path("target"), "old");
    writeFile(path("staging"), "late");
    // The rename after 300 ms makes the source appear whole in one step. With pauses of 200 ms, 50
    // tries give the tool about ten seconds to find it.
    std::thread producer([&] {
        QThread::msleep(300);
        QFile::rename(path("staging"), path("source"));
    });
    const ChildResult result = replace({path("target"), path("source"), "50", "0", "--", echo});
    producer.join();

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readFile(path("target")), "late");
}

TEST_F(VerbReplace, EveryFailedTryIsFollowedByAPause) {
    writeFile(path("target"), "old");
    QElapsedTimer timer;
    timer.start();
    // No "--" follows the group, so the run would end with kFailed even if the move succeeded. The
    // timing is the point here.
    const ChildResult result = replace({path("target"), path("missing"), "4", "0"});
    // Four failed tries, each followed by 200 ms: a lower bound only.
    EXPECT_GE(timer.elapsed(), 780);
    EXPECT_EQ(result.exitCode, kFailed);
    EXPECT_EQ(readFile(path("target")), "old");
}

TEST_F(VerbReplace, DeleteGroupsRemoveTreesFilesAndLinksButNothingBehindLinks) {
    writeFile(path("tree/.hidden"), "h");
    writeFile(path("tree/sub/deeper/file"), "f");
    writeFile(path("outside/precious"), "p");
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/sub/link-to-outside")));
    ASSERT_TRUE(QFile::link(path("outside"), path("dir-link")));
    writeFile(path("single"), "s");

    // The source "\"\"" is two literal quote characters, which marks a delete group. The tree gets
    // ten tries and each of the other two gets one.
    const ChildResult result = replace({path("tree"), "\"\"", "10", "0", path("single"), "\"\"", "1", "0",
                                        path("dir-link"), "\"\"", "1", "0", "--", echo});

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("single")));
    // The link still points at an existing folder, so exists() would follow it. isSymLink checks
    // the link entry itself.
    EXPECT_FALSE(QFileInfo(path("dir-link")).isSymLink());
    // "outside" was reachable through two links, and its content is still there.
    EXPECT_EQ(readFile(path("outside/precious")), "p");
}

TEST_F(VerbReplace, DeletingWhatIsNotThereFails) {
    // Two tries on a path that is absent fail, and the failure ends the run before the follow-up.
    const ChildResult result = replace({path("absent"), "\"\"", "2", "0", "--", echo});
    EXPECT_EQ(result.exitCode, kFailed);
}

TEST_F(VerbReplace, MoveAcrossFileSystemsFails) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/wrenkit-test-XXXXXX"));
    // /dev/shm is expected on a different file system from the temporary folder. If it cannot be
    // used, the test does not run.
    if (!shm.isValid() || QFileInfo(shm.path()).absoluteFilePath().isEmpty())
        GTEST_SKIP() << "no second file system at /dev/shm";
    writeFile(shm.filePath("source"), "elsewhere");
    const ChildResult result = replace({path("target"), shm.filePath("source"), "1", "0"});
    // A rename across file systems fails, and the shown result is that the tool does not fall back
    // to copying: the source stays and no target appears.
    EXPECT_EQ(result.exitCode, kFailed);
    EXPECT_TRUE(QFile::exists(shm.filePath("source")));
    EXPECT_FALSE(QFile::exists(path("target")));
}

// As an ordinary user a folder's rights decide whether its entries may go; the
// verb lifts them inside the tree it deletes. Root ignores rights, so the run
// drops to "nobody".
TEST(VerbReplaceAsUser, EntriesOfReadOnlyFoldersAreMadeDeletable) {
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is needed to run the tool as another user";
    QTemporaryDir open(QStringLiteral("/tmp/wrenkit-user-test-XXXXXX"));
    ASSERT_TRUE(open.isValid());
    // Write rights for others on the parent let the dropped user remove the tree's top entry
    // itself.
    QFile::setPermissions(open.path(), QFile::permissions(open.path()) | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther | QFileDevice::WriteOther);
    const QString tool = testsupport::copyTool(open.filePath("bin"));
    QFile::setPermissions(open.filePath("bin"), QFile::permissions(open.filePath("bin")) |
                                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString tree = open.filePath("tree");
    writeFile(tree + "/locked/file", "x");
    writeFile(tree + "/locked/inner/file", "y");
    QProcess chown;
    // Owning the tree lets the dropped user change the rights of its folders, which is how the
    // verb can lift them.
    chown.start(QStringLiteral("chown"), {"-R", "65534:65534", tree});
    ASSERT_TRUE(chown.waitForFinished(30000) && chown.exitCode() == 0);
    // Without write rights on "locked" and "locked/inner", their entries cannot be unlinked until
    // the verb grants write again.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(tree + "/locked/inner", readOnly);
    QFile::setPermissions(tree + "/locked", readOnly);

    // The follow-up /bin/true makes exit 1 show that the delete group succeeded and the command
    // started.
    const ChildResult result =
        runChild(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups", tool,
                                             "replace", tree, "\"\"", "1", "0", "--", "/bin/true"});

    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree));
}

} // namespace
