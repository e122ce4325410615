#pragma once

#include <QString>

#include <cstddef>
#include <memory>

/// A 32-bit picture: width × height pixels in the byte order blue, green, red,
/// alpha, colours premultiplied by alpha, rows top to bottom without padding.
/// Copies share one pixel buffer; an owned buffer goes with its last copy. An
/// image may instead wrap pixels that someone else owns (a window canvas). An
/// empty image has no buffer. Not synchronised: share across threads read-only.
class Image {
  public:
    /// The empty image.
    Image() = default;
    /// With `pixels` null or `copy` set, a new zero-filled owned buffer of
    /// width × height × 4 bytes (holding a copy of `pixels` when given);
    /// otherwise `pixels` is wrapped and must outlive every copy. A size that is
    /// not positive or too large for memory gives the empty image.
    Image(unsigned char *pixels, bool copy, int width, int height);

    /// True for the empty image.
    bool isNull() const { return pixels_ == nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Bytes per row: width × 4.
    int stride() const { return width_ * 4; }
    /// Size of the pixel buffer in bytes; 0 for the empty image.
    std::size_t byteCount() const;
    /// Whether the buffer belongs to the image (false when it wraps foreign pixels).
    bool ownsPixels() const { return owner_ != nullptr; }
    /// The pixel buffer shared by all copies; null for the empty image.
    unsigned char *bits() const { return pixels_; }
    /// Pointer to pixel (x, y), which must lie inside the image.
    unsigned char *pixel(int x, int y) const {
        return pixels_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
    }

    /// Largest width × height an image may have (keeps a hostile PNG header from
    /// asking for gigabytes).
    static constexpr long long kMaxPixels = 64LL * 1024 * 1024;

  private:
    std::shared_ptr<unsigned char[]> owner_;
    unsigned char *pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

/// Decodes a PNG held in memory into a premultiplied BGRA image. Palette, grey
/// and 16-bit PNGs are converted to 8-bit BGRA; pictures without alpha get
/// alpha 255; each colour byte becomes colour × alpha / 255, truncated. Null or
/// empty input and corrupt data print "pngLoad: <libpng's message>" on standard
/// output and give the empty image. Any thread.
Image decodePng(const void *bytes, std::size_t size);

/// The embedded PNG `name` (see loadResource) decoded by decodePng; the empty
/// image when it is missing or broken. Any thread.
Image loadImage(const QString &name);
