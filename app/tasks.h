#pragma once

#include <QString>

#include <memory>

class CApplication;

/// One piece of work for the UI thread. Posted to the application from any
/// thread (CApplication::post), run there once and then deleted.
class Task {
  public:
    virtual ~Task() = default;
    /// Does the task's step on `application`. UI thread.
    virtual void run(CApplication &application) = 0;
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
