#include "res/image.h"
#include "res/resource.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace {

// Owns libpng's simplified-interface state; png_image_free is safe to call on a
// control block libpng already released after an error.
class PngReadState {
  public:
    PngReadState() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngReadState() { png_image_free(&image_); }
    PngReadState(const PngReadState &) = delete;
    PngReadState &operator=(const PngReadState &) = delete;

    png_image &image() { return image_; }
    // Warnings alone (value 1) leave a usable picture behind.
    bool failed() const { return (image_.warning_or_error & PNG_IMAGE_ERROR) != 0; }

  private:
    png_image image_;
};

Image reportFailure(const char *message) {
    std::printf("pngLoad: %s\n", message);
    std::fflush(stdout);
    return Image();
}

void premultiply(Image &image) {
    unsigned char *p = image.bits();
    const std::size_t count = image.byteCount();
    for (std::size_t i = 0; i < count; i += 4) {
        const unsigned alpha = p[i + 3];
        p[i] = static_cast<unsigned char>(p[i] * alpha / 255);
        p[i + 1] = static_cast<unsigned char>(p[i + 1] * alpha / 255);
        p[i + 2] = static_cast<unsigned char>(p[i + 2] * alpha / 255);
    }
}

} // namespace

Image decodePng(const void *bytes, std::size_t size) {
    PngReadState state;
    png_image &png = state.image();
    png_image_begin_read_from_memory(&png, bytes, size);
    if (state.failed())
        return reportFailure(png.message);

    if (static_cast<long long>(png.width) * png.height > Image::kMaxPixels)
        return reportFailure("image too large");
    Image image(nullptr, true, static_cast<int>(png.width), static_cast<int>(png.height));
    if (image.isNull())
        return reportFailure("image too large");

    png.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&png, nullptr, image.bits(), image.stride(), nullptr);
    // A stream that breaks off after a good header fails only here.
    if (state.failed())
        return reportFailure(png.message);

    premultiply(image);
    return image;
}

Image loadImage(const QString &name) {
    const QByteArray bytes = loadResource(name);
    return decodePng(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
