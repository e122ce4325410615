#pragma once

#include "app/run_options.h"
#include "app/tasks.h"
#include "base/progress_listener.h"
#include "ui/application_pages.h"
#include "ui/layered_window.h"
#include "ui/page_host.h"
#include "ui/window_listener.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// What a mode's worker gets: fixed on the UI thread before the worker starts,
/// so the worker never reads the window.
struct WorkerContext {
    Mode mode = Mode::Install;
    bool silent = false;
    QStringList arguments;                ///< the run's argument list, program path first
    QString installPath;                  ///< where an interactive install goes, from the path box
    ProgressListener *listener = nullptr; ///< the application; never null
    /// Raised on the UI thread when the run ends while the worker is busy (the
    /// window was closed): the worker starts no further step. May be null.
    const std::atomic<bool> *stopRequested = nullptr;

    /// Whether the run has ended under the worker's feet.
    bool stopped() const { return stopRequested != nullptr && stopRequested->load(); }
};

/// The pipeline work of a mode. Runs on the worker thread; returns whether it
/// succeeded. Blocks for as long as the work takes.
using ModeWorker = std::function<bool(const WorkerContext &context)>;

/// The application object of one mode run: owns the run's window (hidden until
/// an interactive run shows it), its pages, the worker thread and the state of
/// the run. Everything that changes it runs as a Task on the UI thread; the
/// worker and the pipeline reach it only through post() and the
/// ProgressListener operations. It is also the host of its pages, which call
/// back into it from their buttons. Lives on runMode's stack for the whole loop.
class CApplication : public WindowListener, public ProgressListener, public PageHost, public RunSteps {
  public:
    /// Builds the window and every page, hidden, at 484 × 354 and centred.
    /// `arguments` is the run's argument list (program path first); `worker`
    /// does the mode's pipeline work. Needs a ready window system. UI thread.
    CApplication(Mode mode, const QStringList &arguments, ModeWorker worker);
    /// Waits for a worker that is still running, then takes the window down.
    ~CApplication() override;
    CApplication(const CApplication &) = delete;
    CApplication &operator=(const CApplication &) = delete;

    /// Queues `task` for the UI thread, behind those already queued. Any
    /// thread; never blocks. Tasks still queued when the object goes are
    /// dropped unrun.
    void post(std::unique_ptr<Task> task);

    // RunSteps: the steps of a run, each run by its task. UI thread.
    void startStep() override;
    void runStep() override;
    void progressStep(int stage, int code, const QString &text, float fraction) override;
    void workerDoneStep(bool ok) override;
    void finishStep(int code) override;

    /// Shows the elements of `page` only, sizes the window for it and centres
    /// it. UI thread.
    void showPage(int page);

    // WindowListener: the window's messages. UI thread.
    void onClick(LayeredWindow &window, Element *element) override;
    bool onTimer(LayeredWindow &window, quintptr timerId) override;
    bool onUserMessage(LayeredWindow &window, quint32 code, quintptr wParam, qintptr lParam) override;
    bool onClose(LayeredWindow &window) override;

    // ProgressListener: the pipeline's reports. Any thread.
    void onProgress(PipelineStage stage, PipelineCode code, const QString &text, float fraction) override;
    void onStarted() override;
    void onDownloadFinished(int milliseconds, bool ok) override;
    void onInstallFinished(int milliseconds, bool ok) override;

    // PageHost: what the pages' buttons ask for. UI thread, except sendRunEvent.
    Mode mode() const override { return mode_; }
    /// Sends run event "20033165" with `actType`, the duration and the silent
    /// flag. Any thread; never waits for the network.
    void sendRunEvent(int actType, qint64 milliseconds, bool silent) override;
    void removeUninstallMarker() override;
    /// Notes the install button press now (the start of the install's duration).
    void markInstallStart() override;
    void postRunTask() override;
    void postFinishTask(int code) override;
    void showMessage(const QString &text) override;
    int countSelfInstances() override;
    void killOtherInstances() override;

    const QStringList &arguments() const { return arguments_; }
    /// The options as the start step read them.
    const RunOptions &options() const { return options_; }
    /// Silent, or a mode that never shows the window (update, download).
    bool isHeadless() const;
    /// Result of the last worker run. Any thread.
    bool succeeded() const { return succeeded_.load(); }
    const QString &errorText() const { return errorText_; }
    int errorCode() const { return errorCode_; }
    /// Index of the page whose elements are shown.
    int page() const { return pages_->page(); }
    /// Which install background is shown (1 to 3).
    int backgroundIndex() const { return pages_->backgroundIndex(); }
    /// Monotonic milliseconds of the install button press; 0 when never pressed.
    qint64 startTick() const { return startTick_; }
    LayeredWindow &window() { return window_; }
    ApplicationPages &pages() { return *pages_; }

  private:
    /// The worker thread's routine: the mode's work, then the worker-done task.
    void workerRoutine(const WorkerContext &context, std::chrono::milliseconds pause);
    /// Starts the registered tool with "--fromeInstaller" and this run's arguments.
    void startInstalledProduct();

    const Mode mode_;
    const QStringList arguments_;
    const ModeWorker worker_;
    RunOptions options_;
    std::atomic<bool> succeeded_{false};
    std::atomic<bool> stopRequested_{false}; ///< the run ended while a worker was busy
    bool workerBusy_ = false;                ///< a worker runs and has not been seen done
    bool finished_ = false;                  ///< the finish step ran
    QString errorText_;
    int errorCode_ = 0;
    qint64 startTick_ = 0;
    QString fromSource_;
    QString machineCode_;

    std::mutex tasksMutex_;
    std::deque<std::unique_ptr<Task>> tasks_;
    std::thread workerThread_;

    // Declared last so they go first: the pages' native parts belong to the window.
    LayeredWindow window_;
    std::unique_ptr<ApplicationPages> pages_;
};
