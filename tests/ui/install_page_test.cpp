/*
 * Tests the installer's pages through PagesFixture, which builds the pages over a window and a
 * host that records each requested action as a string in host.calls. Every test starts on the
 * install page and drives it mostly by clicking at client coordinates, then checks element rects,
 * page switches and the recorded calls. pressInstall clears the record, types a path and clicks
 * the install button, so it returns only what that one press asked for. Covered are the install
 * checks on path and free space, the shared background, the browse dialog, progress and error
 * pages, retry, close and minimize, and a click that spans a page change.
 */
#include "ui/install_page.h"

#include "i18n/string_table.h"
#include "res/image.h"
#include "tests/support/sandbox.h"
#include "tests/ui/page_fixture.h"
#include "ui/button_element.h"
#include "ui/text_element.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <cstring>

using namespace uitest;

namespace {

class InstallPageTest : public PagesFixture {
  protected:
    void SetUp() override {
        PagesFixture::SetUp();
        pages->showStartPage();
        drainMessages();
    }

    QStringList pressInstall(const QString &path) {
        host.calls.clear();
        pathBox()->setText(path);
        click(860, 594);
        return host.calls;
    }

    // Casts the element at that index of the page's list; the cast gives null for another type,
    // and at() throws on a bad index.
    template <typename T> T *elementOf(int page, int index) {
        return dynamic_cast<T *>(pages->elements(page).at(static_cast<std::size_t>(index)));
    }

    static bool sameImage(const Image &a, const Image &b) {
        // Requires equal size and identical bytes; a null image never matches, not even another
        // null one.
        return a.width() == b.width() && a.height() == b.height() && !a.isNull() &&
               std::memcmp(a.bits(), b.bits(), a.byteCount()) == 0;
    }

    static QFileDialog *openDialog() {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog != nullptr && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

// Each install press records these three calls first, ahead of its outcome.
const QStringList kPressed{QStringLiteral("event 102 0 shown"), QStringLiteral("marker removed"),
                           QStringLiteral("start tick")};

} // namespace

TEST_F(InstallPageTest, InstallPageShowsItsElementsAtTheirPlaces) {
    EXPECT_EQ(pages->page(), pages::Install);
    EXPECT_EQ(clientSize(), QSize(1000, 656));
    EXPECT_EQ(window.nativeWindow().title(), StringTable::text(QStringLiteral("rc_str_installWindowTitle")));
    EXPECT_EQ(window.elements(), pages->elements(pages::Install));

    // Each button found where it belongs, as large as its skin.
    struct Case {
        const char *what;
        int x, y;
        Rect rect;
    };
    // elementAt must return the path box at (400, 600), which also lies within the path box
    // background, while (85, 575) lies in the background strip only.
    const Case cases[] = {
        {"close", 977, 23, Rect::fromSize(954, 0, 46, 46)},
        {"install", 860, 594, Rect::fromSize(803, 571, 118, 46)},
        {"browse", 759, 594, Rect::fromSize(743, 578, 32, 32)},
        {"previous", 55, 317, Rect::fromSize(22, 284, 66, 66)},
        {"next", 945, 317, Rect::fromSize(912, 284, 66, 66)},
        {"path box", 400, 600, Rect::fromSize(97, 586, 650, 30)},
        {"path box background", 85, 575, Rect::fromSize(79, 571, 708, 46)},
        {"background", 500, 100, Rect::fromSize(0, 0, 1000, 656)},
    };
    for (const Case &c : cases) {
        Element *element = window.elementAt(c.x, c.y);
        ASSERT_NE(element, nullptr) << c.what;
        EXPECT_EQ(element->rect(), c.rect) << c.what;
        EXPECT_TRUE(element->isVisible()) << c.what;
    }
    auto *install = dynamic_cast<ButtonElement *>(window.elementAt(860, 594));
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->caption(), StringTable::text(QStringLiteral("rc_str_install")));
    EXPECT_EQ(install->captionColour(), 0xFF000000u);
    EXPECT_EQ(pathBox()->text(), defaultInstallPath());
    EXPECT_EQ(pathBox()->textColour(), 0xFFFFFFu);
    EXPECT_EQ(pathBox()->backgroundColour(), 0x352C20u);
    // Elements of other pages stay out of sight.
    for (Element *element : pages->elements(pages::Progress)) {
        // Elements the progress page shares with the install page stay visible and are skipped;
        // all others must be hidden.
        const auto &shown = pages->elements(pages::Install);
        if (std::find(shown.begin(), shown.end(), element) == shown.end()) {
            EXPECT_FALSE(element->isVisible());
        }
    }
}

TEST_F(InstallPageTest, InstallButtonChecksThePathAndTheFreeSpace) {
    const quint64 mib = 1048576;
    struct Case {
        const char *path;
        quint64 freeBytes;
        QString outcome;
    };
    const QString run = QStringLiteral("run");
    const auto message = [](const char *key) {
        return QStringLiteral("message ") + StringTable::text(QString::fromLatin1(key));
    };
    // 500 MiB is enough and just under it is not; a trailing slash passes, while a relative path,
    // a '?' and a doubled slash each fail with their own message.
    const Case cases[] = {
        {"/opt/wrenkit", 500 * mib, run},
        {"/opt/wrenkit/", 2000 * mib, run},
        {"wrenkit", 2000 * mib, message("rc_str_PathDiskError")},
        {"/opt/wren?kit", 2000 * mib, message("rc_str_PathContainInvalidChar")},
        {"/opt//wrenkit", 2000 * mib, message("rc_str_PathInvalid")},
        {"/opt/wrenkit", static_cast<quint64>(499.9 * mib), message("rc_str_SpaceInvaliable")},
        {"/opt/wrenkit", 0, message("rc_str_SpaceInvaliable")},
        // The space is asked for the text as typed: a leading blank is no absolute path.
        {" /opt/wrenkit", 2000 * mib, message("rc_str_SpaceInvaliable")},
    };
    for (const Case &c : cases) {
        // Showing the page again before each press lets install ask for a run again, since it asks
        // once per showing.
        pages->showPage(pages::Install);
        // The free space the fixture reports for the next check.
        freeBytes = c.freeBytes;
        const QStringList calls = pressInstall(QString::fromUtf8(c.path));
        // Counted, marker dropped and the clock started on every press.
        EXPECT_EQ(calls, QStringList(kPressed) << c.outcome) << c.path;
    }
}

TEST_F(InstallPageTest, ARunIsAskedForOnceUntilTheNextPageShows) {
    EXPECT_EQ(pressInstall(QStringLiteral("/opt/wrenkit")), QStringList(kPressed) << QStringLiteral("run"));
    EXPECT_TRUE(pressInstall(QStringLiteral("/opt/wrenkit")).isEmpty()); // a double click
    click(945, 317);                                                     // nor any other button
    // The index stays at 1, while the first arrow click of the next test moves it to 2, so after a
    // run the arrow was ignored too.
    EXPECT_EQ(pages->backgroundIndex(), 1);

    pages->showProgressPage();
    pages->showError(QStringLiteral("failed"));
    host.calls.clear();
    // Retry on the error page asks for a run without the three calls an install press records.
    click(230, 280); // retry
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("run")});
}

TEST_F(InstallPageTest, ArrowsTurnTheSharedBackground) {
    // The background is the install page's first element.
    Element *background = pages->elements(pages::Install).front();
    const int nextExpected[] = {2, 3, 1, 2};
    for (int expected : nextExpected) {
        click(945, 317);
        EXPECT_EQ(pages->backgroundIndex(), expected);
    }
    // Index 2 shows rc_bg1.png; the clicks below show that index 1 is rc_bg.png and index 3 is
    // rc_bg2.png.
    EXPECT_TRUE(sameImage(background->image(), loadImage(QStringLiteral("res/rc_bg1.png"))));
    const int previousExpected[] = {1, 3, 2};
    for (int expected : previousExpected) {
        click(55, 317);
        EXPECT_EQ(pages->backgroundIndex(), expected);
    }
    EXPECT_TRUE(sameImage(background->image(), loadImage(QStringLiteral("res/rc_bg1.png"))));
    click(55, 317);
    EXPECT_TRUE(sameImage(background->image(), loadImage(QStringLiteral("res/rc_bg.png"))));
    click(55, 317);
    EXPECT_TRUE(sameImage(background->image(), loadImage(QStringLiteral("res/rc_bg2.png"))));

    // The picture stays behind the progress bar.
    pages->showProgressPage();
    // The progress page lists the very same element first.
    EXPECT_EQ(pages->elements(pages::Progress).front(), background);
    EXPECT_TRUE(background->isVisible());
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(InstallPageTest, BrowseStartsAtTheParentAndAddsTheSuffixOnce) {
    testsupport::ScopedTempDir root;
    const QString start = root.filePath(QStringLiteral("start"));
    const QString chosen = root.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));
    window.nativeWindow().show();
    // The path is a suffix folder under start, and browse opens at its parent.
    pathBox()->setText(start + QStringLiteral("/wrenkit"));

    click(759, 594);
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog starts at the parent of the box text.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), start);
    dialog->selectFile(chosen);
    static_cast<QDialog *>(dialog)->accept();
    drainMessages();
    // The chosen folder gets the last part of the old path appended once, not the whole old path.
    EXPECT_EQ(pathBox()->text(), chosen + QStringLiteral("/wrenkit"));

    // A second pick replaces the text; a cancelled one changes nothing.
    click(759, 594);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The second browse starts at chosen, the parent of the current text.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), chosen);
    dialog->reject();
    drainMessages();
    EXPECT_EQ(pathBox()->text(), chosen + QStringLiteral("/wrenkit"));
    // installRoot follows the box text.
    EXPECT_EQ(pages->installRoot(), chosen + QStringLiteral("/wrenkit"));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(InstallPageTest, ProgressPageDrawsTheBarTextAndPercentage) {
    // Progress set before the page shows is cleared by showProgressPage: both texts start empty
    // and the fill is 1 pixel wide.
    pages->showProgress(QStringLiteral("stale"), 0.5f);
    pages->showProgressPage();
    EXPECT_EQ(pages->page(), pages::Progress);
    EXPECT_EQ(clientSize(), QSize(1000, 656));
    Element *fill = pages->elements(pages::Progress).at(3);
    auto *text = elementOf<TextElement>(pages::Progress, 4);
    auto *percent = elementOf<TextElement>(pages::Progress, 5);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(pages->elements(pages::Progress).at(2)->rect(), (Rect{75, 570, 925, 578})); // the track
    EXPECT_EQ(fill->rect(), (Rect{75, 570, 76, 578}));
    EXPECT_EQ(fill->fillColour(), 0xFFFF5F49u);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(percent->text().isEmpty());

    struct Case {
        float fraction;
        int right;
        const char *percentage;
    };
    // The fill's right edge is 75 + fraction × 850, truncated: 0.375 gives 318.75, so 318, and
    // 0.01 gives 8.5, so 8. Fractions are clamped to 0 to 1, so 1.7 ends at 925 and −0.25 at 75,
    // and the percentage prints the clamped value with one decimal.
    const Case cases[] = {
        {0.375f, 75 + 318, "37.5%"}, {0.01f, 75 + 8, "1.0%"}, {1.0f, 925, "100.0%"},
        {1.7f, 925, "100.0%"},       {-0.25f, 75, "0.0%"},    {0.0f, 75, "0.0%"},
    };
    for (const Case &c : cases) {
        pages->showProgress(QStringLiteral("Downloading core"), c.fraction);
        EXPECT_EQ(fill->rect(), (Rect{75, 570, c.right, 578})) << c.fraction;
        EXPECT_EQ(percent->text(), QString::fromLatin1(c.percentage)) << c.fraction;
    }
    EXPECT_EQ(text->text(), QStringLiteral("Downloading core"));
    // Left edge of the line at 76, right edge of the percentage at 920, both
    // centred on y = 592.
    EXPECT_EQ(text->rect().left, 76);
    EXPECT_EQ(percent->rect().right, 920);
    // The top is 592 minus half the height, truncated.
    EXPECT_EQ(text->rect().top, 592 - text->rect().height() / 2);
    EXPECT_EQ(percent->rect().top, 592 - percent->rect().height() / 2);
    EXPECT_EQ(text->colour(), 0xFF818F9Cu);
}

TEST_F(InstallPageTest, ErrorPageIsSmallWithItsOwnCloseButtonAndRetry) {
    pages->showError(QStringLiteral("Error download manifest"));
    EXPECT_EQ(pages->page(), pages::Error);
    EXPECT_EQ(clientSize(), QSize(484, 354));
    auto *error = elementOf<TextElement>(pages::Error, 2);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Error download manifest"));
    EXPECT_EQ(error->anchor().x(), 230);
    // Alignment 4 centres the text on its anchor at x 230.
    EXPECT_EQ(error->alignment(), 4);

    auto *retry = dynamic_cast<ButtonElement *>(window.elementAt(230, 280));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->caption(), StringTable::text(QStringLiteral("rc_str_retry")));
    // Retry is 118 × 46 centred on (230, 280): 230 − 59 and 280 − 23.
    EXPECT_EQ(retry->rect(), Rect::fromSize(230 - 59, 280 - 23, 118, 46));

    // The close button lies inside the small window, at its top-right corner.
    Element *close = window.elementAt(461, 23);
    ASSERT_NE(close, nullptr);
    // The close button sits at 484 − 46 = 438, so it fits the narrow window.
    EXPECT_EQ(close->rect(), Rect::fromSize(438, 0, 46, 46));
    click(461, 23);
    EXPECT_EQ(listener.closes, 1);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(InstallPageTest, ALongErrorStaysInsideThePageAboveRetry) {
    // A long text of many words that cannot fit on one line of the page.
    const QString longest = QStringLiteral(
        "\u041d\u0435 \u0443\u0434\u0430\u043b\u043e\u0441\u044c \u0441\u043e\u0437\u0434\u0430\u0442\u044c "
        "\u043a\u0430\u0442\u0430\u043b\u043e\u0433 \u043e\u043a\u0440\u0443\u0436\u0435\u043d\u0438\u044f, "
        "\u043f\u0440\u043e\u0432\u0435\u0440\u044c\u0442\u0435 \u0438 "
        "\u043f\u043e\u0432\u0442\u043e\u0440\u0438\u0442\u0435 "
        "\u043f\u043e\u043f\u044b\u0442\u043a\u0443 and some more words to be sure");
    const QString shortText = QStringLiteral("Error download manifest");
    Element *retry = pages->elements(pages::Error).at(3);
    for (const QString &text : {shortText, longest}) {
        pages->showError(text);
        auto *error = elementOf<TextElement>(pages::Error, 2);
        ASSERT_NE(error, nullptr);
        // Wrapping only puts newlines where there were spaces, so turning them back into spaces
        // gives the original text.
        EXPECT_EQ(QString(error->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), text);
        EXPECT_GE(error->rect().left, 0) << error->text().toStdString();
        EXPECT_LE(error->rect().right, 484) << error->text().toStdString();
        EXPECT_LT(error->rect().bottom, retry->rect().top) << error->text().toStdString();
        EXPECT_GT(error->rect().top, 150) << "over the logo";
    }
    // After the long text the error wraps onto exactly two lines.
    EXPECT_EQ(elementOf<TextElement>(pages::Error, 2)->text().count(QLatin1Char('\n')), 1);
}

TEST_F(InstallPageTest, RetryOfAnUninstallStopsOtherCopiesFirst) {
    // In uninstall mode a retry first asks the host to stop other copies and then asks for the
    // run.
    host.runMode = Mode::Uninstall;
    pages->showError(QStringLiteral("failed"));
    click(230, 280);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("kill others"), QStringLiteral("run")}));
}

TEST_F(InstallPageTest, CloseAndMinimize) {
    window.nativeWindow().show();
    click(977, 23);
    EXPECT_EQ(listener.closes, 1);

    pages->showProgressPage();
    click(977, 23); // the minimize button takes the corner on the progress page
    EXPECT_EQ(listener.closes, 1);
    QWidget *widget = widgetOf(window);
    ASSERT_NE(widget, nullptr);
    // The window ends up minimized, not closed.
    EXPECT_TRUE(widget->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(InstallPageTest, ClicksOnElementsOfAnotherPageAreIgnored) {
    Element *install = window.elementAt(860, 594);
    ASSERT_NE(install, nullptr);
    // The press lands on install, then the page changes before the release, and that release must
    // not count as a click.
    window.nativeWindow().send(platform::message::LButtonDown, 0, platform::packPoint(860, 594));
    pages->showError(QStringLiteral("failed")); // a task replaced the page meanwhile
    window.nativeWindow().send(platform::message::LButtonUp, 0, platform::packPoint(860, 594));
    drainMessages();
    EXPECT_TRUE(host.calls.isEmpty());
}
