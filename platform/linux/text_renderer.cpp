#include "platform/text_renderer.h"

#include "platform/linux/general_font.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace platform {

namespace {

// 96 dpi in dots per metre. Text is laid out for this resolution whatever the
// screen reports, so a page looks the same on every display and off-screen.
constexpr int kDotsPerMetre = 3780;

/// A tiny image that stands for the canvas when measuring.
const QImage &measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kDotsPerMetre);
        image.setDotsPerMeterY(kDotsPerMetre);
        return image;
    }();
    return device;
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

} // namespace

QSize measureText(const QString &text) {
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetricsF metrics(generalFont(), &measuringDevice());
    const QSizeF size = metrics.size(kTextFlags, text);
    return QSize(static_cast<int>(std::floor(size.width())), static_cast<int>(std::floor(size.height())));
}

void drawText(unsigned char *bgra, int width, int height, const QRect &clip, const QString &text,
              quint32 argb) {
    if (bgra == nullptr || width <= 0 || height <= 0 || text.isEmpty())
        return;
    const QRect area = clip.intersected(QRect(0, 0, width, height));
    if (area.isEmpty())
        return;
    QImage canvas(bgra, width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    canvas.setDotsPerMeterX(kDotsPerMetre);
    canvas.setDotsPerMeterY(kDotsPerMetre);
    QPainter painter(&canvas);
    painter.setClipRect(area);
    painter.setFont(generalFont());
    painter.setPen(QColor::fromRgba(argb));
    painter.drawText(QRectF(clip.x(), clip.y(), 0, 0), kTextFlags, text);
}

} // namespace platform
