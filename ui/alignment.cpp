/*
 * Computes where a width × height rectangle sits around an anchor for a nine-position alignment
 * code.
 */
#include "ui/alignment.h"

Rect placeRect(const QPoint &anchor, int alignment, int width, int height) {
    if (alignment < 0 || alignment > 8)
        return Rect{};
    const int column = alignment % 3;
    const int row = alignment / 3;
    // Code 5 gives column 2 and row 1, so left = x − width and top = y − height / 2.
    const int left = anchor.x() - (column == 0 ? 0 : column == 1 ? width / 2 : width);
    const int top = anchor.y() - (row == 0 ? 0 : row == 1 ? height / 2 : height);
    return Rect::fromSize(left, top, width, height);
}
