/*
 * Keeps a memory DC with a 32-bit DIB section selected into it. resize makes the section, and
 * reset selects the DC's earlier bitmap back in before deleting the section, so a bitmap is never
 * deleted while it is selected. The DC is made on the first successful resize, reused afterwards,
 * and deleted only by the destructor.
 */
#include "platform/win32/dib_canvas.h"

namespace platform::win32 {

DibCanvas::~DibCanvas() {
    reset();
    if (dc_ != nullptr)
        DeleteDC(dc_);
}

void DibCanvas::reset() {
    if (bitmap_ != nullptr) {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
    }
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = 0;
    height_ = 0;
}

bool DibCanvas::resize(int width, int height) {
    // The same size with bits already present changes nothing and keeps the pixels. Any other call
    // drops the old section first, so a failed resize leaves the canvas empty.
    if (bits_ != nullptr && width == width_ && height == height_)
        return true;
    reset();
    if (width <= 0 || height <= 0)
        return false;
    if (dc_ == nullptr)
        dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top to bottom, as the canvas does.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    bitmap_ = bitmap;
    // previous_ holds the DC's original bitmap so that reset can put it back.
    previous_ = SelectObject(dc_, bitmap);
    bits_ = bits;
    width_ = width;
    height_ = height;
    return true;
}

} // namespace platform::win32
