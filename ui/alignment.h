#pragma once

#include "ui/rect.h"

#include <QPoint>

/// Where a rectangle of `width` × `height` lies relative to `anchor` for an
/// alignment code: 0 to 2 put the anchor on the top edge (at the left end, the
/// middle, the right end), 3 to 5 on the vertical middle, 6 to 8 on the bottom
/// edge, in the same left, middle, right order. Halves are truncated toward
/// zero. Any other code gives the all-zero rectangle.
Rect placeRect(const QPoint &anchor, int alignment, int width, int height);
