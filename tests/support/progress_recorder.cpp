/*
 * Turns each listener callback into a Call and appends it under a mutex, so calls from several
 * threads land in one ordered vector. calls() returns a copy made under the lock, and
 * progressLines() and describe() filter or format that copy without holding the lock.
 */
#include "tests/support/progress_recorder.h"

namespace testsupport {

void ProgressRecorder::record(const Call &call) {
    // The hook is copied under the lock and invoked after release, so a hook may call calls() or
    // setProgressHook without deadlocking on the non-recursive mutex.
    std::function<void(const Call &)> hook;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.push_back(call);
        hook = hook_;
    }
    // Only Progress calls reach the hook; the other kinds are recorded and nothing more.
    if (hook && call.kind == Call::Progress)
        hook(call);
}

void ProgressRecorder::onProgress(PipelineStage stage, PipelineCode code, const QString &text,
                                  float fraction) {
    // Call's kind defaults to Progress, so it is not set here.
    Call call;
    call.stage = stage;
    call.code = code;
    call.text = text;
    call.fraction = fraction;
    record(call);
}

void ProgressRecorder::onStarted() {
    Call call;
    call.kind = Call::Started;
    record(call);
}

void ProgressRecorder::onDownloadFinished(int milliseconds, bool ok) {
    Call call;
    call.kind = Call::DownloadFinished;
    call.milliseconds = milliseconds;
    call.ok = ok;
    record(call);
}

void ProgressRecorder::onInstallFinished(int milliseconds, bool ok) {
    Call call;
    call.kind = Call::InstallFinished;
    call.milliseconds = milliseconds;
    call.ok = ok;
    record(call);
}

void ProgressRecorder::setProgressHook(std::function<void(const Call &)> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    hook_ = std::move(hook);
}

std::vector<ProgressRecorder::Call> ProgressRecorder::calls() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

std::vector<ProgressRecorder::Call> ProgressRecorder::progressLines() const {
    std::vector<Call> lines;
    for (const Call &call : calls()) {
        if (call.kind == Call::Progress)
            lines.push_back(call);
    }
    return lines;
}

QStringList ProgressRecorder::describe() const {
    QStringList out;
    for (const Call &call : calls()) {
        switch (call.kind) {
        case Call::Progress:
            // Example: stage 2, code 0, fraction 0.5 and text "x" give "P 2 0 0.5 x".
            out << QStringLiteral("P %1 %2 %3 %4")
                       .arg(call.stage)
                       .arg(call.code)
                       .arg(call.fraction)
                       .arg(call.text);
            break;
        case Call::Started:
            out << QStringLiteral("started");
            break;
        case Call::DownloadFinished:
            out << QStringLiteral("download %1").arg(call.ok ? "ok" : "failed");
            break;
        case Call::InstallFinished:
            out << QStringLiteral("install %1").arg(call.ok ? "ok" : "failed");
            break;
        }
    }
    return out;
}

} // namespace testsupport
