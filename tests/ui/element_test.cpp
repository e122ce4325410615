/*
 * Tests the element model: placement by alignment code, the element flags, how rect and anchor
 * follow each other, and how image, text, button and checkbox elements paint onto a premultiplied
 * BGRA canvas. Painting tests draw into a fresh Image and read it back, either as single pixels
 * with bytesAt or as ink bounds compared with an element's rect through inside. The last test uses
 * the window fixture to check that a hidden element is neither drawn by the repaint nor returned
 * by hit testing.
 */
#include "ui/element.h"

#include "tests/ui/ui_fixture.h"
#include "ui/alignment.h"
#include "ui/compositing.h"
#include "ui/element_factories.h"
#include "ui/text.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

/// The smallest rectangle holding every non-transparent pixel; empty when none.
Rect inkBounds(const Image &canvas) {
    // Starts inverted, with left and top at the far edge and right and bottom at 0, so the first
    // inked pixel sets all four edges; if nothing is inked the rect stays inverted.
    Rect bounds{canvas.width(), canvas.height(), 0, 0};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y)[3] != 0)
                bounds = Rect{std::min(bounds.left, x), std::min(bounds.top, y),
                              std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1)};
    // An inverted rect becomes the default Rect, so callers can compare with Rect{} for "no ink".
    return bounds.isEmpty() ? Rect{} : bounds;
}

// Edges may touch; right and bottom are exclusive in both rects, so equal rects count as inside.
bool inside(const Rect &inner, const Rect &outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

// Codes run row by row: code % 3 picks the horizontal placement (anchor at the left edge, centre
// or right edge) and code / 3 the vertical one. For example, code 4 centres 11 × 7 at left 100 − 5
// = 95 and top 50 − 3 = 47, and code 2 puts the right edge at 100, so left is 89.
TEST(Alignment, EveryCodePlacesTheRectAroundTheAnchor) {
    const QPoint anchor(100, 50);
    // Size 11 × 7: halves truncate to 5 and 3.
    const Rect expected[] = {
        Rect{100, 50, 111, 57}, Rect{95, 50, 106, 57}, Rect{89, 50, 100, 57},
        Rect{100, 47, 111, 54}, Rect{95, 47, 106, 54}, Rect{89, 47, 100, 54},
        Rect{100, 43, 111, 50}, Rect{95, 43, 106, 50}, Rect{89, 43, 100, 50},
    };
    for (int code = 0; code <= 8; ++code)
        EXPECT_EQ(placeRect(anchor, code, 11, 7), expected[code]) << "code " << code;
    // Any code outside 0 to 8 yields an empty Rect.
    EXPECT_EQ(placeRect(anchor, 9, 11, 7), Rect{});
    EXPECT_EQ(placeRect(anchor, -1, 11, 7), Rect{});
    // Truncation is toward zero, also left of the origin.
    EXPECT_EQ(placeRect(QPoint(-3, 0), 4, 5, 5), (Rect{-5, -2, 0, 3}));
}

TEST(ElementTest, DefaultsAndFlags) {
    Element element;
    EXPECT_TRUE(element.isEnabled());
    EXPECT_TRUE(element.isVisible());
    EXPECT_FALSE(element.showsHover());
    // A plain element answers hit-test code 2 and a button 1; the code accepts any int, including
    // −1.
    EXPECT_EQ(element.hitTestCode(), 2);
    element.setHitTestCode(-1);
    EXPECT_EQ(element.hitTestCode(), -1);
    EXPECT_TRUE(element.isVisible()); // the code lives beside, not over, the state bits

    ButtonElement button;
    EXPECT_EQ(button.hitTestCode(), 1);
    EXPECT_TRUE(button.showsHover() && button.showsPressed());
    TextElement text;
    // A text element starts disabled but visible.
    EXPECT_FALSE(text.isEnabled());
    EXPECT_TRUE(text.isVisible());
}

TEST(ElementTest, RectAndAnchorFollowEachOther) {
    Element element;
    element.setRect(Rect{10, 20, 40, 30});
    // With the default alignment 0 the anchor is the rect's top-left corner.
    EXPECT_EQ(element.anchor(), QPoint(10, 20));
    // Alignment 8 puts the anchor at the bottom-right corner, so the 30 × 10 rect anchored at
    // (100, 100) becomes {70, 90, 100, 100}.
    element.setAnchor(QPoint(100, 100), 8);
    EXPECT_EQ(element.rect(), (Rect{70, 90, 100, 100}));
    // With an alignment other than 0 the anchor stays where it was put.
    element.setRect(Rect{0, 0, 4, 4});
    EXPECT_EQ(element.anchor(), QPoint(100, 100));
}

TEST(ElementTest, ImageElementDrawsHoverImageOnlyWhenPresent) {
    Image canvas(nullptr, false, 4, 4);
    Element element;
    element.setRect(Rect{0, 0, 4, 4});
    element.setFillColour(0xFF0000FF);
    // With no image set the element paints its fill colour, even in the hover state.
    element.paint(canvas, ElementHover);
    EXPECT_EQ(bytesAt(canvas, 3, 3), 0xFF0000FFu); // no image: the fill

    element.setImage(solidImage(2, 2, 7, 7, 7, 255));
    // The next two paints skip clearing because each opaque 2 × 2 image fully overwrites the pixel
    // being read.
    clearCanvas(canvas);
    element.paint(canvas, ElementPressed);
    EXPECT_EQ(canvas.pixel(1, 1)[0], 7);  // no hover image: the normal one
    EXPECT_EQ(bytesAt(canvas, 2, 2), 0u); // images are not stretched

    // Once a hover image exists, only the hover state uses it and the normal state goes back to
    // the plain image.
    element.setHoverImage(solidImage(2, 2, 9, 9, 9, 255));
    element.paint(canvas, ElementHover);
    EXPECT_EQ(canvas.pixel(1, 1)[0], 9);
    element.paint(canvas, ElementNormal);
    EXPECT_EQ(canvas.pixel(1, 1)[0], 7);
}

TEST(ElementTest, TextIsMeasuredPlacedAndDrawnInsideItsRect) {
    // The rect starts at the given point and takes the measured size of the text.
    auto text = makeText(QStringLiteral("Install Quorvia"), true, 10, 20);
    const QSize size = measureText(QStringLiteral("Install Quorvia"));
    ASSERT_GT(size.width(), 40);
    ASSERT_GT(size.height(), 8);
    EXPECT_EQ(text->rect(), Rect::fromSize(10, 20, size.width(), size.height()));
    // The default colour is opaque white in 0xAARRGGBB.
    EXPECT_EQ(text->colour(), 0xFFFFFFFFu);

    // Centred on an anchor, re-placed when the text changes.
    text->setAnchor(QPoint(150, 60), 4);
    // setText measures again and re-places the rect with the anchor and alignment already set,
    // here code 4, centred.
    text->setText(QStringLiteral("12.5%"));
    const QSize shorter = measureText(QStringLiteral("12.5%"));
    EXPECT_EQ(text->rect(), placeRect(QPoint(150, 60), 4, shorter.width(), shorter.height()));

    Image canvas(nullptr, false, 300, 120);
    text->setColour(0xFF00FF00);
    text->paint(canvas, ElementNormal);
    // Every inked pixel must fall within the element's rect.
    const Rect ink = inkBounds(canvas);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(inside(ink, text->rect()));
    // Text is drawn premultiplied: green only, never more colour than alpha.
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const unsigned char *p = canvas.pixel(x, y);
            // Byte 0 is blue and byte 2 red in BGRA order, so both stay zero for a green colour.
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[2], 0);
            EXPECT_LE(p[1], p[3]);
        }

    // A smaller rect clips the text.
    text->setAutoSize(false);
    // With auto size off the element keeps this 6-pixel-wide rect instead of re-measuring, and the
    // paint must clip the text to it.
    text->setRect(Rect{text->rect().left, text->rect().top, text->rect().left + 6, text->rect().bottom});
    clearCanvas(canvas);
    text->paint(canvas, ElementNormal);
    EXPECT_TRUE(inside(inkBounds(canvas), text->rect()));
}

TEST(ElementTest, MultiLineTextMeasuresTallerAndEmptyTextNothing) {
    const QSize one = measureText(QStringLiteral("line"));
    const QSize two = measureText(QStringLiteral("line\nline"));
    EXPECT_EQ(two.width(), one.width());
    // Two lines measure as wide as one and over one and a half times as tall, empty text measures
    // 0 × 0, and CJK text must get a real width.
    EXPECT_GT(two.height(), one.height() * 3 / 2);
    EXPECT_EQ(measureText(QString()), QSize(0, 0));
    EXPECT_GT(measureText(QStringLiteral("安装")).width(), 10);
}

TEST(ElementTest, ButtonFactorySizesFromGivenSizeImageOrCaption) {
    // A given 118 × 46 size is used unchanged; the caption colour defaults to opaque white.
    auto sized = makeButton(QStringLiteral("Retry"), QString(), QString(), QString(), 5, 6, 118, 46, true);
    EXPECT_EQ(sized->rect(), Rect::fromSize(5, 6, 118, 46));
    EXPECT_EQ(sized->captionColour(), 0xFFFFFFFFu);

    // No image (a missing skin counts as none): the caption plus 5 each way.
    auto captioned = makeButton(QStringLiteral("Retry"), QStringLiteral("res/no_such_skin.png"), QString(),
                                QString(), 5, 6, 0, 0, false);
    const QSize caption = measureText(QStringLiteral("Retry"));
    EXPECT_EQ(captioned->captionSize(), caption);
    EXPECT_EQ(captioned->rect(), Rect::fromSize(5, 6, caption.width() + 5, caption.height() + 5));
    // With false as the last argument the button starts hidden.
    EXPECT_FALSE(captioned->isVisible());
}

TEST(ElementTest, ButtonCaptionIsCentredAndClippedToTheButton) {
    auto button =
        makeButton(QStringLiteral("Install"), QString(), QString(), QString(), 20, 10, 100, 40, true);
    button->setCaptionColour(0xFF000000);
    button->setFillColour(0xFFFFFFFF);
    Image canvas(nullptr, false, 200, 80);
    button->paint(canvas, ElementNormal);
    // An opaque white fill covers exactly the button rect, so the ink bounds equal it.
    EXPECT_EQ(inkBounds(canvas), button->rect()); // the white fill

    // Caption only (transparent fill): its ink sits around the centre.
    button->setFillColour(0);
    button->setCaptionColour(0xFF00FF00);
    clearCanvas(canvas);
    button->paint(canvas, ElementNormal);
    const Rect ink = inkBounds(canvas);
    ASSERT_FALSE(ink.isEmpty());
    const QSize size = button->captionSize();
    // The button at 20, 10 sized 100 × 40 has its centre at (70, 30); the expected box is the
    // caption's measured size centred there, with the halves truncated.
    const Rect box =
        Rect::fromSize(70 - size.width() / 2, 30 - size.height() / 2, size.width(), size.height());
    EXPECT_TRUE(inside(ink, box));

    // A caption wider than the button stays inside it.
    auto narrow = makeButton(QStringLiteral("A rather long caption"), QString(), QString(), QString(), 20, 10,
                             30, 40, true);
    clearCanvas(canvas);
    narrow->paint(canvas, ElementNormal);
    // A caption wider than the 30-pixel button is clipped to the button.
    EXPECT_TRUE(inside(inkBounds(canvas), narrow->rect()));
}

TEST(ElementTest, CheckboxTogglesOnClickAndShowsTheMatchingBox) {
    auto checkbox = makeCheckbox(QString(), 0xFFFFFFFF, 0, 0, 100, 20, true, false);
    checkbox->setBoxImages(solidImage(4, 4, 1, 0, 0, 255), solidImage(4, 4, 2, 0, 0, 255),
                           solidImage(4, 4, 3, 0, 0, 255), solidImage(4, 4, 4, 0, 0, 255));
    Image canvas(nullptr, false, 100, 20);
    // Each of the four box images has a different blue byte, 1 to 4, so byte 0 of pixel (0, 0)
    // shows which image was drawn for the current state and check mark.
    auto box = [&](int state) {
        clearCanvas(canvas);
        checkbox->paint(canvas, state);
        return canvas.pixel(0, 0)[0];
    };
    EXPECT_EQ(box(ElementNormal), 1);
    EXPECT_EQ(box(ElementHover), 2);
    // Each onClick flips the checked state, and painting then uses the checked pair of images.
    checkbox->onClick();
    EXPECT_TRUE(checkbox->isChecked());
    EXPECT_EQ(box(ElementNormal), 3);
    EXPECT_EQ(box(ElementPressed), 4);
    checkbox->onClick();
    EXPECT_FALSE(checkbox->isChecked());
}

TEST_F(WindowFixture, HiddenElementsAreNeitherDrawnNorHit) {
    auto fill = makeFillElement(Rect{0, 0, 100, 80}, 0xFFFFFFFF);
    window.setElements({fill.get()});
    // The element is hidden before the first repaint runs, so that repaint leaves (10, 10) empty.
    fill->setVisible(false);
    drainMessages();
    EXPECT_EQ(bytesAt(window.canvas(), 10, 10), 0u);
    EXPECT_EQ(window.elementAt(10, 10), nullptr);
    fill->setVisible(true);
    drainMessages();
    EXPECT_EQ(bytesAt(window.canvas(), 10, 10), 0xFFFFFFFFu);
    // Changes made before one drain share one repaint: setting the list and hiding give the first,
    // and showing again gives the second.
    EXPECT_EQ(listener.repaints, 2);
}
