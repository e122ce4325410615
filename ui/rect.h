#pragma once

#include <QRect>

#include <algorithm>

/// A rectangle by its edges: left and top inside, right and bottom just outside,
/// so width = right − left. All zero is the empty rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    /// Left and top edges count as inside, right and bottom edges do not.
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect intersected(const Rect &other) const {
        return Rect{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
    }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static Rect fromSize(int left, int top, int width, int height) {
        return Rect{left, top, left + width, top + height};
    }
    bool operator==(const Rect &other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Rect &other) const { return !(*this == other); }
};
