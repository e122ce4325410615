#include "res/image.h"
#include "res/resource.h"

#include <png.h>

#include <cstdint>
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

std::uint32_t bigEndian32(const unsigned char *bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// libpng reads a text or palette chunk into a buffer of the length the chunk
// declares and clears that buffer before it finds the data missing: 150 bytes
// declaring a 2 GB text chunk make it fill 2 GB of memory. So every chunk up to
// the end marker must lie within the bytes, its checksum included, before
// libpng sees them; libpng would refuse a file cut short anyway. Bytes that
// are no PNG at all are left to libpng's own message.
bool chunksLieWithin(const unsigned char *bytes, std::size_t size) {
    static const unsigned char kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    constexpr std::size_t kHeader = 8; // length and type
    constexpr std::size_t kChecksum = 4;
    if (bytes == nullptr || size < sizeof kSignature ||
        std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return true;
    std::size_t at = sizeof kSignature;
    while (size - at >= kHeader) {
        const std::size_t length = bigEndian32(bytes + at);
        const bool last = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
        const std::size_t left = size - at - kHeader;
        if (length > left || left - length < kChecksum)
            return false;
        at += kHeader + length + kChecksum;
        if (last)
            return true;
    }
    return false;
}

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
    if (!chunksLieWithin(static_cast<const unsigned char *>(bytes), size))
        return reportFailure("a chunk runs past the end of the data");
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
