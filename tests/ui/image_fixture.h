#pragma once

// Image helpers of the window tests that need no window system, so the
// compositing tests build for every system.
#include "res/image.h"

#include <QtGlobal>

namespace uitest {

/// A width × height image of one premultiplied BGRA colour.
inline Image solidImage(int width, int height, unsigned char b, unsigned char g, unsigned char r,
                        unsigned char a) {
    Image image(nullptr, false, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char *p = image.pixel(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = a;
        }
    return image;
}

/// The four bytes of pixel (x, y) as 0xBBGGRRAA for readable comparisons.
inline quint32 bytesAt(const Image &image, int x, int y) {
    const unsigned char *p = image.pixel(x, y);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

} // namespace uitest
