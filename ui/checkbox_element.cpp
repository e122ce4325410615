/*
 * Draws a check box by choosing one of four box images from the checked flag and the paint state,
 * putting it at the left and the caption after it. A click flips the flag, and each setter stores
 * its value and asks for a repaint.
 */
#include "ui/checkbox_element.h"

#include "ui/compositing.h"
#include "ui/text.h"

namespace {
// Space between the box image and the caption.
constexpr int kCaptionGap = 10;
} // namespace

CheckboxElement::CheckboxElement() {
    setStateFlags(element_flags::Enabled | element_flags::Visible | element_flags::ShowsHover |
                  element_flags::ShowsPressed);
    setHitTestCode(1);
}

void CheckboxElement::onClick() {
    setChecked(!checked_);
}

void CheckboxElement::paint(Image &canvas, int state) {
    // Any state other than normal selects the hover variant, not only hover and pressed.
    const bool hover = state != ElementNormal;
    const Image &box =
        checked_ ? (hover ? checkedHover_ : checkedImage_) : (hover ? uncheckedHover_ : unchecked_);
    const Rect &area = rect();
    const int captionLeft = area.left + box.width() + kCaptionGap;
    // The box's rect ends 10 pixels past the image, so the image is never cut at the right. With
    // left 20 and a 16-wide box, the caption starts at 46.
    drawImage(canvas, Rect{area.left, area.top, captionLeft, area.bottom}, box);
    // The caption may use the whole width after the box.
    drawText(canvas, Rect{captionLeft, area.top, area.right, area.bottom}, caption_, captionColour_);
}

void CheckboxElement::setChecked(bool checked) {
    checked_ = checked;
    invalidate();
}

void CheckboxElement::setCaption(const QString &caption) {
    caption_ = caption;
    invalidate();
}

void CheckboxElement::setCaptionColour(quint32 argb) {
    captionColour_ = argb;
    invalidate();
}

void CheckboxElement::setBoxImages(const Image &unchecked, const Image &uncheckedHover, const Image &checked,
                                   const Image &checkedHover) {
    unchecked_ = unchecked;
    uncheckedHover_ = uncheckedHover;
    checkedImage_ = checked;
    checkedHover_ = checkedHover;
    invalidate();
}
