/*
 * Composites 4-byte pixels into a canvas image. Images are blended as premultiplied source-over,
 * fills premultiply their colour before blending, and clearing zeroes every byte. Both drawing
 * routines first clip their rectangle to the canvas, then walk rows through Image::pixel, moving
 * four bytes per pixel.
 */
#include "ui/compositing.h"

#include <cstring>

namespace {

Rect boundsOf(const Image &image) {
    return Rect{0, 0, image.width(), image.height()};
}

} // namespace

void drawImage(Image &canvas, const Rect &destination, const Image &source) {
    if (canvas.isNull() || source.isNull())
        return;
    const Rect visible = destination.intersected(boundsOf(canvas));
    if (visible.isEmpty())
        return;
    // Whatever the canvas cuts off at the left or top is skipped in the source
    // too, so a partly hidden image keeps its place instead of sliding in.
    const int sourceX = visible.left - destination.left;
    const int sourceY = visible.top - destination.top;
    // The size is also limited by what remains of the source after the skip. A 20-wide source at
    // left −5 gets sourceX 5, so at most 15 columns are drawn.
    const int width = std::min(visible.width(), source.width() - sourceX);
    const int height = std::min(visible.height(), source.height() - sourceY);
    if (width <= 0 || height <= 0)
        return;
    for (int row = 0; row < height; ++row) {
        const unsigned char *from = source.pixel(sourceX, sourceY + row);
        unsigned char *to = canvas.pixel(visible.left, visible.top + row);
        for (int column = 0; column < width; ++column, from += 4, to += 4) {
            const unsigned alpha = from[3];
            // An opaque source pixel is copied as it is, which skips the division.
            if (alpha == 0xFF) {
                std::memcpy(to, from, 4);
                continue;
            }
            const unsigned keep = 255 - alpha;
            for (int byte = 0; byte < 4; ++byte) {
                // With alpha 128, destination 200 and source 100: 127 × 200 / 255 = 99, plus 100 =
                // 199.
                const unsigned value = keep * to[byte] / 255 + from[byte];
                // Only a source that is not truly premultiplied can overflow.
                to[byte] = static_cast<unsigned char>(std::min(value, 255u));
            }
        }
    }
}

void fillRect(Image &canvas, const Rect &rect, quint32 argb) {
    const unsigned alpha = argb >> 24;
    if (canvas.isNull() || alpha == 0)
        return;
    const Rect area = rect.intersected(boundsOf(canvas));
    if (area.isEmpty())
        return;
    // Bytes go blue, green, red, alpha, with each colour channel premultiplied; 0x80FF0000 becomes
    // {0, 0, 128, 128}.
    const unsigned char colour[4] = {
        static_cast<unsigned char>((argb & 0xFF) * alpha / 255),
        static_cast<unsigned char>(((argb >> 8) & 0xFF) * alpha / 255),
        static_cast<unsigned char>(((argb >> 16) & 0xFF) * alpha / 255),
        static_cast<unsigned char>(alpha),
    };
    const unsigned keep = 255 - alpha;
    for (int y = area.top; y < area.bottom; ++y) {
        unsigned char *to = canvas.pixel(area.left, y);
        for (int x = area.left; x < area.right; ++x, to += 4) {
            if (alpha == 255) {
                std::memcpy(to, colour, 4);
                continue;
            }
            for (int byte = 0; byte < 4; ++byte)
                to[byte] = static_cast<unsigned char>(to[byte] * keep / 255 + colour[byte]);
        }
    }
}

void clearCanvas(Image &canvas) {
    if (!canvas.isNull())
        std::memset(canvas.bits(), 0, canvas.byteCount());
}
