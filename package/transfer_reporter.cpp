/*
 * Runs one background reporter thread per transfer phase. Once a second the thread reads the
 * shared ProgressRecord's start time and byte count, turns them through readTransfer into speed,
 * remaining time and bar fraction, and posts a localized line to the record's listener.
 * TransferReporter starts the thread when constructed; its destructor raises the record's stop and
 * joins.
 */
#include "package/transfer_reporter.h"

#include "base/progress_listener.h"
#include "i18n/string_table.h"
#include "package/transfer_format.h"
#include "platform/clock.h"

#include <utility>

namespace {

constexpr int kReportIntervalMilliseconds = 1000;

void runTransferReporter(const std::shared_ptr<ProgressRecord> &record, PipelineStage stage,
                         const QString &key) {
    while (!record->stopped()) {
        // True means stop came during the wait, so the loop ends without posting a stale reading.
        // The reading is then computed before the lock is taken, which keeps the lock held only
        // for the post.
        if (record->waitForStop(kReportIntervalMilliseconds))
            break;
        const qint64 elapsed = platform::monotonicMilliseconds() - record->startMilliseconds;
        const TransferReading reading = readTransfer(record->total, record->done.load(), elapsed);
        std::lock_guard<std::mutex> guard(record->lock);
        // A phase posts its failure line and raises stop under this lock; seen
        // here, it means that line must stay the last one.
        if (record->stopped())
            break;
        // With no listener the thread still runs and sleeps; it just posts nothing.
        if (!record->listener)
            continue;
        const QString text = StringTable::text(key).arg(record->name, formatSpeed(reading.speed),
                                                        formatRemainingTime(reading.remainingSeconds));
        record->listener->onProgress(stage, CodeProgress, text, reading.fraction);
    }
}

} // namespace

void runDownloadReporter(std::shared_ptr<ProgressRecord> record) {
    runTransferReporter(record, StageTransfer, QStringLiteral("rc_str_downloading"));
}

void runExtractReporter(std::shared_ptr<ProgressRecord> record) {
    runTransferReporter(record, StageExtraction, QStringLiteral("rc_str_extracting"));
}

TransferReporter::TransferReporter(Kind kind, std::shared_ptr<ProgressRecord> record)
    : record_(std::move(record)),
      thread_(kind == Download ? runDownloadReporter : runExtractReporter, record_) {}

TransferReporter::~TransferReporter() {
    // This wakes the reporter out of waitForStop, so the join does not wait out the interval.
    record_->raiseStop();
    thread_.join();
}
