#pragma once

#include "res/image.h"
#include "ui/rect.h"

#include <QtGlobal>

/// Draws `source` with its top-left corner at `destination`'s top-left, limited
/// to `destination` and to the canvas, as premultiplied source-over in integers:
/// each byte becomes (255 − source alpha) × destination / 255 + source. Parts of
/// the destination that fall off the canvas cut the matching part of the
/// source. Empty images or rectangles draw nothing.
void drawImage(Image &canvas, const Rect &destination, const Image &source);

/// Fills `rect` (limited to the canvas) with `argb` (0xAARRGGBB, not
/// premultiplied): nothing when alpha is 0, plain overwrite when it is 255,
/// otherwise each byte becomes destination × (255 − alpha) / 255 + the colour's
/// premultiplied byte (colour × alpha / 255; alpha itself for the alpha byte).
void fillRect(Image &canvas, const Rect &rect, quint32 argb);

/// Sets every byte of the canvas to 0 (fully transparent).
void clearCanvas(Image &canvas);
