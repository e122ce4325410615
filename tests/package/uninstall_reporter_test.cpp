/*
 * Checks the uninstall reporter thread. It posts the uninstalling text at stage 4 with a fraction
 * that grows by 0.001 per line, posts nothing after finish() returns, and answers a stop raised to
 * 1 by raising it to 2.
 */
#include "package/uninstall_reporter.h"

#include "i18n/string_table.h"
#include "tests/support/child_process.h"
#include "tests/support/progress_recorder.h"

#include <QThread>

#include <gtest/gtest.h>

TEST(UninstallReporter, PostsGrowingFractionsUntilFinished) {
    testsupport::ProgressRecorder listener;
    {
        UninstallReporter reporter(&listener);
        ASSERT_TRUE(testsupport::waitFor([&] { return listener.progressLines().size() >= 3; }, 20000));
        reporter.finish();
        const size_t posted = listener.progressLines().size();
        // No new line during a 600 ms wait shows that finish() stopped the posting before it
        // returned.
        QThread::msleep(600);
        EXPECT_EQ(listener.progressLines().size(), posted) << "nothing is posted after finish() returned";
    }
    const auto lines = listener.progressLines();
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].stage, 4);
        EXPECT_EQ(lines[i].code, 0);
        EXPECT_EQ(lines[i].text, StringTable::text(QStringLiteral("rc_str_uninstalling")));
        EXPECT_NEAR(lines[i].fraction, 0.001f * static_cast<float>(i + 1), 1e-6);
    }
}

// The uninstall step may leave the frame that holds the block only after the
// reporter raised stop from 1 to 2.
TEST(UninstallReporter, AcknowledgesTheStopByRaisingItAgain) {
    testsupport::ProgressRecorder listener;
    UninstallProgress block(&listener);
    std::thread reporter(runUninstallReporter, &block);
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.progressLines().size() >= 1; }, 20000));
    {
        // Raising stop and notifying under wakeLock keeps the wake from landing between the
        // reporter's check of stop and its wait on the condition variable.
        std::lock_guard<std::mutex> guard(block.wakeLock);
        block.stop.fetch_add(1);
        block.wake.notify_all();
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return block.stop.load() == 2; }, 20000));
    reporter.join();
    EXPECT_EQ(block.stop.load(), 2);
}
