/*
 * Paints a push button from the image that matches its state and centres its measured caption on
 * top. Each setter stores its value and calls invalidate() to ask for a repaint.
 */
#include "ui/button_element.h"

#include "ui/compositing.h"
#include "ui/text.h"

#include <algorithm>

ButtonElement::ButtonElement() {
    setStateFlags(element_flags::Enabled | element_flags::Visible | element_flags::ShowsHover |
                  element_flags::ShowsPressed);
    setHitTestCode(1);
}

void ButtonElement::paint(Image &canvas, int state) {
    if (state == ElementHover)
        drawImage(canvas, rect(), hoverImage());
    else if (state == ElementPressed)
        drawImage(canvas, rect(), pressedImage_);
    else
        Element::paint(canvas, ElementNormal);
    if (caption_.isEmpty())
        return;
    // The caption box is cut to the button's size and centred on it. A 60-wide caption on a button
    // spanning 0 to 100 has centreX 50 and starts at 20.
    const int width = std::min(captionSize_.width(), rect().width());
    const int height = std::min(captionSize_.height(), rect().height());
    const int centreX = (rect().left + rect().right) / 2;
    const int centreY = (rect().top + rect().bottom) / 2;
    drawText(canvas, Rect::fromSize(centreX - width / 2, centreY - height / 2, width, height), caption_,
             captionColour_);
}

void ButtonElement::setPressedImage(const Image &image) {
    pressedImage_ = image;
    invalidate();
}

void ButtonElement::setCaption(const QString &caption) {
    caption_ = caption;
    captionSize_ = measureText(caption);
    invalidate();
}

void ButtonElement::setCaptionColour(quint32 argb) {
    captionColour_ = argb;
    invalidate();
}
