// The application object's steps in this process, with the window on the
// off-screen platform and a stand-in for the mode's pipeline work: what a run
// shows, keeps and ends with for each outcome of its worker.
#include "app/application.h"
#include "app/run_mode.h"
#include "app/tasks.h"
#include "app/uninstall_marker.h"
#include "net/shared_proxy.h"
#include "platform/message_loop.h"
#include "platform/window_messages.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"
#include "ui/application_pages.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

/// One report a stand-in worker makes.
struct Report {
    int code;
    const char *text;
};

/// A worker that makes `reports` (from a thread of its own too, as the
/// pipeline's reporters do) and returns `result`.
ModeWorker reportingWorker(std::vector<Report> reports, bool result,
                           std::vector<WorkerContext> *seen = nullptr) {
    return [reports, result, seen](const WorkerContext &context) {
        if (seen != nullptr)
            seen->push_back(context);
        for (const Report &report : reports) {
            std::thread reporter([&] {
                context.listener->onProgress(StagePreparation, static_cast<PipelineCode>(report.code),
                                             QString::fromUtf8(report.text), 0.5f);
            });
            reporter.join();
        }
        return result;
    };
}

class Application : public testing::Test {
  protected:
    void SetUp() override {
        // Statistics of interactive runs go nowhere: every request takes a
        // proxy on which nobody listens.
        setSharedProxy(QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort()));
    }
};

TEST_F(Application, HeadlessRunEndsWithTheLastReportedFailureOrMinusThree) {
    const struct {
        std::vector<Report> reports;
        bool result;
        int exitCode;
    } cases[] = {
        {{}, true, 0},
        {{{-1, "connection failed"}}, true, 0}, // a success ignores earlier failures
        {{}, false, -3},
        {{{-4, "extraction"}, {0, "still going"}, {-2, "manifest"}}, false, -2},
    };
    for (const auto &c : cases) {
        std::vector<WorkerContext> seen;
        const QStringList arguments{"/opt/wrenkit/wrenkit", "update", "-destVersion", "1.2.3"};
        EXPECT_EQ(runMode(Mode::Update, arguments, reportingWorker(c.reports, c.result, &seen)), c.exitCode);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].mode, Mode::Update);
        EXPECT_FALSE(seen[0].silent);
        EXPECT_EQ(seen[0].arguments, arguments);
    }
}

TEST_F(Application, SecondRunOfTheSameModeEndsAtOnce) {
    std::atomic<int> inner{1};
    const ModeWorker outer = [&](const WorkerContext &) {
        // Refused before it needs a window system of its own.
        inner = runMode(Mode::Download, {"wrenkit", "download"}, reportingWorker({}, true));
        return true;
    };
    EXPECT_EQ(runMode(Mode::Download, {"wrenkit", "download"}, outer), 0);
    EXPECT_EQ(inner.load(), -1);
}

/// Delivers the window's messages until `condition` holds or `timeoutMs` passed.
template <typename Condition> bool deliverUntil(Condition condition, int timeoutMs = 30000) {
    return testsupport::waitFor(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        timeoutMs);
}

TEST_F(Application, InteractiveFailureShowsTheErrorAndRetryRunsTheWorkerAgain) {
    const platform::WindowSystem windowSystem(true);
    ASSERT_TRUE(windowSystem.isReady());
    std::atomic<int> runs{0};
    std::vector<WorkerContext> seen;
    CApplication application(Mode::Install, {"wrenkit"}, [&](const WorkerContext &context) {
        seen.push_back(context);
        context.listener->onProgress(StageTransfer, CodeDownloadFailed,
                                     QStringLiteral("download failed %1").arg(++runs), 0.3f);
        return false;
    });
    EXPECT_FALSE(application.window().nativeWindow().isVisible()) << "nothing shows before the start";

    application.startStep();
    EXPECT_EQ(application.page(), pages::Install);
    EXPECT_TRUE(application.window().nativeWindow().isVisible());

    application.runStep();
    EXPECT_EQ(application.page(), pages::Progress);
    ASSERT_TRUE(deliverUntil([&] { return application.page() == pages::Error; }));
    EXPECT_EQ(application.errorText(), QStringLiteral("download failed 1"));
    EXPECT_EQ(application.errorCode(), -1);
    ASSERT_EQ(seen.size(), 1u);
    // The worker got the path box's text, read on this thread.
    EXPECT_EQ(seen[0].installPath, application.pages().installRoot());
    EXPECT_FALSE(seen[0].installPath.isEmpty());

    application.runStep(); // retry
    ASSERT_TRUE(deliverUntil([&] { return application.errorText() == QStringLiteral("download failed 2"); }));
    ASSERT_TRUE(deliverUntil([&] { return application.page() == pages::Error; }));
    EXPECT_EQ(runs.load(), 2);

    // Closing hides the window at once and ends the run with -101.
    application.window().nativeWindow().send(platform::message::Close, 0, 0);
    EXPECT_FALSE(application.window().nativeWindow().isVisible());
    EXPECT_EQ(platform::runMessageLoop(), -101);
}

TEST_F(Application, RunRequestWhileTheWorkerIsBusyIsDropped) {
    const platform::WindowSystem windowSystem(true);
    ASSERT_TRUE(windowSystem.isReady());
    std::mutex mutex;
    std::condition_variable wake;
    bool release = false;
    std::atomic<int> runs{0};
    CApplication application(Mode::Uninstall, {"wrenkit", "uninstall"}, [&](const WorkerContext &) {
        ++runs;
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return release; });
        return true;
    });
    application.startStep();
    EXPECT_EQ(application.page(), pages::Uninstall);
    application.runStep();
    application.runStep(); // a second press before the first worker is done
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    wake.notify_all();
    // Success ends the run with 0; only one worker ever ran.
    EXPECT_EQ(platform::runMessageLoop(), 0);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(application.succeeded());
}

TEST_F(Application, ClosingWhileTheWorkerIsBusyTellsItToStartNoFurtherStep) {
    const platform::WindowSystem windowSystem(true);
    ASSERT_TRUE(windowSystem.isReady());
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    {
        CApplication application(Mode::Install, {"wrenkit"}, [&](const WorkerContext &context) {
            started = true;
            // Stands in for a pipeline step: it runs until the run is ended under it.
            for (int i = 0; i < 1000 && !context.stopped(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sawStop = context.stopped();
            return false;
        });
        application.startStep();
        application.runStep();
        ASSERT_TRUE(deliverUntil([&] { return started.load(); }));

        application.window().nativeWindow().send(platform::message::Close, 0, 0);
        EXPECT_EQ(platform::runMessageLoop(), -101);
    } // the application waits for its worker here
    EXPECT_TRUE(sawStop.load()) << "the busy worker was not told that the run ended";
}

TEST_F(Application, InteractiveUninstallLeavesTheMarkerWhateverItsEnd) {
    const platform::WindowSystem windowSystem(true);
    ASSERT_TRUE(windowSystem.isReady());
    ASSERT_FALSE(QFile::exists(uninstallMarkerPath()));
    CApplication application(Mode::Uninstall, {"wrenkit", "uninstall"}, reportingWorker({}, true));
    application.startStep();
    EXPECT_EQ(application.page(), pages::Uninstall);

    application.window().nativeWindow().send(platform::message::Close, 0, 0);
    EXPECT_EQ(platform::runMessageLoop(), -101);
    EXPECT_EQ(QSettings(uninstallMarkerPath(), QSettings::IniFormat).value("uninstallver").toString(),
              QStringLiteral("1.1.4"));
}

} // namespace
