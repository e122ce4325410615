#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

/// Size in whole pixels (fractions dropped) that drawText needs for `text`
/// (lines split at line feeds), in the system's general font at 10 points on a
/// 96-dpi canvas. Empty text measures 0 × 0. Needs a ready WindowSystem; UI thread.
QSize measureText(const QString &text);

/// Draws `text` with its first line's top-left corner at `clip`'s top-left
/// into the premultiplied BGRA pixels `bgra` (`width` × `height`, no row
/// padding), in the font of measureText and the colour `argb` (0xAARRGGBB, not
/// premultiplied), blended over what is there; nothing lands outside `clip` or
/// the canvas. Empty text or an empty clip draws nothing. Needs a ready
/// WindowSystem; UI thread.
void drawText(unsigned char *bgra, int width, int height, const QRect &clip, const QString &text,
              quint32 argb);

} // namespace platform
