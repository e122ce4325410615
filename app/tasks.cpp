/*
 * Wraps each run step in a small task object that the application queues and later runs on the UI
 * thread. Each task calls one RunSteps method and passes on the values it was built with. The
 * factories hide the concrete classes, so callers only ever hold a std::unique_ptr<Task>.
 */
#include "app/tasks.h"

namespace {

class StartTask final : public Task {
  public:
    void run(RunSteps &steps) override { steps.startStep(); }
};

class RunTask final : public Task {
  public:
    void run(RunSteps &steps) override { steps.runStep(); }
};

class ProgressTask final : public Task {
  public:
    // The report is stored by value when the task is made, so the UI thread shows the values as
    // they were when posted, even after the worker has gone on.
    ProgressTask(int stage, int code, const QString &text, float fraction)
        : stage_(stage), code_(code), text_(text), fraction_(fraction) {}
    void run(RunSteps &steps) override { steps.progressStep(stage_, code_, text_, fraction_); }

  private:
    int stage_;
    int code_;
    QString text_;
    float fraction_;
};

class WorkerDoneTask final : public Task {
  public:
    explicit WorkerDoneTask(bool ok) : ok_(ok) {}
    void run(RunSteps &steps) override { steps.workerDoneStep(ok_); }

  private:
    bool ok_;
};

class FinishTask final : public Task {
  public:
    explicit FinishTask(int code) : code_(code) {}
    void run(RunSteps &steps) override { steps.finishStep(code_); }

  private:
    int code_;
};

} // namespace

std::unique_ptr<Task> makeStartTask() {
    return std::make_unique<StartTask>();
}

std::unique_ptr<Task> makeRunTask() {
    return std::make_unique<RunTask>();
}

std::unique_ptr<Task> makeProgressTask(int stage, int code, const QString &text, float fraction) {
    return std::make_unique<ProgressTask>(stage, code, text, fraction);
}

std::unique_ptr<Task> makeWorkerDoneTask(bool ok) {
    return std::make_unique<WorkerDoneTask>(ok);
}

std::unique_ptr<Task> makeFinishTask(int code) {
    return std::make_unique<FinishTask>(code);
}
