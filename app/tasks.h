#pragma once

#include <QString>

#include <memory>

/// The steps of a run, each done by its task on the UI thread. The application
/// object implements them.
class RunSteps {
  public:
    virtual ~RunSteps() = default;

    /// Reads the options; a headless run goes straight on with a run task, an
    /// interactive one shows its first page and reports it.
    virtual void startStep() = 0;
    /// Shows the progress page (interactive runs) and starts a worker thread.
    virtual void runStep() = 0;
    /// Keeps an error (`code` not 0) or shows a status line and the fraction
    /// done (interactive runs).
    virtual void progressStep(int stage, int code, const QString &text, float fraction) = 0;
    /// Finishes a successful or headless run; shows the error page otherwise.
    virtual void workerDoneStep(bool ok) = 0;
    /// Sends the run's closing events, starts the installed product after a
    /// successful install when asked to, and ends the loop with `code`.
    virtual void finishStep(int code) = 0;
};

/// One piece of work for the UI thread. Posted to the application from any
/// thread (CApplication::post), run there once and then deleted.
class Task {
  public:
    virtual ~Task() = default;
    /// Does the task's step on `steps`. UI thread.
    virtual void run(RunSteps &steps) = 0;
};

/// Reads the options and opens the run: posted once by runMode.
std::unique_ptr<Task> makeStartTask();
/// Shows the progress page (interactive runs) and starts a worker thread.
std::unique_ptr<Task> makeRunTask();
/// Shows a pipeline report: a status line when `code` is 0, else an error to keep.
std::unique_ptr<Task> makeProgressTask(int stage, int code, const QString &text, float fraction);
/// The worker ended with `ok`; its last act.
std::unique_ptr<Task> makeWorkerDoneTask(bool ok);
/// Ends the run with exit code `code`.
std::unique_ptr<Task> makeFinishTask(int code);
