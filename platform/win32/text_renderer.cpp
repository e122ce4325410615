#include "platform/text_renderer.h"

#include "platform/win32/gdiplus_session.h"

#include <windows.h>
// GDI+ needs the COM declarations that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>

#include <cmath>
#include <string>

namespace platform {

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

constexpr REAL kPointSize = 10.0f;

/// Deletes a GDI+ object of the flat interface with its own function.
template <typename Object, GpStatus(WINGDIPAPI *Delete)(Object *)> class GdipHandle {
  public:
    GdipHandle() = default;
    ~GdipHandle() {
        if (object_ != nullptr)
            Delete(object_);
    }
    GdipHandle(const GdipHandle &) = delete;
    GdipHandle &operator=(const GdipHandle &) = delete;
    Object **out() { return &object_; }
    Object *get() const { return object_; }

  private:
    Object *object_ = nullptr;
};

using FontFamily = GdipHandle<GpFontFamily, GdipDeleteFontFamily>;
using Font = GdipHandle<GpFont, GdipDeleteFont>;
using Graphics = GdipHandle<GpGraphics, GdipDeleteGraphics>;
using Brush = GdipHandle<GpBrush, GdipDeleteBrush>;

GpStatus WINGDIPAPI disposeBitmap(GpBitmap *bitmap) {
    return GdipDisposeImage(bitmap);
}
using Bitmap = GdipHandle<GpBitmap, disposeBitmap>;

/// Whether GDI+ knows a family called `face`.
bool isKnownFamily(const std::wstring &face) {
    FontFamily family;
    return !face.empty() && GdipCreateFontFamilyFromName(face.c_str(), nullptr, family.out()) == Ok;
}

/// The face of the system's message font (the one dialogs use). GDI+ knows
/// only real families, so when that name is one GDI substitutes (Wine's "MS
/// Shell Dlg", or a face that is not installed), the face GDI really draws it
/// with is taken. Empty when neither is known to GDI+. Read once.
std::wstring resolveMessageFontFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return std::wstring();
    const std::wstring named = metrics.lfMessageFont.lfFaceName;
    if (isKnownFamily(named))
        return named;
    std::wstring drawnWith;
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = CreateCompatibleDC(nullptr);
    if (font != nullptr && dc != nullptr) {
        HGDIOBJ previous = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        if (GetTextFaceW(dc, LF_FACESIZE, face) > 0)
            drawnWith = face;
        SelectObject(dc, previous);
    }
    if (dc != nullptr)
        DeleteDC(dc);
    if (font != nullptr)
        DeleteObject(font);
    return isKnownFamily(drawnWith) ? drawnWith : std::wstring();
}

const std::wstring &messageFontFace() {
    static const std::wstring face = resolveMessageFontFace();
    return face;
}

/// The generic sans-serif family, looked up once and kept for the process.
GpFontFamily *sansSerif() {
    static GpFontFamily *const family = [] {
        GpFontFamily *found = nullptr;
        return GdipGetGenericFontFamilySansSerif(&found) == Ok ? found : nullptr;
    }();
    return family;
}

/// Whether `text` holds Chinese, Japanese or Korean characters.
bool holdsCjk(const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

/// An installed face that carries Chinese characters; empty when none is
/// known. GDI+ draws every character in the font it is given, without falling
/// back to another font (under Wine the message font's face has no Chinese
/// glyphs at all), so texts that need them are drawn in such a face. Read once.
const std::wstring &cjkFace() {
    static const std::wstring face = [] {
        const wchar_t *const candidates[] = {
            L"Microsoft YaHei UI",  L"Microsoft YaHei",    L"SimSun", L"Noto Sans CJK SC", L"Noto Sans SC",
            L"WenQuanYi Micro Hei", L"Droid Sans Fallback"};
        for (const wchar_t *candidate : candidates) {
            if (isKnownFamily(candidate))
                return std::wstring(candidate);
        }
        return std::wstring();
    }();
    return face;
}

/// The font for `text`: the message font's face at 10 points (a face with
/// Chinese characters for text that holds them), or sans-serif when that face
/// is not installed. False when neither can be made. Made for each use: GDI+
/// fonts are not to be shared between threads.
bool makeFont(Font &font, const QString &text) {
    const std::wstring &face = holdsCjk(text) && !cjkFace().empty() ? cjkFace() : messageFontFace();
    FontFamily family;
    if (!face.empty() && GdipCreateFontFamilyFromName(face.c_str(), nullptr, family.out()) == Ok &&
        GdipCreateFont(family.get(), kPointSize, FontStyleRegular, UnitPoint, font.out()) == Ok)
        return true;
    GpFontFamily *fallback = sansSerif();
    return fallback != nullptr &&
           GdipCreateFont(fallback, kPointSize, FontStyleRegular, UnitPoint, font.out()) == Ok;
}

/// The text as GDI+ takes it; wchar_t is UTF-16 on this system.
const WCHAR *wide(const QString &text) {
    return reinterpret_cast<const WCHAR *>(text.utf16());
}

} // namespace

QSize measureText(const QString &text) {
    if (text.isEmpty() || !win32::ensureGdiplus())
        return QSize(0, 0);
    Font font;
    if (!makeFont(font, text))
        return QSize(0, 0);
    // A memory DC like the screen's: the same resolution the canvas is drawn at.
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return QSize(0, 0);
    QSize size(0, 0);
    {
        Graphics graphics;
        const RectF layout(0, 0, 0, 0);
        RectF bounds;
        if (GdipCreateFromHDC(dc, graphics.out()) == Ok &&
            GdipMeasureString(graphics.get(), wide(text), text.size(), font.get(), &layout, nullptr, &bounds,
                              nullptr, nullptr) == Ok)
            size = QSize(static_cast<int>(std::floor(bounds.Width)),
                         static_cast<int>(std::floor(bounds.Height)));
    }
    DeleteDC(dc);
    return size;
}

void drawText(unsigned char *bgra, int width, int height, const QRect &clip, const QString &text,
              quint32 argb) {
    if (bgra == nullptr || width <= 0 || height <= 0 || text.isEmpty())
        return;
    const QRect area = clip.intersected(QRect(0, 0, width, height));
    if (area.isEmpty() || !win32::ensureGdiplus())
        return;
    Font font;
    if (!makeFont(font, text))
        return;
    // The bitmap works on the canvas's own pixels: premultiplied B, G, R, A
    // words are exactly GDI+'s 32-bit PARGB.
    Bitmap bitmap;
    Graphics graphics;
    Brush brush;
    if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, bgra, bitmap.out()) !=
            Ok ||
        GdipGetImageGraphicsContext(bitmap.get(), graphics.out()) != Ok ||
        GdipSetClipRectI(graphics.get(), area.x(), area.y(), area.width(), area.height(),
                         CombineModeReplace) != Ok ||
        GdipCreateSolidFill(argb, reinterpret_cast<GpSolidFill **>(brush.out())) != Ok)
        return;
    const RectF layout(static_cast<REAL>(clip.x()), static_cast<REAL>(clip.y()), 0, 0);
    GdipDrawString(graphics.get(), wide(text), text.size(), font.get(), &layout, nullptr, brush.get());
}

} // namespace platform
