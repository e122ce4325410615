/*
 * Runs a reporter thread that moves the uninstall bar forward by 0.001 every 200 ms until the
 * uninstall step stops it. The step and the reporter hand off through a counter, wakeLock and a
 * condition variable: the step raises stop to 1, and the reporter answers by raising it to 2.
 * finish() returns only after that answer, so no post can follow.
 */
#include "package/uninstall_reporter.h"

#include "base/progress_listener.h"
#include "i18n/string_table.h"

#include <chrono>

namespace {
constexpr int kReportIntervalMilliseconds = 200;
}

void runUninstallReporter(UninstallProgress *progress) {
    float fraction = 0;
    const QString key = QStringLiteral("rc_str_uninstalling");
    while (progress->stop.load() == 0) {
        // No cap is applied; after 1000 posts, about 200 seconds, the fraction is about 1.0.
        fraction += 0.001f;
        if (progress->listener)
            progress->listener->onProgress(StageUninstall, CodeProgress, StringTable::text(key), fraction);
        std::unique_lock<std::mutex> guard(progress->wakeLock);
        // The predicate is tested under wakeLock before sleeping, so a stop raised just after the
        // loop test is not slept through.
        progress->wake.wait_for(guard, std::chrono::milliseconds(kReportIntervalMilliseconds),
                                [progress] { return progress->stop.load() != 0; });
    }
    // The acknowledgement: after this the reporter touches nothing of the block
    // but the lock it wakes the waiting step with.
    std::lock_guard<std::mutex> guard(progress->wakeLock);
    progress->stop.fetch_add(1);
    progress->wake.notify_all();
}

UninstallReporter::UninstallReporter(ProgressListener *listener)
    : progress_(listener), thread_(runUninstallReporter, &progress_) {}

UninstallReporter::~UninstallReporter() {
    finish();
}

void UninstallReporter::finish() {
    // After the first join the thread is no longer joinable, which makes a second call, such as
    // the destructor's, return at once.
    if (!thread_.joinable())
        return;
    {
        std::unique_lock<std::mutex> guard(progress_.wakeLock);
        progress_.stop.fetch_add(1);
        progress_.wake.notify_all();
        // Waits for the reporter's own increment to 2; stop only ever grows, so this cannot miss
        // it.
        progress_.wake.wait(guard, [this] { return progress_.stop.load() >= 2; });
    }
    thread_.join();
}
