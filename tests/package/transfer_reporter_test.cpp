/*
 * Runs a TransferReporter against a shared ProgressRecord and a recording listener to check its
 * once-a-second posts. The checks cover the stage for each phase, the fraction taken from done and
 * total, and the record's name inside the text. They also cover silence when a phase ends within
 * its first second or after a failure line, and release of the record once the reporter is
 * destroyed. The tests wait through waitFor with a 20 s limit, and sleep a fixed time only where
 * they must show that nothing more arrives.
 */
#include "package/transfer_reporter.h"

#include "i18n/string_table.h"
#include "tests/support/child_process.h"
#include "tests/support/progress_recorder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

TEST(TransferReporter, PostsDownloadLinesOnceASecond) {
    testsupport::ProgressRecorder listener;
    // A total of 1000 with 500 done gives 0.1 + 0.5 * 0.7 = 0.45 on every line.
    auto record = std::make_shared<ProgressRecord>(1000, &listener);
    {
        std::lock_guard<std::mutex> guard(record->lock);
        record->name = QStringLiteral("core");
    }
    record->done.fetch_add(500);
    {
        TransferReporter reporter(TransferReporter::Download, record);
        // Two lines show that the reporter posts repeatedly, not just once.
        ASSERT_TRUE(testsupport::waitFor([&] { return listener.progressLines().size() >= 2; }, 20000));
        record->raiseStop();
    }
    const auto lines = listener.progressLines();
    ASSERT_GE(lines.size(), 2u);
    for (const auto &line : lines) {
        EXPECT_EQ(line.stage, 2);
        EXPECT_EQ(line.code, 0);
        EXPECT_FLOAT_EQ(line.fraction, 0.45f);
    }
    // The name check runs only when the translated text has a %1 slot to hold the name.
    if (StringTable::text(QStringLiteral("rc_str_downloading")).contains(QLatin1String("%1"))) {
        EXPECT_TRUE(lines[0].text.contains(QLatin1String("core"))) << lines[0].text.toStdString();
    }
    EXPECT_EQ(record.use_count(), 1) << "the reporter let go of the record";
}

TEST(TransferReporter, ExtractionWithoutTotalPostsAFiniteFraction) {
    testsupport::ProgressRecorder listener;
    auto record = std::make_shared<ProgressRecord>(0, &listener);
    record->done.fetch_add(12345);
    TransferReporter reporter(TransferReporter::Extract, record);
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.progressLines().size() >= 1; }, 20000));
    const auto line = listener.progressLines().front();
    EXPECT_EQ(line.stage, 5);
    EXPECT_TRUE(std::isfinite(line.fraction));
    EXPECT_FLOAT_EQ(line.fraction, 0.1f);
}

TEST(TransferReporter, PhaseEndingWithinTheFirstSecondPostsNothing) {
    testsupport::ProgressRecorder listener;
    auto record = std::make_shared<ProgressRecord>(1000, &listener);
    {
        TransferReporter reporter(TransferReporter::Download, record);
        record->done.fetch_add(1000);
        record->raiseStop();
    }
    // 1.5 s reaches past the reporter's first second, so any post would show up here.
    QThread::msleep(1500);
    EXPECT_EQ(listener.progressLines().size(), 0u);
    EXPECT_EQ(record.use_count(), 1);
}

TEST(TransferReporter, NoProgressFollowsAFailureLine) {
    testsupport::ProgressRecorder listener;
    auto record = std::make_shared<ProgressRecord>(1000, &listener);
    TransferReporter reporter(TransferReporter::Download, record);
    ASSERT_TRUE(testsupport::waitFor([&] { return listener.progressLines().size() >= 1; }, 20000));
    {
        std::lock_guard<std::mutex> guard(record->lock);
        // The failure line and the stop are raised together under the record's lock. The 2.5 s
        // wait spans two periods, and the failure must still be the last line.
        listener.onProgress(StageTransfer, CodeDownloadFailed, QStringLiteral("core download failed"), 0.1f);
        record->raiseStop();
    }
    QThread::msleep(2500);
    const auto lines = listener.progressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().code, -1);
    EXPECT_EQ(lines.back().text, QStringLiteral("core download failed"));
}
