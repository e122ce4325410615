/*
 * Constructs an image either wrapping the caller's pixels or over a new shared buffer, checking
 * the size before any field is set, so a rejected size leaves the empty image.
 */
#include "res/image.h"

#include <cstring>

Image::Image(unsigned char *pixels, bool copy, int width, int height) {
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return;
    width_ = width;
    height_ = height;
    if (pixels != nullptr && !copy) {
        pixels_ = pixels;
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The () zero-fills the buffer.
    owner_.reset(new unsigned char[bytes]());
    pixels_ = owner_.get();
    if (pixels != nullptr)
        std::memcpy(pixels_, pixels, bytes);
}

std::size_t Image::byteCount() const {
    return pixels_ == nullptr ? 0 : static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
}
