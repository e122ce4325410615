// Interactive install and uninstall runs of the real tool on a real X server,
// driven with synthetic mouse input as a person would drive them.
#include "stat/internet_cafe.h"
#include "tests/support/child_process.h"
#include "tests/ui/screens/screen_fixture.h"

#include <QSettings>

using namespace screentest;

namespace {

const QSize kLarge(1000, 656);
const QSize kSmall(484, 354);
const QString kVersion = QStringLiteral("1.1.4");

// Client points of the buttons.
const QPoint kInstallButton(860, 594);
const QPoint kRetryButton(230, 280);
const QPoint kSmallCloseButton(461, 23);
const QPoint kCancelButton(295, 289);
const QPoint kUninstallButton(166, 290);

/// Whether `events` holds `expected` in this order (others may lie between).
bool inOrder(const QStringList &events, const QStringList &expected) {
    int next = 0;
    for (const QString &event : events) {
        if (next < expected.size() && event == expected.at(next))
            ++next;
    }
    return next == expected.size();
}

QString offlineTool() {
#ifdef WRENKIT_OFFLINE_TOOL_PATH
    return QStringLiteral(WRENKIT_OFFLINE_TOOL_PATH);
#else
    return QString();
#endif
}

class InteractiveRun : public ScreenFixture, public ::testing::WithParamInterface<const char *> {
  protected:
    QString language() const { return QString::fromLatin1(GetParam()); }
    QString outputFile() const { return QDir(home.root()).filePath(QStringLiteral("tool-output.txt")); }
    QString installRoot() const { return QDir(home.dataHome()).filePath(QStringLiteral("wrenkit")); }

    /// Waits until the window of `run` shows its progress page; the screen then.
    QImage waitForProgressPage(const ToolRun &run, QRect *window) {
        QImage screen;
        waitUntil(
            [&] {
                *window = windowOf(run.pid());
                screen = grabScreen();
                return showsProgressBar(screen, *window) || !run.running();
            },
            kRunMs);
        return showsProgressBar(screen, *window) ? screen : QImage();
    }

    /// A product installed silently into `root` by the offline tool placed
    /// there; the tool's path.
    QString installSilently(const QString &root) {
        const QString tool = placeTool(offlineTool(), root, language());
        ToolRun run(xvfb->display(), tool,
                    {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
                    outputFile());
        EXPECT_TRUE(run.started());
        EXPECT_EQ(run.waitForExit(), 0);
        EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(kVersion)));
        return tool;
    }

    QString markerValue() const {
        QSettings marker(
            QDir(home.dataHome()).filePath(QStringLiteral("Fenlake/zk/business/corvelservice.ini")),
            QSettings::IniFormat);
        return marker.value(QStringLiteral("uninstallver")).toString();
    }
};

} // namespace

TEST_P(InteractiveRun, InstallShowsProgressInstallsAndStartsTheProduct) {
    if (offlineTool().isEmpty())
        GTEST_SKIP() << "the offline installer variant is not built";
    const QString tool =
        placeTool(offlineTool(), QDir(home.root()).filePath(QStringLiteral("download")), language());
    ToolRun run(xvfb->display(), tool, {}, outputFile());
    ASSERT_TRUE(run.started());

    QRect window = waitForWindow(run, kLarge);
    ASSERT_FALSE(window.isEmpty()) << "no install window";
    parkPointer();
    const QImage installPage = grabScreen();
    EXPECT_FALSE(showsProgressBar(installPage, window));
    keepScreenshot(installPage, window, QStringLiteral("page1-install-%1.png").arg(language()));

    ASSERT_TRUE(click(window, kInstallButton));
    parkPointer();
    const QImage progressPage = waitForProgressPage(run, &window);
    ASSERT_FALSE(progressPage.isNull()) << "the progress page never showed";
    keepScreenshot(progressPage, window, QStringLiteral("page3-progress-%1.png").arg(language()));

    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(installRoot()).filePath(kVersion + QStringLiteral("/manifest.xml"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(installRoot()).filePath(QStringLiteral("wrenkit"))));
    EXPECT_TRUE(testsupport::readFile(QDir(installRoot()).filePath(QStringLiteral("versions.ini")))
                    .contains("1.1.4"));

    // The installed copy of the tool runs the product, which reports the
    // command line it was given and shows its own window.
    const bool started =
        waitUntil([&] { return testsupport::readFile(outputFile()).contains("--fromeInstaller"); }, kRunMs);
    EXPECT_TRUE(started) << testsupport::readFile(outputFile()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !windowProcesses().empty(); }, kRunMs)) << "no product window";

    const QStringList events = collector.events();
    EXPECT_TRUE(inOrder(events, {QStringLiteral("20033165:101"), QStringLiteral("20033165:102"),
                                 QStringLiteral("20033165:104")}))
        << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("20033165:103")));
}

TEST_P(InteractiveRun, AFailedInstallShowsTheErrorPageRetriesAndCloses) {
    // The online tool with every server address on a closed port: the run
    // fails at the update check.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(testsupport::closedLoopbackPort());
    const QByteArray extra = "checkUrl=" + closed.toUtf8() + "\ndownloadPath=" + closed.toUtf8() +
                             "\ntestUrl=" + closed.toUtf8() + "/pc/test.gif\n";
    const QString tool = placeTool(testsupport::toolPath(),
                                   QDir(home.root()).filePath(QStringLiteral("download")), language(), extra);
    ToolRun run(xvfb->display(), tool, {}, outputFile());
    ASSERT_TRUE(run.started());

    QRect window = waitForWindow(run, kLarge);
    ASSERT_FALSE(window.isEmpty()) << "no install window";
    ASSERT_TRUE(click(window, kInstallButton));
    parkPointer();
    window = waitForWindow(run, kSmall);
    ASSERT_FALSE(window.isEmpty()) << "no error page";
    keepScreenshot(grabScreen(), window, QStringLiteral("page2-error-%1.png").arg(language()));

    // Retry runs the whole install again and fails the same way.
    ASSERT_TRUE(click(window, kRetryButton));
    parkPointer();
    EXPECT_FALSE(waitForWindow(run, kLarge).isEmpty()) << "retry did not show the progress page";
    window = waitForWindow(run, kSmall);
    ASSERT_FALSE(window.isEmpty()) << "no error page after the retry";

    // The small page's own close button ends the run as closed by the user.
    ASSERT_TRUE(click(window, kSmallCloseButton));
    EXPECT_EQ(run.waitForExit(), -101 & 0xFF);
    EXPECT_FALSE(QFileInfo::exists(QDir(installRoot()).filePath(QStringLiteral("versions.ini"))));
    const QStringList events = collector.events();
    EXPECT_TRUE(inOrder(events, {QStringLiteral("20033165:101"), QStringLiteral("20033165:102"),
                                 QStringLiteral("20033165:103"), QStringLiteral("20033165:111")}))
        << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(events.count(QStringLiteral("20033165:102")), 1);
}

TEST_P(InteractiveRun, UninstallCancelEndsWithZeroAndStillReports) {
    if (offlineTool().isEmpty())
        GTEST_SKIP() << "the offline installer variant is not built";
    const QString root = QDir(home.root()).filePath(QStringLiteral("Quorvia"));
    const QString tool = installSilently(root);
    const int before = collector.events().size();

    ToolRun run(xvfb->display(), tool, {QStringLiteral("uninstall")}, outputFile());
    ASSERT_TRUE(run.started());
    const QRect window = waitForWindow(run, kSmall);
    ASSERT_FALSE(window.isEmpty()) << "no confirmation page";
    parkPointer();
    keepScreenshot(grabScreen(), window, QStringLiteral("page4-uninstall-%1.png").arg(language()));

    ASSERT_TRUE(click(window, kCancelButton));
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(root).filePath(kVersion))) << "cancel removed the product";
    EXPECT_EQ(markerValue(), kVersion);
    const QStringList events = collector.events().mid(before);
    EXPECT_EQ(events, (QStringList{QStringLiteral("20033165:105"), QStringLiteral("20033165:106"),
                                   QStringLiteral("20033165:108"), QStringLiteral("20033095:201")}));

    // The uninstall event carries four fields: the numbers as numbers, the
    // machine code and the source as the run events have them.
    const std::vector<QJsonObject> uninstall = collector.details(QStringLiteral("20033095"));
    ASSERT_EQ(uninstall.size(), 1u);
    const QJsonObject &payload = uninstall.front();
    EXPECT_EQ(payload.keys(), (QStringList{"act_type", "code", "from_source", "in_bar"}));
    EXPECT_TRUE(payload.value("act_type").isDouble());
    EXPECT_EQ(payload.value("act_type").toInt(), 201);
    EXPECT_TRUE(payload.value("in_bar").isDouble());
    EXPECT_EQ(payload.value("in_bar").toInt(), isInternetCafe() ? 1 : 0);
    const QJsonObject runEvent = collector.details(QStringLiteral("20033165")).back();
    EXPECT_TRUE(payload.value("code").isString());
    EXPECT_EQ(payload.value("code").toString().size(), 32);
    EXPECT_EQ(payload.value("code"), runEvent.value("code"));
    EXPECT_TRUE(payload.value("from_source").isString());
    EXPECT_EQ(payload.value("from_source").toString(), QStringLiteral("web"));
    EXPECT_EQ(payload.value("from_source"), runEvent.value("from_source"));
}

INSTANTIATE_TEST_SUITE_P(Languages, InteractiveRun, ::testing::Values("en-US", "zh-CN"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).remove(QLatin1Char('-')).toStdString();
                         });

namespace {

class InteractiveRunOnce : public InteractiveRun {};

} // namespace

TEST_P(InteractiveRunOnce, ARefusedPathShowsAMessageBoxAndStartsNothing) {
    if (offlineTool().isEmpty())
        GTEST_SKIP() << "the offline installer variant is not built";
    const QString tool =
        placeTool(offlineTool(), QDir(home.root()).filePath(QStringLiteral("download")), language());
    ToolRun run(xvfb->display(), tool, {}, outputFile());
    ASSERT_TRUE(run.started());
    const QRect centred = waitForWindow(run, kLarge);
    ASSERT_FALSE(centred.isEmpty()) << "no install window";

    // Drag the window by its background away from the screen's centre, so that
    // a box centred on the screen cannot pass for one centred on the window.
    const QPoint grip = centred.topLeft() + QPoint(500, 300);
    const QPoint offset(-110, -140);
    bool dragged = false;
    runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
                  QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                  QString::number(grip.x() + offset.x()), QString::number(grip.y() + offset.y()),
                  QStringLiteral("mouseup"), QStringLiteral("1")},
                 &dragged);
    ASSERT_TRUE(dragged);
    const QRect window = centred.translated(offset);
    ASSERT_TRUE(waitUntil([&] { return windowOf(run.pid()) == window; }, kRunMs))
        << "the window did not follow the drag";

    // Type a relative folder into the path box (the keyboard follows the
    // pointer on a display without a window manager).
    ASSERT_TRUE(click(window, QPoint(400, 600)));
    bool typed = false;
    runOnDisplay(xvfb->display(), QStringLiteral("xdotool"),
                 {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                  QStringLiteral("relative/wrenkit")},
                 &typed);
    ASSERT_TRUE(typed);
    ASSERT_TRUE(click(window, kInstallButton));

    // A second window of the tool, the message box, opens over the install page.
    QRect box;
    waitUntil(
        [&] {
            for (const QRect &candidate : windowsOf(run.pid())) {
                if (candidate.size() != kLarge)
                    box = candidate;
            }
            return !box.isEmpty() || !run.running();
        },
        kRunMs);
    ASSERT_FALSE(box.isEmpty()) << "no message box";
    // The box belongs to the install window: it stands over the window's centre,
    // not the screen's (the drag put 250 pixels between the two). Qt places the
    // box before its text has settled its size, so the centres agree only
    // within a few dozen pixels.
    const QPoint fromCentre = box.center() - window.center();
    EXPECT_LE(fromCentre.manhattanLength(), 60)
        << "box at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
        << ", window at " << window.x() << "," << window.y();
    EXPECT_FALSE(showsProgressBar(grabScreen(), window));

    // Dismissed, it leaves the install page as it was; nothing was installed.
    ASSERT_TRUE(pressKeyAt(box.center(), QStringLiteral("Return")));
    EXPECT_TRUE(waitUntil([&] { return windowsOf(run.pid()).size() == 1; }, kRunMs)) << "the box stayed";
    EXPECT_EQ(windowOf(run.pid()), window);
    EXPECT_FALSE(showsProgressBar(grabScreen(), window));
    EXPECT_FALSE(QFileInfo::exists(QDir(home.dataHome()).filePath(QStringLiteral("wrenkit"))));

    // Closing the install page ends the run as closed by the user.
    ASSERT_TRUE(click(window, QPoint(977, 23)));
    EXPECT_EQ(run.waitForExit(), -101 & 0xFF);
    const QStringList events = collector.events();
    EXPECT_EQ(events, (QStringList{QStringLiteral("20033165:101"), QStringLiteral("20033165:102"),
                                   QStringLiteral("20033165:103"), QStringLiteral("20033165:111")}));
}

TEST_P(InteractiveRunOnce, ConfirmStopsOtherCopiesAndRemovesTheProduct) {
    if (offlineTool().isEmpty())
        GTEST_SKIP() << "the offline installer variant is not built";
    const QString root = QDir(home.root()).filePath(QStringLiteral("Quorvia"));
    const QString tool = installSilently(root);
    const int before = collector.events().size();

    // Another copy running from the same file (an install window of its own)
    // would hold the installation.
    ToolRun other(xvfb->display(), tool, {QStringLiteral("install")},
                  QDir(home.root()).filePath(QStringLiteral("other-output.txt")));
    ASSERT_TRUE(other.started());
    ASSERT_FALSE(waitForWindow(other, kLarge).isEmpty()) << "the other copy shows no window";

    ToolRun run(xvfb->display(), tool, {QStringLiteral("uninstall")}, outputFile());
    ASSERT_TRUE(run.started());
    const QRect window = waitForWindow(run, kSmall);
    ASSERT_FALSE(window.isEmpty()) << "no confirmation page";
    ASSERT_TRUE(click(window, kUninstallButton));

    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_EQ(other.waitForExit(10000), -1000) << "the other copy was not stopped";
    EXPECT_FALSE(other.running());
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(kVersion)));
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("versions.ini"))));
    EXPECT_EQ(markerValue(), kVersion);
    const QStringList events = collector.events().mid(before);
    EXPECT_TRUE(inOrder(events, {QStringLiteral("20033165:105"), QStringLiteral("20033165:107"),
                                 QStringLiteral("20033165:108"), QStringLiteral("20033095:201")}))
        << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("20033165:106")));
}

INSTANTIATE_TEST_SUITE_P(English, InteractiveRunOnce, ::testing::Values("en-US"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return QString::fromLatin1(info.param).remove(QLatin1Char('-')).toStdString();
                         });
