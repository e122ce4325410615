#include "ui/compositing.h"

#include "tests/ui/image_fixture.h"

#include <gtest/gtest.h>

using uitest::bytesAt;
using uitest::solidImage;

namespace {

/// A canvas whose pixel (x, y) holds B = x, G = y, R = 100, A = 255, so any
/// pixel that moves or goes missing shows.
Image markedImage(int width, int height) {
    Image image(nullptr, false, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *p = image.pixel(x, y);
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 100;
            p[3] = 255;
        }
    return image;
}

int countNonZero(const Image &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += bytesAt(image, x, y) != 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(Compositing, HalfAlphaFillOverTransparentCanvasIsPremultiplied) {
    Image canvas(nullptr, false, 4, 4);
    fillRect(canvas, Rect{1, 1, 3, 3}, 0x80FF8040); // A 128, R 255, G 128, B 64
    // Each colour byte is colour × 128 / 255, truncated: B 32, G 64, R 128; alpha 128.
    const quint32 expected = (32u << 24) | (64u << 16) | (128u << 8) | 128u;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(bytesAt(canvas, x, y), inside ? expected : 0u) << x << "," << y;
        }
}

TEST(Compositing, FillRulesForAlphaZeroFullAndPartial) {
    struct Case {
        unsigned char base; // every byte of the pixel before the fill
        quint32 colour;
        quint32 expected; // 0xBBGGRRAA after it
    };
    const Case cases[] = {
        {255, 0x00123456, 0xFFFFFFFF}, // alpha 0 draws nothing
        {255, 0xFF102030, 0x302010FF}, // alpha 255 overwrites
        {255, 0x80000000, 0x7F7F7FFF}, // 255 × 127 / 255 = 127; alpha 127 + 128
        {100, 0x80000000, 0x313131B1}, // 100 × 127 / 255 = 49.8, truncated to 49; alpha 49 + 128
        {0, 0x40FF0000, 0x00004040},   // red at alpha 64 over transparent: 255 × 64 / 255 = 64
    };
    for (const Case &c : cases) {
        Image canvas = solidImage(2, 2, c.base, c.base, c.base, c.base);
        fillRect(canvas, Rect{0, 0, 2, 2}, c.colour);
        EXPECT_EQ(bytesAt(canvas, 1, 1), c.expected) << std::hex << c.colour << " over " << int(c.base);
    }
}

TEST(Compositing, ImageOverFillIsSourceOver) {
    Image canvas(nullptr, false, 3, 3);
    fillRect(canvas, Rect{0, 0, 3, 3}, 0xFF0000FF); // opaque blue
    // R 255, G 128, B 0 at alpha 128, premultiplied as decoded: B 0, G 64, R 128.
    const Image source = solidImage(1, 1, 0, 64, 128, 128);
    drawImage(canvas, Rect{1, 1, 2, 2}, source);
    // Each byte: (255 − 128) × destination / 255 + source.
    EXPECT_EQ(bytesAt(canvas, 1, 1), (127u << 24) | (64u << 16) | (128u << 8) | 255u);
    EXPECT_EQ(bytesAt(canvas, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(bytesAt(canvas, 2, 2), 0xFF0000FFu);
}

TEST(Compositing, TransparentSourceLeavesCanvasAlone) {
    Image canvas = solidImage(2, 2, 10, 20, 30, 40);
    drawImage(canvas, Rect{0, 0, 2, 2}, solidImage(2, 2, 0, 0, 0, 0));
    EXPECT_EQ(bytesAt(canvas, 0, 0), 0x0A141E28u);
}

TEST(Compositing, ImageIsClippedToCanvasAndRectWithoutSliding) {
    struct Case {
        const char *name;
        Rect destination;
        // Expected canvas pixel (x, y) <- source pixel (sx, sy), for two probes.
        int x1, y1, sx1, sy1;
        int x2, y2, sx2, sy2;
        int drawnPixels;
    };
    const Case cases[] = {
        {"inside", Rect{1, 1, 4, 4}, 1, 1, 0, 0, 3, 3, 2, 2, 9},
        {"off top-left", Rect{-1, -2, 2, 1}, 0, 0, 1, 2, 1, 0, 2, 2, 2},
        {"off bottom-right", Rect{4, 4, 7, 7}, 4, 4, 0, 0, 4, 4, 0, 0, 1},
        {"rect smaller than image", Rect{0, 0, 2, 1}, 0, 0, 0, 0, 1, 0, 1, 0, 2},
        {"rect larger than image", Rect{2, 2, 5, 5}, 2, 2, 0, 0, 4, 4, 2, 2, 9},
    };
    const Image source = markedImage(3, 3);
    for (const Case &c : cases) {
        Image canvas(nullptr, false, 5, 5);
        drawImage(canvas, c.destination, source);
        EXPECT_EQ(bytesAt(canvas, c.x1, c.y1), bytesAt(source, c.sx1, c.sy1)) << c.name;
        EXPECT_EQ(bytesAt(canvas, c.x2, c.y2), bytesAt(source, c.sx2, c.sy2)) << c.name;
        EXPECT_EQ(countNonZero(canvas), c.drawnPixels) << c.name;
    }
}

TEST(Compositing, NothingDrawnOutsideCanvas) {
    Image canvas(nullptr, false, 4, 4);
    drawImage(canvas, Rect{4, 0, 7, 3}, markedImage(3, 3));
    drawImage(canvas, Rect{-3, -3, 0, 0}, markedImage(3, 3));
    fillRect(canvas, Rect{-5, 4, 10, 9}, 0xFFFFFFFF);
    EXPECT_EQ(countNonZero(canvas), 0);
    fillRect(canvas, Rect{-2, -2, 2, 2}, 0xFFFFFFFF);
    EXPECT_EQ(countNonZero(canvas), 4);
    // Empty images and canvases are harmless.
    drawImage(canvas, Rect{0, 0, 4, 4}, Image());
    Image empty;
    fillRect(empty, Rect{0, 0, 4, 4}, 0xFFFFFFFF);
    drawImage(empty, Rect{0, 0, 4, 4}, markedImage(3, 3));
    EXPECT_EQ(countNonZero(canvas), 4);
}
