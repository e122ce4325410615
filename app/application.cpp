#include "app/application.h"

#include "app/process_utils.h"
#include "app/tasks.h"
#include "app/uninstall_marker.h"
#include "base/uninstall_entry.h"
#include "i18n/string_table.h"
#include "platform/clock.h"
#include "platform/executable.h"
#include "platform/free_space.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/process.h"
#include "platform/window_messages.h"
#include "stat/internet_cafe.h"
#include "stat/machine_id.h"
#include "stat/report_event.h"
#include "stat/statistics_identity.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <chrono>

namespace {

/// The user message that tells the application to run its next task.
constexpr quint32 kTaskMessage = 1;

/// Whether `entry` names the file this process runs from: by its path (which
/// the install may have replaced with a newer copy by now), or as any other
/// path to the running image.
bool namesThisTool(const QString &entry) {
    const QString self = platform::executablePath();
    if (!self.isEmpty() && QDir::cleanPath(QFileInfo(entry).absoluteFilePath()) == QDir::cleanPath(self))
        return true;
    return platform::fileIdentity(entry) == platform::processExecutable(platform::currentProcessId());
}

/// Statistics event of a run's milestones (told apart by their act types).
constexpr char kRunEventId[] = "20033165";
/// Statistics event that closes an interactive uninstall.
constexpr char kUninstallEventId[] = "20033095";

} // namespace

CApplication::CApplication(Mode mode, const QStringList &arguments, ModeWorker worker)
    : mode_(mode), arguments_(arguments), worker_(std::move(worker)), fromSource_(distributor()),
      machineCode_(machineId()), window_(*this) {
    pages_ = std::make_unique<ApplicationPages>(window_, *this, &platform::availableBytes);
    const QSize size = ApplicationPages::pageSize(pages::First);
    window_.setSize(size.width(), size.height());
    window_.nativeWindow().hide();
    window_.nativeWindow().centre();
}

CApplication::~CApplication() {
    // The worker reports to this object; it must be done before anything goes,
    // so it is joined rather than detached. A run whose window was closed
    // mid-work has raised stopRequested_: the worker finishes the pipeline step
    // in progress (a transfer ends or hits its stall limit; versions.ini is
    // written only once a version is complete) and starts no further step.
    if (workerThread_.joinable())
        workerThread_.join();
}

void CApplication::post(std::unique_ptr<Task> task) {
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.push_back(std::move(task));
    }
    // The message only says "run the next task": the task itself stays owned
    // here, so one whose message is dropped with the window is still deleted.
    window_.nativeWindow().post(platform::message::User + kTaskMessage, 0, 0);
}

bool CApplication::isHeadless() const {
    return isHeadlessRun(mode_, options_);
}

void CApplication::markInstallStart() {
    // 0 means "never pressed"; a clock that happens to read 0 must not say so.
    startTick_ = std::max<qint64>(platform::monotonicMilliseconds(), 1);
}

void CApplication::startStep() {
    options_ = readRunOptions(arguments_);
    if (isHeadless()) {
        post(makeRunTask());
        return;
    }
    pages_->showStartPage();
    sendRunEvent(mode_ == Mode::Uninstall ? 105 : 101, 0, false);
    window_.invalidate();
    window_.nativeWindow().show();
    window_.nativeWindow().centre();
}

void CApplication::runStep() {
    // Two workers on one install root would undo each other's work; a run
    // request while one is busy (a double press) is dropped.
    if (workerBusy_ || finished_)
        return;
    if (!isHeadless())
        pages_->showProgressPage();
    WorkerContext context;
    context.mode = mode_;
    context.silent = options_.silent;
    context.arguments = arguments_;
    // The path box is a UI-thread object: its text is read here, once, for the worker.
    if (mode_ == Mode::Install && !isHeadless())
        context.installPath = pages_->installRoot();
    context.listener = this;
    context.stopRequested = &stopRequested_;
    // A previous worker (before a retry) has posted its last task already.
    if (workerThread_.joinable())
        workerThread_.join();
    workerBusy_ = true;
    // Read here, on the UI thread, like every other option of the run.
    const std::chrono::milliseconds pause = pauseAfterWorker(mode_, options_);
    workerThread_ = std::thread([this, context, pause] { workerRoutine(context, pause); });
}

void CApplication::workerRoutine(const WorkerContext &context, std::chrono::milliseconds pause) {
    const bool ok = worker_ ? worker_(context) : false;
    succeeded_.store(ok);
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
    post(makeWorkerDoneTask(ok));
}

void CApplication::progressStep(int, int code, const QString &text, float fraction) {
    if (code != 0) {
        errorText_ = text;
        errorCode_ = code;
        return;
    }
    if (isHeadless())
        return;
    pages_->showProgress(text, fraction);
}

void CApplication::workerDoneStep(bool ok) {
    workerBusy_ = false;
    if (finished_)
        return;
    if (ok) {
        post(makeFinishTask(0));
        return;
    }
    if (isHeadless()) {
        post(makeFinishTask(errorCode_ != 0 ? errorCode_ : -3));
        return;
    }
    pages_->showError(errorText_);
}

void CApplication::finishStep(int code) {
    // A close while the worker's own finish is on its way must not end the run twice.
    if (finished_)
        return;
    finished_ = true;
    if (workerBusy_)
        stopRequested_.store(true);
    if (mode_ == Mode::Install) {
        const qint64 duration = startTick_ != 0 ? platform::monotonicMilliseconds() - startTick_ : 0;
        const bool ok = succeeded();
        sendRunEvent(ok ? 104 : 103, duration, isHeadless());
        if (!isHeadless() && !ok)
            sendRunEvent(111, 0, false);
    } else if (mode_ == Mode::Uninstall && !isHeadless()) {
        sendRunEvent(108, 0, false);
        setUninstallMarker();
        QVariantMap details;
        details.insert(QStringLiteral("act_type"), 201);
        details.insert(QStringLiteral("code"), machineCode_);
        details.insert(QStringLiteral("from_source"), fromSource_);
        details.insert(QStringLiteral("in_bar"), isInternetCafe() ? 1 : 0);
        reportEvent(QString::fromLatin1(kUninstallEventId), details);
    }
    if (code == 0 && mode_ == Mode::Install && options_.launch)
        startInstalledProduct();
    platform::postQuit(code);
}

void CApplication::startInstalledProduct() {
    const QString program = registeredToolPath();
    if (program.isEmpty())
        return;
    QStringList arguments{QStringLiteral("--fromeInstaller")};
    // The program path, and any other entry naming this very tool, stays out;
    // every other argument is handed on, whatever words it contains.
    for (int i = 1; i < arguments_.size(); ++i) {
        if (!namesThisTool(arguments_.at(i)))
            arguments << arguments_.at(i);
    }
    // Handed on as a list: an empty argument must reach the product as one.
    startProgram(program, arguments);
}

void CApplication::showPage(int page) {
    pages_->showPage(page);
}

void CApplication::sendRunEvent(int actType, qint64 milliseconds, bool silent) {
    QVariantMap details;
    details.insert(QStringLiteral("act_type"), QString::number(actType));
    details.insert(QStringLiteral("from_source"), fromSource_);
    details.insert(QStringLiteral("code"), machineCode_);
    // Seconds as a single-precision number in its shortest form: 0, 12.5, 3.14159.
    const float seconds = static_cast<float>(milliseconds) / 1000.0f;
    details.insert(QStringLiteral("first_string"), QString::number(static_cast<double>(seconds), 'g', 6));
    details.insert(QStringLiteral("second_string"), options_.fromImage);
    details.insert(QStringLiteral("is_silent"), silent);
    reportEvent(QString::fromLatin1(kRunEventId), details);
}

void CApplication::onClick(LayeredWindow &, Element *element) {
    pages_->onClick(element);
}

bool CApplication::onTimer(LayeredWindow &, quintptr) {
    return false;
}

bool CApplication::onUserMessage(LayeredWindow &, quint32 code, quintptr wParam, qintptr lParam) {
    if (code == kTaskMessage) {
        std::unique_ptr<Task> task;
        {
            std::lock_guard<std::mutex> lock(tasksMutex_);
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        if (task)
            task->run(*this);
        return true;
    }
    return pages_->onUserMessage(code, wParam, lParam);
}

bool CApplication::onClose(LayeredWindow &window) {
    window.nativeWindow().hide();
    post(makeFinishTask(-101));
    // Handled: the window stays as it is (hidden) until the run ends.
    return true;
}

void CApplication::onProgress(PipelineStage stage, PipelineCode code, const QString &text, float fraction) {
    post(makeProgressTask(stage, code, text, fraction));
}

void CApplication::onStarted() {
    sendRunEvent(112, 0, false);
}

void CApplication::onDownloadFinished(int milliseconds, bool ok) {
    sendRunEvent(ok ? 110 : 109, milliseconds, false);
    if (!isHeadless())
        sendRunEvent(ok ? 113 : 114, milliseconds, false);
}

void CApplication::onInstallFinished(int milliseconds, bool ok) {
    if (!isHeadless())
        sendRunEvent(ok ? 115 : 116, milliseconds, false);
}

void CApplication::removeUninstallMarker() {
    clearUninstallMarker();
}

void CApplication::postRunTask() {
    post(makeRunTask());
}

void CApplication::postFinishTask(int code) {
    post(makeFinishTask(code));
}

void CApplication::showMessage(const QString &text) {
    // The box belongs to the install window: modal to it and centred on it.
    platform::showMessageBox(text, &window_.nativeWindow());
}

int CApplication::countSelfInstances() {
    return ::countSelfInstances();
}

void CApplication::killOtherInstances() {
    ::killOtherInstances();
}
