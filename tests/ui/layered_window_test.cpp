/*
 * Drives LayeredWindow through its native window by sending or posting raw messages, then checks
 * what the window and the fixture's listener record. The fixture supplies the window, a listener
 * that counts clicks, repaints, timers, user messages and closes, and drainMessages to run the
 * queue. The tests cover hit testing over stacked elements, press and click tracking, button
 * images, repaint coalescing, resizing, message delivery, close requests and element lifetime. The
 * last tests use real Qt mouse events and grab the widget, checking the same paths end to end.
 */
#include "ui/layered_window.h"

#include "res/resource.h"
#include "tests/ui/ui_fixture.h"
#include "ui/button_element.h"
#include "ui/element_factories.h"
#include "ui/text_element.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace uitest;

namespace {

// A hit test carries a screen point, while the other mouse messages carry client points; these
// helpers build each kind.
class LayeredWindowTest : public WindowFixture {
  protected:
    // Client point to the screen point a hit test carries.
    qintptr screenPoint(int x, int y) {
        // The native window's rect gives the window's screen position, which is added to the
        // client point.
        const QRect area = window.nativeWindow().rect();
        return packPoint(area.x() + x, area.y() + y);
    }
    qintptr hitTest(int x, int y) {
        return window.nativeWindow().send(message::NcHitTest, 0, screenPoint(x, y));
    }
    // Packs client coordinates as they are, unlike hitTest.
    void send(quint32 message, int x, int y) { window.nativeWindow().send(message, 0, packPoint(x, y)); }
};

} // namespace

// Elements are listed bottom to top, and hit testing walks from the last one back. A rect covers
// its left and top edges but not its right and bottom ones: {10,10,30,30} covers 10..29 on each
// axis.
TEST_F(LayeredWindowTest, HitTestWalksFromLastToFirstWithRightAndBottomEdgesOutside) {
    CountingElement background(2);
    background.setRect(Rect{0, 0, 100, 60});
    CountingElement lower(1);
    lower.setRect(Rect{10, 10, 30, 30});
    CountingElement upper(1);
    upper.setRect(Rect{20, 20, 40, 40});
    TextElement text;
    text.setAutoSize(false);
    text.setRect(Rect{50, 10, 90, 30});
    CountingElement hidden(1);
    hidden.setRect(Rect{0, 0, 100, 60});
    hidden.setVisible(false);
    CountingElement disabled(1);
    disabled.setRect(Rect{0, 0, 100, 60});
    disabled.setEnabled(false);
    CountingElement clear(1); // no image, transparent fill: still answers
    clear.setRect(Rect{60, 40, 70, 50});
    // The hidden and disabled elements cover the whole window yet appear in no row, because
    // neither ever answers.
    window.setElements({&background, &lower, &upper, &text, &hidden, &disabled, &clear});

    struct Case {
        int x, y;
        Element *expected;
        qintptr code;
    };
    // For (40,35), upper's right edge 40 is outside and lower ends at 30, so background answers.
    // For (50,70), background ends at y 60, so nothing answers and the window reports Transparent.
    const Case cases[] = {
        {10, 10, &lower, hit::Client}, // left and top edges are inside
        {29, 29, &upper, hit::Client}, // overlap: the later element wins
        {35, 35, &upper, hit::Client},       {40, 35, &background, hit::Caption}, // right edge is outside
        {35, 40, &background, hit::Caption},                                      // bottom edge is outside
        {15, 30, &background, hit::Caption}, // bottom edge of lower, left of upper
        {60, 20, &background, hit::Caption}, // text lets the pointer through
        {65, 45, &clear, hit::Client},       {50, 70, nullptr, hit::Transparent}, // nothing there
        {-1, 5, nullptr, hit::Transparent},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(window.elementAt(c.x, c.y), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(hitTest(c.x, c.y), c.code) << c.x << "," << c.y;
    }
}

// Left, right and middle buttons all go through the same press-and-click path.
TEST_F(LayeredWindowTest, EveryButtonPressesAndClicksTheSameWay) {
    struct Buttons {
        const char *name;
        quint32 down, up;
    };
    const Buttons buttons[] = {{"left", message::LButtonDown, message::LButtonUp},
                               {"right", message::RButtonDown, message::RButtonUp},
                               {"middle", message::MButtonDown, message::MButtonUp}};
    for (const Buttons &b : buttons) {
        CountingElement button(1);
        button.setRect(Rect{10, 10, 30, 30});
        // The click log is cleared each round so indices 0 and 1 refer to this button's round.
        window.setElements({&button});
        listener.clicks.clear();

        // Press on the button, release far outside it: still its click.
        send(b.down, 15, 15);
        EXPECT_EQ(window.pressedElement(), &button) << b.name;
        send(b.up, 90, 70);
        EXPECT_EQ(button.clicks, 1) << b.name;
        ASSERT_EQ(listener.clicks.size(), 1u) << b.name;
        EXPECT_EQ(listener.clicks[0], &button) << b.name;
        EXPECT_EQ(window.pressedElement(), nullptr) << b.name;

        // A release with no press before it reaches the listener with no element.
        send(b.up, 15, 15);
        ASSERT_EQ(listener.clicks.size(), 2u) << b.name;
        EXPECT_EQ(listener.clicks[1], nullptr) << b.name;
        EXPECT_EQ(button.clicks, 1) << b.name;

        // A press beside the button and a release on it clicks nothing.
        send(b.down, 50, 50);
        send(b.up, 15, 15);
        EXPECT_EQ(listener.clicks.back(), nullptr) << b.name;
        EXPECT_EQ(button.clicks, 1) << b.name;
        // Leaves the window with no elements before the next round builds a new button.
        window.setElements({});
    }
}

// Text is skipped when choosing the pressed element, so the press falls to whatever lies beneath
// it.
TEST_F(LayeredWindowTest, TextNeverBecomesThePressedElement) {
    CountingElement below(1);
    below.setRect(Rect{0, 0, 50, 50});
    auto text = makeText(QStringLiteral("Over the button"), true, 5, 5);
    text->setAutoSize(false);
    text->setRect(Rect{5, 5, 95, 30});
    window.setElements({&below, text.get()});

    send(message::LButtonDown, 10, 10); // text over the button
    EXPECT_EQ(window.pressedElement(), &below);
    send(message::LButtonUp, 10, 10);
    EXPECT_EQ(below.clicks, 1);
    EXPECT_EQ(listener.clicks.back(), &below);

    send(message::LButtonDown, 80, 10); // text over nothing
    EXPECT_EQ(window.pressedElement(), nullptr);
    send(message::LButtonUp, 80, 10);
    EXPECT_EQ(listener.clicks.back(), nullptr);
}

// Invalidation only marks a repaint as pending, and the fill change after it joins the same
// repaint.
TEST_F(LayeredWindowTest, TwoInvalidationsBeforeTheLoopRunsGiveOneRepaint) {
    CountingElement element(2);
    window.setElements({&element});
    drainMessages();
    // Resets the count after the repaint caused by setElements.
    listener.repaints = 0;

    element.setRect(Rect{0, 0, 10, 10});
    window.invalidate();
    element.setFillColour(0xFF00FF00);
    EXPECT_TRUE(window.isRepaintPending());
    drainMessages();
    EXPECT_EQ(listener.repaints, 1);
    EXPECT_FALSE(window.isRepaintPending());
    // The expected values list a pixel's bytes as blue, green, red and alpha, so ARGB 0xFF00FF00
    // reads back as 0x00FF00FF.
    EXPECT_EQ(bytesAt(window.canvas(), 5, 5), 0x00FF00FFu);

    // Nothing changed, nothing drawn.
    drainMessages();
    EXPECT_EQ(listener.repaints, 1);
}

TEST_F(LayeredWindowTest, ResizingGivesAFreshCanvasAndOneRepaint) {
    auto fill = makeFillElement(Rect{0, 0, 200, 200}, 0xFF112233);
    window.setElements({fill.get()});
    drainMessages();
    listener.repaints = 0;
    // The fixture's window starts 100 pixels wide.
    ASSERT_EQ(window.canvas().width(), 100);

    // The canvas takes the new size at once; the repaint waits for the queue.
    window.setSize(60, 30);
    EXPECT_EQ(window.canvas().width(), 60);
    EXPECT_EQ(window.canvas().height(), 30);
    drainMessages();
    EXPECT_EQ(listener.repaints, 1);
    // (59,29) is the last pixel of the 60 by 30 canvas; 0xFF112233 reads back as bytes 33 22 11
    // FF.
    EXPECT_EQ(bytesAt(window.canvas(), 59, 29), 0x332211FFu);
}

// The first byte of each image tells the states apart: 1 normal, 2 hover, 3 pressed.
TEST_F(LayeredWindowTest, StatesFollowPointerPressAndEnabledFlag) {
    ButtonElement button;
    button.setImage(solidImage(20, 20, 1, 1, 1, 255));
    button.setHoverImage(solidImage(20, 20, 2, 2, 2, 255));
    button.setPressedImage(solidImage(20, 20, 3, 3, 3, 255));
    button.setRect(Rect{10, 10, 30, 30});
    window.setElements({&button});
    auto shown = [&] {
        drainMessages();
        return window.canvas().pixel(15, 15)[0];
    };

    EXPECT_EQ(shown(), 1);
    send(message::MouseMove, 15, 15);
    EXPECT_EQ(shown(), 2);
    send(message::LButtonDown, 15, 15);
    EXPECT_EQ(shown(), 3);
    // A pressed button keeps its pressed image while the button is held, wherever the pointer
    // goes.
    send(message::MouseMove, 80, 70); // pressed wherever the pointer is
    EXPECT_EQ(shown(), 3);
    send(message::LButtonUp, 80, 70);
    // The release happens away from the button, so it returns to normal, not hover.
    EXPECT_EQ(shown(), 1);
    send(message::MouseMove, 29, 29);
    EXPECT_EQ(shown(), 2);
    window.nativeWindow().send(message::MouseLeave, 0, 0);
    // Leaving the window resets the pointer to (-1,-1).
    EXPECT_EQ(window.pointer(), QPoint(-1, -1));
    EXPECT_EQ(shown(), 1);
    send(message::MouseMove, 15, 15);
    // A disabled button shows its normal image even with the pointer over it.
    button.setEnabled(false);
    EXPECT_EQ(shown(), 1);
}

TEST_F(LayeredWindowTest, UserMessagesReachTheListenerInPostingOrder) {
    // Posted messages wait for the queue; codes reach the listener as offsets from message::User.
    window.nativeWindow().post(message::User + 5, 1, 2);
    window.nativeWindow().post(message::User + 6, 3, -4);
    // A sent timer reaches the listener at once, ahead of the two messages posted before it.
    window.nativeWindow().send(message::Timer, 9, 0);
    EXPECT_EQ(listener.timers, std::vector<quintptr>{9});
    EXPECT_TRUE(listener.messages.empty());
    drainMessages();
    ASSERT_EQ(listener.messages.size(), 2u);
    EXPECT_EQ(listener.messages[0].code, 5u);
    EXPECT_EQ(listener.messages[0].wParam, 1u);
    EXPECT_EQ(listener.messages[0].lParam, 2);
    EXPECT_EQ(listener.messages[1].code, 6u);
    EXPECT_EQ(listener.messages[1].lParam, -4);
}

// The listener decides whether a close request hides the window: true keeps it shown.
TEST_F(LayeredWindowTest, CloseIsTheListenersDecision) {
    window.nativeWindow().show();
    listener.handleClose = true;
    window.nativeWindow().send(message::SysCommand, SysCommandClose, 0);
    EXPECT_EQ(listener.closes, 1);
    EXPECT_TRUE(window.nativeWindow().isVisible());

    // Through Qt: the system's close request.
    widgetOf(window)->close();
    EXPECT_EQ(listener.closes, 2);
    EXPECT_TRUE(window.nativeWindow().isVisible());

    listener.handleClose = false;
    widgetOf(window)->close();
    EXPECT_EQ(listener.closes, 3);
    EXPECT_FALSE(window.nativeWindow().isVisible());
    // After an unhandled close the window is hidden and also carries the Hidden flag.
    EXPECT_TRUE(window.nativeWindow().flags() & window_flags::Hidden);
}

TEST_F(LayeredWindowTest, ElementsLeavingOrDyingAreForgotten) {
    auto first = std::make_unique<CountingElement>(1);
    first->setRect(Rect{0, 0, 50, 50});
    CountingElement second(1);
    second.setRect(Rect{0, 0, 50, 50});
    window.setElements({first.get(), &second});
    EXPECT_EQ(first->window(), &window);

    send(message::LButtonDown, 5, 5);
    EXPECT_EQ(window.pressedElement(), &second);
    // Removing the pressed element clears the press, so the release clicks nothing and reports
    // nullptr.
    window.setElements({first.get()});
    EXPECT_EQ(second.window(), nullptr);
    send(message::LButtonUp, 5, 5); // the press target left the window
    EXPECT_EQ(second.clicks, 0);
    EXPECT_EQ(listener.clicks.back(), nullptr);

    send(message::LButtonDown, 5, 5);
    EXPECT_EQ(window.pressedElement(), first.get());
    // Destroying an element removes it from the window and clears the press it held.
    first.reset();
    EXPECT_TRUE(window.elements().empty());
    EXPECT_EQ(window.pressedElement(), nullptr);
    send(message::LButtonUp, 5, 5);
    drainMessages();

    // Elements outliving their window no longer point to it.
    {
        RecordingListener otherListener;
        LayeredWindow other(otherListener);
        other.setElements({&second});
    }
    EXPECT_EQ(second.window(), nullptr);
    // Must not reach the destroyed window, since second no longer points to it.
    second.setRect(Rect{1, 1, 2, 2});
}

TEST_F(LayeredWindowTest, RealMouseEventsClickButtonsAndDragTheWindow) {
    CountingElement background(2);
    background.setRect(Rect{0, 0, 100, 80});
    background.setFillColour(0xFF202020);
    CountingElement button(1);
    button.setRect(Rect{10, 10, 30, 30});
    window.setElements({&background, &button});
    window.nativeWindow().show();
    QWidget *widget = widgetOf(window);
    ASSERT_NE(widget, nullptr);
    drainMessages();

    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    EXPECT_EQ(button.clicks, 1);
    ASSERT_EQ(listener.clicks.size(), 1u);
    EXPECT_EQ(listener.clicks[0], &button);

    // A right press on the button released far outside still clicks it, as with the raw messages.
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, QPoint(95, 75));
    EXPECT_EQ(button.clicks, 2);

    // A press on the background (a caption area) drags the window and clicks nothing.
    const QRect before = window.nativeWindow().rect();
    // (60,60) lies only on the background, which answers as a caption, so this press starts a
    // drag.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    // The global position moves 25 right and 7 down while the left button is held; the window is
    // expected to move by the same offset.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 60), QPointF(before.x() + 60 + 25, before.y() + 60 + 7),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(window.nativeWindow().rect(), before.translated(25, 7));
    // The drag adds no entry to the click log at all, not even nullptr.
    EXPECT_EQ(listener.clicks.size(), 2u);
    EXPECT_EQ(background.clicks, 0);
}

TEST_F(LayeredWindowTest, PresentedCanvasIsWhatTheWidgetShows) {
    auto left = makeFillElement(Rect{0, 0, 50, 80}, 0xFF3366CC);
    auto right = makeFillElement(Rect{50, 0, 100, 80}, 0x80FFFFFF);
    window.setElements({left.get(), right.get()});
    window.nativeWindow().show();
    drainMessages();

    // The grab is converted to premultiplied ARGB so its pixels compare directly with the canvas
    // values.
    const QImage shown =
        widgetOf(window)->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(100, 80));
    EXPECT_EQ(shown.pixel(10, 10), 0xFF3366CCu);
    // Half-transparent white, read premultiplied, gives alpha 128 and red 128.
    EXPECT_EQ(qAlpha(shown.pixel(70, 10)), 128);
    EXPECT_EQ(qRed(shown.pixel(70, 10)), 128);
}

// The taskbar and the window switcher show the program's own icon, the one its
// desktop entries name.
TEST_F(LayeredWindowTest, CarriesTheProgramsIcon) {
    QWidget *widget = widgetOf(window);
    ASSERT_NE(widget, nullptr);
    const QIcon icon = widget->windowIcon();
    ASSERT_FALSE(icon.isNull()) << "the window has no icon";
    // The icon is compared pixel by pixel at the resource image's own size.
    const QImage expected = QImage::fromData(loadResource(QStringLiteral("res/icon.png")));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
