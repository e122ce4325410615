#pragma once

#include "package/progress_record.h"

#include <memory>
#include <thread>

/// Body of a download reporter thread: every 1000 ms posts stage 2, code 0, the
/// text of "rc_str_downloading" (name, speed, remaining time) and the fraction,
/// until the record's stop is raised. Posts under the record's lock.
void runDownloadReporter(std::shared_ptr<ProgressRecord> record);
/// The same for the extraction phase: stage 5, "rc_str_extracting".
void runExtractReporter(std::shared_ptr<ProgressRecord> record);

/// Owns a transfer phase's reporter thread. Starting it starts the thread; the
/// destructor raises the record's stop (if the phase has not) and joins, which
/// returns at once because the reporter wakes on stop.
class TransferReporter {
  public:
    enum Kind { Download, Extract };
    TransferReporter(Kind kind, std::shared_ptr<ProgressRecord> record);
    ~TransferReporter();
    TransferReporter(const TransferReporter &) = delete;
    TransferReporter &operator=(const TransferReporter &) = delete;

  private:
    std::shared_ptr<ProgressRecord> record_;
    std::thread thread_;
};
