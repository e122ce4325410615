#pragma once

#include "res/image.h"
#include "ui/rect.h"

#include <QSize>
#include <QString>

/// Whole-pixel size of `text` in the system general font at 10 points (see
/// platform::measureText). UI thread.
QSize measureText(const QString &text);

/// Draws `text` from `clip`'s top-left corner in `argb` (0xAARRGGBB), clipped
/// to `clip` and to the canvas. UI thread.
void drawText(Image &canvas, const Rect &clip, const QString &text, quint32 argb);
