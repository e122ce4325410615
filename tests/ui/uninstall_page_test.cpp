/*
 * Tests the uninstall confirmation page that the fixture shows as its start page in Uninstall
 * mode. It checks the page's size, title and shared elements, finds its three buttons by
 * hit-testing window points, and checks what each click records on the host or the window
 * listener.
 */
#include "ui/uninstall_page.h"

#include "i18n/string_table.h"
#include "tests/ui/page_fixture.h"
#include "ui/button_element.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

class UninstallPageTest : public PagesFixture {
  protected:
    void SetUp() override {
        // Set before the base SetUp and showStartPage, which is what makes the start page the
        // Uninstall page checked below.
        host.runMode = Mode::Uninstall;
        PagesFixture::SetUp();
        pages->showStartPage();
        drainMessages();
    }
};

} // namespace

TEST_F(UninstallPageTest, ConfirmationPageShowsItsButtons) {
    EXPECT_EQ(pages->page(), pages::Uninstall);
    EXPECT_EQ(clientSize(), QSize(484, 354));
    EXPECT_EQ(window.nativeWindow().title(),
              StringTable::text(QStringLiteral("rc_str_uninstallWindowTitle")));
    // The small background and close button are the error page's own objects.
    EXPECT_EQ(pages->elements(pages::Uninstall).at(0), pages->elements(pages::Error).at(0));
    EXPECT_EQ(pages->elements(pages::Uninstall).at(1), pages->elements(pages::Error).at(1));

    struct Case {
        int x, y;
        Rect rect;
        const char *caption;
    };
    // Each point lies inside its button's rect: 295,289 falls in 235..355 by 270..308, and 461,23
    // in 438..484 by 0..46. An empty caption expects a button with an empty QString as its text.
    const Case cases[] = {
        {295, 289, Rect::fromSize(235, 270, 120, 38), "rc_str_uninstall_cancel"},
        {166, 290, Rect::fromSize(105, 270, 122, 40), "rc_str_uninstall"},
        {461, 23, Rect::fromSize(438, 0, 46, 46), ""},
    };
    for (const Case &c : cases) {
        auto *button = dynamic_cast<ButtonElement *>(window.elementAt(c.x, c.y));
        ASSERT_NE(button, nullptr) << c.caption;
        EXPECT_EQ(button->rect(), c.rect) << c.caption;
        EXPECT_EQ(button->caption(),
                  *c.caption ? StringTable::text(QString::fromLatin1(c.caption)) : QString());
    }
}

TEST_F(UninstallPageTest, CancelReportsAndFinishesWithZeroOnce) {
    click(295, 289);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("event 106 0 shown"), QStringLiteral("finish 0")}));
    // After the first cancel has finished with 0, further clicks on either button must leave the
    // host at its two calls.
    click(295, 289);
    click(166, 290);
    EXPECT_EQ(host.calls.size(), 2);
}

TEST_F(UninstallPageTest, UninstallStopsOtherCopiesOfThisFileOnly) {
    struct Case {
        int instances;
        QStringList calls;
    };
    const Case cases[] = {
        {1, {QStringLiteral("event 107 0 shown"), QStringLiteral("run")}},
        {2, {QStringLiteral("event 107 0 shown"), QStringLiteral("kill others"), QStringLiteral("run")}},
    };
    for (const Case &c : cases) {
        // Each case reopens the page and clears the recorded calls, because the previous case has
        // already clicked Uninstall and its calls must not count here.
        pages->showPage(pages::Uninstall);
        host.calls.clear();
        host.instances = c.instances;
        click(166, 290);
        EXPECT_EQ(host.calls, c.calls) << c.instances;
    }
}

TEST_F(UninstallPageTest, CloseButtonAsksTheWindowToClose) {
    click(461, 23);
    EXPECT_EQ(listener.closes, 1);
    EXPECT_TRUE(host.calls.isEmpty());
}
