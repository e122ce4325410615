/*
 * TextElement stores its text and colour and paints them through drawText. setText with auto-size
 * re-places the rect from the measured size; otherwise it only asks for a repaint.
 */
#include "ui/text_element.h"

#include "ui/alignment.h"
#include "ui/text.h"

TextElement::TextElement() {
    setStateFlags(element_flags::Visible);
}

void TextElement::paint(Image &canvas, int) {
    drawText(canvas, rect(), text_, colour_);
}

void TextElement::setText(const QString &text) {
    text_ = text;
    if (autoSize_) {
        const QSize size = measureText(text);
        setRect(placeRect(anchor(), alignment(), size.width(), size.height()));
    } else {
        invalidate();
    }
}

void TextElement::setColour(quint32 argb) {
    colour_ = argb;
    invalidate();
}
