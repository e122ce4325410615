/*
 * Thin bridges from the UI types to the platform text renderer; drawText returns early on a null
 * canvas or an empty clip before handing over the raw pixels.
 */
#include "ui/text.h"

#include "platform/text_renderer.h"

QSize measureText(const QString &text) {
    return platform::measureText(text);
}

void drawText(Image &canvas, const Rect &clip, const QString &text, quint32 argb) {
    if (canvas.isNull() || clip.isEmpty())
        return;
    platform::drawText(canvas.bits(), canvas.width(), canvas.height(), clip.toQRect(), text, argb);
}
