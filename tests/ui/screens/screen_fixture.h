#pragma once

// What a person sees, checked on a real X server: an Xvfb of our own on a free
// display, the real tool shown on it, input through the XTEST extension
// (xdotool) and screen grabs (ImageMagick's import). Everything started here is
// a child of the test and ends by its own process id.

#include "tests/support/http_server.h"
#include "tests/support/sandbox.h"
#include "tests/support/served_tree.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace screentest {

/// Generous limits: the machine may be loaded and the build sanitized.
constexpr int kStartMs = 60000;
constexpr int kRunMs = 180000;

/// Polls `condition` every 100 ms until it holds or `timeoutMs` passes.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

/// The first of `programs` that is missing from PATH, or empty.
inline QString missingProgram(const QStringList &programs) {
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return QString();
}

/// An Xvfb server on the first free display number, which it picks itself and
/// reports through -displayfd. Stopped by its process id when the object goes.
class XvfbServer {
  public:
    XvfbServer() {
        process_.setProgram(QStringLiteral("Xvfb"));
        // The display number arrives on the child's standard output (fd 1).
        process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                               QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(kStartMs)) {
            error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
            return;
        }
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains('\n') && timer.elapsed() < kStartMs && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(500);
            out += process_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            error_ = QStringLiteral("Xvfb reported no display: ") + QString::fromLocal8Bit(out) +
                     QString::fromLocal8Bit(process_.readAllStandardError());
            return;
        }
        display_ = QStringLiteral(":%1").arg(number);
    }
    ~XvfbServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished(10000);
            }
        }
    }
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool running() const { return !display_.isEmpty(); }
    QString errorString() const { return error_; }
    /// ":<number>".
    QString display() const { return display_; }

  private:
    QProcess process_;
    QString display_;
    QString error_;
};

/// Runs a short helper program (xdotool, import) against `display`; its
/// standard output, or empty when it failed.
inline QByteArray runOnDisplay(const QString &display, const QString &program, const QStringList &arguments,
                               bool *ok = nullptr) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForStarted(kStartMs) && process.waitForFinished(kStartMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    const bool success = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok != nullptr)
        *ok = success;
    return success ? process.readAllStandardOutput() : QByteArray();
}

/// The statistics collector: a loopback server that answers every "/c.gif"
/// and keeps the events as (event id, act_type) pairs.
class Collector {
  public:
    Collector() {
        server_.serve(QStringLiteral("/c.gif"), testsupport::connectivityTestFile(), 200,
                      QStringLiteral("image/gif"));
    }
    QString url() const { return server_.url(QStringLiteral("/c.gif")); }

    /// "20033165:102", "20033095:201", ... in arrival order.
    QStringList events() const {
        QStringList events;
        for (const testsupport::RecordedRequest &request : server_.requests()) {
            if (request.path != "/c.gif")
                continue;
            const QJsonObject details =
                QJsonDocument::fromJson(QByteArray::fromStdString(request.queryItem("moreinfo"))).object();
            const QJsonValue act = details.value(QStringLiteral("act_type"));
            const QString actText = act.isString() ? act.toString() : QString::number(act.toInt());
            events << QString::fromStdString(request.queryItem("eventid")) + QLatin1Char(':') + actText;
        }
        return events;
    }

    /// The details ("moreinfo") of every event `eventId`, in arrival order.
    std::vector<QJsonObject> details(const QString &eventId) const {
        std::vector<QJsonObject> found;
        for (const testsupport::RecordedRequest &request : server_.requests()) {
            if (request.path == "/c.gif" && QString::fromStdString(request.queryItem("eventid")) == eventId)
                found.push_back(
                    QJsonDocument::fromJson(QByteArray::fromStdString(request.queryItem("moreinfo")))
                        .object());
        }
        return found;
    }

  private:
    testsupport::HttpServer server_;
};

/// One run of a tool copy shown on the display, its output kept in a file (the
/// product it starts writes there too).
class ToolRun {
  public:
    ToolRun(const QString &display, const QString &program, const QStringList &arguments,
            const QString &outputFile) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(environment);
        process_.setStandardOutputFile(outputFile);
        process_.setStandardErrorFile(outputFile + QStringLiteral(".err"));
        process_.setWorkingDirectory(QFileInfo(program).absolutePath());
        process_.start(program, arguments);
        started_ = process_.waitForStarted(kStartMs);
    }
    ~ToolRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    ToolRun(const ToolRun &) = delete;
    ToolRun &operator=(const ToolRun &) = delete;

    bool started() const { return started_; }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    /// Waits for the end; the exit code as the system reports it (low 8 bits),
    /// or -1000 when it did not end in time or crashed.
    int waitForExit(int timeoutMs = kRunMs) {
        if (!process_.waitForFinished(timeoutMs) || process_.exitStatus() != QProcess::NormalExit)
            return -1000;
        return process_.exitCode();
    }

  private:
    QProcess process_;
    bool started_ = false;
};

/// A test on its own X server with a sandboxed home, a statistics collector
/// and a folder for the tool copies.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString missing =
            missingProgram({QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("import")});
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed (see scripts/setup.sh)";
        xvfb = std::make_unique<XvfbServer>();
        ASSERT_TRUE(xvfb->running()) << xvfb->errorString().toStdString();
    }

    // A product the tool started shows its window on our display until it is
    // closed; it is ended by its id before the display goes.
    void TearDown() override {
        if (xvfb && xvfb->running()) {
            for (qint64 pid : windowProcesses())
                endProcess(pid);
        }
    }

    /// The process ids behind every visible window of the display.
    std::vector<qint64> windowProcesses() {
        std::vector<qint64> pids;
        const QByteArray ids = runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral(".")});
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            const qint64 pid =
                runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                             {QStringLiteral("getwindowpid"), QString::fromLatin1(id.trimmed())})
                    .trimmed()
                    .toLongLong();
            if (pid > 0 && std::find(pids.begin(), pids.end(), pid) == pids.end())
                pids.push_back(pid);
        }
        return pids;
    }

    /// Asks process `pid` to end, then kills it when it lingers.
    static void endProcess(qint64 pid) {
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-TERM"), QString::number(pid)});
        if (!waitUntil([pid] { return testsupport::processEnded(pid); }, 10000))
            QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(pid)});
    }

    /// Copies `source` to `folder`/wrenkit with a debug.ini beside it that
    /// sends statistics to the collector, picks `language` and adds `extra`
    /// lines. Returns the copy's path.
    QString placeTool(const QString &source, const QString &folder, const QString &language,
                      const QByteArray &extra = QByteArray()) {
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(QStringLiteral("wrenkit"));
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return QString();
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
        const QByteArray ini =
            "[General]\nlang=" + language.toUtf8() + "\nstatUrl=" + collector.url().toUtf8() + "\n" + extra;
        testsupport::writeFile(QDir(folder).filePath(QStringLiteral("debug.ini")), ini);
        return target;
    }

    /// The visible top-level windows of process `pid` in screen coordinates.
    std::vector<QRect> windowsOf(qint64 pid) {
        std::vector<QRect> windows;
        const QByteArray ids = runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            const QByteArray shell =
                runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                             {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                              QString::fromLatin1(id.trimmed())});
            int x = 0, y = 0, width = 0, height = 0;
            for (const QByteArray &line : shell.split('\n')) {
                const QList<QByteArray> pair = line.split('=');
                if (pair.size() != 2)
                    continue;
                const int value = pair[1].trimmed().toInt();
                if (pair[0] == "X")
                    x = value;
                else if (pair[0] == "Y")
                    y = value;
                else if (pair[0] == "WIDTH")
                    width = value;
                else if (pair[0] == "HEIGHT")
                    height = value;
            }
            if (width > 1 && height > 1)
                windows.emplace_back(x, y, width, height);
        }
        return windows;
    }

    /// The first visible top-level window of process `pid`; empty when none.
    QRect windowOf(qint64 pid) {
        const std::vector<QRect> windows = windowsOf(pid);
        return windows.empty() ? QRect() : windows.front();
    }

    /// Waits until the tool shows a window of `size`; its screen rect, or empty.
    QRect waitForWindow(const ToolRun &run, const QSize &size) {
        QRect found;
        waitUntil(
            [&] {
                found = windowOf(run.pid());
                return found.size() == size || !run.running();
            },
            kRunMs);
        return found.size() == size ? found : QRect();
    }

    /// Moves the pointer to screen point `point` and presses `key` there (the
    /// keyboard follows the pointer on a display without a window manager).
    bool pressKeyAt(const QPoint &point, const QString &key) {
        bool ok = false;
        runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                      QStringLiteral("key"), key},
                     &ok);
        return ok;
    }

    /// Presses and releases the left button at client point `point` of `window`.
    bool click(const QRect &window, const QPoint &point) {
        bool ok = false;
        runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(window.x() + point.x()),
                      QString::number(window.y() + point.y()), QStringLiteral("click"), QStringLiteral("1")},
                     &ok);
        return ok;
    }

    /// Moves the pointer into the screen's bottom-right corner, off every window.
    void parkPointer() {
        runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")});
    }

    /// The whole screen as the X server holds it; null on failure.
    QImage grabScreen() {
        const QString file = QDir(home.tempDir()).filePath(QStringLiteral("screen.png"));
        QDir().mkpath(home.tempDir());
        QFile::remove(file);
        bool ok = false;
        runOnDisplay(xvfb->display(), QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"), file}, &ok);
        return ok ? QImage(file).convertToFormat(QImage::Format_RGB32) : QImage();
    }

    /// Whether the progress bar is what the window shows along y = 574: every
    /// sampled pixel of the bar is the track's or the fill's colour.
    static bool showsProgressBar(const QImage &screen, const QRect &window) {
        if (screen.isNull() || window.isEmpty())
            return false;
        for (int x = 80; x <= 920; x += 40) {
            const QRgb pixel = screen.pixel(window.x() + x, window.y() + 574) & 0xFFFFFF;
            if (pixel != 0x2D3849 && pixel != 0xFF5F49)
                return false;
        }
        return true;
    }

    /// Saves the window's part of `screen` as `name` in the folder that
    /// WRENKIT_SCREENSHOT_DIR names (the repository's docs/screenshots when the
    /// pictures are renewed); does nothing when it is not set.
    static void keepScreenshot(const QImage &screen, const QRect &window, const QString &name) {
        const QString folder = qEnvironmentVariable("WRENKIT_SCREENSHOT_DIR");
        if (folder.isEmpty() || screen.isNull())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(screen.copy(window).save(QDir(folder).filePath(name))) << name.toStdString();
    }

    testsupport::SandboxHome home;
    Collector collector;
    std::unique_ptr<XvfbServer> xvfb;
};

} // namespace screentest
