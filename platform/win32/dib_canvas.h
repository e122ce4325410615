#pragma once

#include <windows.h>

namespace platform::win32 {

/// A 32-bit top-down DIB section selected into its own memory DC: pixels in
/// B, G, R, A byte order, rows top to bottom, no padding. Move-less, UI thread.
class DibCanvas {
  public:
    DibCanvas() = default;
    ~DibCanvas();
    DibCanvas(const DibCanvas &) = delete;
    DibCanvas &operator=(const DibCanvas &) = delete;

    /// Makes the section `width` × `height` (contents undefined after a size
    /// change). False, leaving the canvas empty, when GDI cannot make it.
    bool resize(int width, int height);
    void reset();

    bool isNull() const { return bits_ == nullptr; }
    unsigned char *bits() const { return static_cast<unsigned char *>(bits_); }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void *bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform::win32
