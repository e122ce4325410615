/*
 * Shared drawing helpers for the skins. canvas gives a transparent premultiplied image, prepare
 * turns on smooth rendering, and withAlpha clamps an opacity before applying it. glow, logo and
 * shadow each save the painter's state, paint, and restore it, so a caller can chain them on one
 * painter without a pen, brush or transform carrying over from one call to the next.
 */
#include "tools/skins/theme.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace skins::theme {

QImage canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor withAlpha(QColor color, double alpha) {
    // Opacity is clamped to 0..1, so callers can pass products such as strength * 0.55 with a
    // strength above 1 and simply get full opacity.
    color.setAlphaF(qBound(0.0, alpha, 1.0));
    return color;
}

void prepare(QPainter &painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// The four stops fade the colour outward: full strength at the centre, 55% at 0.35 of the radius,
// 15% at 0.7 and nothing at the edge. With strength 0.8 the alphas are 0.8, 0.44, 0.12 and 0.
void glow(QPainter &painter, QPointF center, double radius, QColor color, double strength) {
    QRadialGradient gradient(center, radius);
    gradient.setColorAt(0.0, withAlpha(color, strength));
    gradient.setColorAt(0.35, withAlpha(color, strength * 0.55));
    gradient.setColorAt(0.7, withAlpha(color, strength * 0.15));
    gradient.setColorAt(1.0, withAlpha(color, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(center, radius, radius);
    painter.restore();
}

void logo(QPainter &painter, const QRectF &rect) {
    // Only the rect's width is used, so the tile is always a square of side s anchored at the
    // rect's top-left corner, whatever the rect's height.
    const double s = rect.width();
    painter.save();
    painter.translate(rect.topLeft());

    QLinearGradient fill(0, 0, s, s);
    fill.setColorAt(0.0, QColor(0xFF, 0x7E, 0x5A));
    fill.setColorAt(0.55, kAccent);
    fill.setColorAt(1.0, kAccentDeep);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.23, s * 0.23);

    // A faint sheen across the upper half gives the tile some depth.
    QLinearGradient sheen(0, 0, 0, s * 0.6);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    // The sheen reuses the tile's corner radius so its rounded top corners lie exactly on the
    // tile's. Its square bottom edge at 0.6 s falls inside the tile and is hidden by the fade to
    // zero.
    painter.drawRoundedRect(QRectF(0, 0, s, s * 0.6), s * 0.23, s * 0.23);

    // The tail crosses the ring, as a Q's does; starting outside it would turn
    // the mark into a magnifying glass.
    const QPointF centre(s * 0.5, s * 0.48);
    QPen ring(Qt::white, s * 0.085, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, s * 0.25, s * 0.25);
    // Worked check: the tail starts 0.1 s right and 0.15 s below the centre, about 0.18 s away,
    // which is inside the 0.25 s ring. It ends about 0.39 s away, outside the ring.
    painter.drawLine(QPointF(s * 0.6, s * 0.63), QPointF(s * 0.74, s * 0.79));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, s * 0.095, s * 0.095);
    painter.restore();
}

void shadow(QPainter &painter, const QRectF &rect, double radius, double spread, double strength) {
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = 12;
    // Layers run from the widest to the narrowest, and each is shifted down by 0.35 of the spread,
    // so overlapping translucent layers darken toward the middle. With strength 1 the outermost
    // layer gets alpha 3 of 255 and the innermost 43.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        const double alpha = strength * (1.0 - static_cast<double>(i) / (steps + 1)) / steps * 2.2;
        painter.setBrush(QColor(0, 0, 0, qBound(0, static_cast<int>(alpha * 255), 255)));
        painter.drawRoundedRect(rect.adjusted(-grow, -grow + spread * 0.35, grow, grow + spread * 0.35),
                                radius + grow, radius + grow);
    }
    painter.restore();
}

} // namespace skins::theme
