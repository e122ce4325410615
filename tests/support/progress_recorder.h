#pragma once

#include "base/progress_listener.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

/// A ProgressListener that keeps every call, from any thread, in the order the
/// calls arrived, so a test can compare the whole sequence a pipeline produced.
class ProgressRecorder final : public ProgressListener {
  public:
    struct Call {
        enum Kind { Progress, Started, DownloadFinished, InstallFinished };
        Kind kind = Progress;
        int stage = 0;
        int code = 0;
        QString text;
        float fraction = 0;
        int milliseconds = 0; ///< DownloadFinished, InstallFinished
        bool ok = false;      ///< DownloadFinished, InstallFinished
    };

    void onProgress(PipelineStage stage, PipelineCode code, const QString &text, float fraction) override;
    void onStarted() override;
    void onDownloadFinished(int milliseconds, bool ok) override;
    void onInstallFinished(int milliseconds, bool ok) override;

    /// Called on the calling thread after each status line is recorded (not
    /// under the recorder's lock), so a test can look at the disk at that moment.
    void setProgressHook(std::function<void(const Call &)> hook);

    std::vector<Call> calls() const;
    /// Only the status lines.
    std::vector<Call> progressLines() const;
    /// One line per call, for readable failure output: "P stage code fraction text",
    /// "started", "download ok|failed", "install ok|failed".
    QStringList describe() const;

  private:
    void record(const Call &call);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::function<void(const Call &)> hook_;
};

} // namespace testsupport
