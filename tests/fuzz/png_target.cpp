/*
 * Decodes any input as a PNG. When an image comes back, it checks that the size is positive and
 * within Image::kMaxPixels, that the buffer holds exactly four bytes per pixel, and that every
 * pixel is premultiplied.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "res/image.h"

void fuzzPng(const std::uint8_t *data, std::size_t size) {
    const Image image = decodePng(data, size);
    if (image.isNull())
        return;
    // The product is taken in long long so that large dimensions cannot overflow int before the
    // comparison.
    if (image.width() <= 0 || image.height() <= 0 ||
        static_cast<long long>(image.width()) * image.height() > Image::kMaxPixels)
        fuzzFailure("png", "a decoded image has a size outside the limits");
    // For example, a 3 by 2 image must hold exactly 24 bytes.
    if (image.byteCount() != static_cast<std::size_t>(image.width()) * image.height() * 4)
        fuzzFailure("png", "a decoded image's buffer does not match its size");
    // Premultiplied: no colour byte may exceed its alpha.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const unsigned char *pixel = image.pixel(x, y);
            // Alpha is byte 3 of each pixel, and each of the three colour bytes must be at most
            // that value.
            if (pixel[0] > pixel[3] || pixel[1] > pixel[3] || pixel[2] > pixel[3])
                fuzzFailure("png", "a colour byte exceeds its alpha");
        }
    }
}
