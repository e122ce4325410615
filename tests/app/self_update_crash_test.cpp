// The self-update swap killed (SIGKILL, through the crash points of test
// builds) in the temporary copy that performs it and in the run that makes that
// copy: the tool is never half replaced, the staged build waits for the next
// start, and that start completes the swap and leaves no temporary copy behind.
#include "tests/app/app_fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

QStringList leftoverCopies(const QString &name) {
    return QDir(QDir::tempPath()).entryList({name + QStringLiteral("-*")}, QDir::Files | QDir::Hidden);
}

class SwapCrash : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef WRENKIT_TEST_HOOKS
        GTEST_SKIP() << "built without WRENKIT_TEST_HOOKS: the tool has no crash points";
#endif
        tool_ = testsupport::copyTool(root_.filePath(QStringLiteral("install")), name_);
        oldBuild_ = testsupport::readFile(tool_);
        // The "newer build" records how it is started.
        ASSERT_TRUE(QFile::copy(apptest::echoFixturePath(), pending()));
        newBuild_ = testsupport::readFile(pending());
    }

    QString pending() const {
        return tool_ + QStringLiteral(".pending");
    }
    QString record() const {
        return root_.filePath(QStringLiteral("record.txt"));
    }
    ChildResult start(const char *crashAt) const {
        QProcessEnvironment environment = apptest::echoEnvironment(record());
        if (crashAt)
            environment.insert(QStringLiteral("WRENKIT_CRASH_AT"), QLatin1String(crashAt));
        return runChild(tool_, {QStringLiteral("--silent")}, environment);
    }

    /// The next plain start finishes the swap and runs the new build once.
    void expectTheNextStartCompletesTheSwap() const {
        const ChildResult again = start(nullptr);
        EXPECT_EQ(again.exitCode, 0);
        ASSERT_TRUE(testsupport::waitFor([&] { return !apptest::echoRecords(record()).isEmpty(); }, 60000));
        const QList<QStringList> once{QStringList{tool_, QStringLiteral("--silent")}};
        EXPECT_EQ(apptest::echoRecords(record()), once);
        EXPECT_FALSE(QFile::exists(pending()));
        EXPECT_EQ(testsupport::readFile(tool_), newBuild_);
        EXPECT_TRUE(testsupport::waitFor([&] { return leftoverCopies(name_).isEmpty(); }, 30000))
            << leftoverCopies(name_).join(' ').toStdString();
    }

    testsupport::ScopedTempDir root_;
    const QString name_ = QStringLiteral("wkcrash");
    QString tool_;
    QByteArray oldBuild_;
    QByteArray newBuild_;
};

TEST_F(SwapCrash, KilledBeforeTheMoveKeepsTheOldToolAndThePendingBuild) {
    // The first run hands over to its temporary copy, which dies in "replace".
    const ChildResult first = start("replace");
    EXPECT_EQ(first.exitCode, 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return leftoverCopies(name_).isEmpty(); }, 30000));
    QThread::msleep(1000);
    EXPECT_EQ(testsupport::readFile(tool_), oldBuild_);
    EXPECT_EQ(testsupport::readFile(pending()), newBuild_);
    EXPECT_TRUE(apptest::echoRecords(record()).isEmpty());

    expectTheNextStartCompletesTheSwap();
}

TEST_F(SwapCrash, KilledWithItsTemporaryCopyWrittenLeavesNoCopyPastTheNextStart) {
    const ChildResult first = start("temp-copy");
    EXPECT_EQ(first.exitCode, -1) << "killed by the crash point";
    const QStringList stale = leftoverCopies(name_);
    ASSERT_EQ(stale.size(), 1) << "the copy outlives the run that died";
    EXPECT_EQ(testsupport::readFile(tool_), oldBuild_);
    EXPECT_EQ(testsupport::readFile(pending()), newBuild_);
    // As the next start would find it after any real pause.
    QFile copy(QDir(QDir::tempPath()).filePath(stale.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        copy.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    copy.close();

    expectTheNextStartCompletesTheSwap();
}

} // namespace
