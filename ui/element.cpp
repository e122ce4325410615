/*
 * Implements the base drawable element. It keeps a rect, an anchor and alignment, two images, a
 * fill colour and one packed flags word. Each setter stores its value and then calls invalidate,
 * which asks the host window for a repaint only while the element sits in a window's list. The
 * hit-test code is packed as 7 bits inside the flags word and is sign-extended when read back.
 */
#include "ui/element.h"

#include "ui/alignment.h"
#include "ui/compositing.h"

Element::Element() {
    flags_ = element_flags::Enabled | element_flags::Visible;
    // Stored as 0x02 in bits 4 to 10; bit 0x40 is clear, so hitTestCode reads it back as 2.
    setHitTestCode(2);
}

Element::~Element() {
    // The host drops this pointer from its list, so the list never holds a destroyed element.
    if (window_ != nullptr)
        window_->forgetElement(this);
}

void Element::paint(Image &canvas, int state) {
    if (image_.isNull()) {
        fillRect(canvas, rect_, fillColour_);
        return;
    }
    // Hover and pressed both count as non-normal, and without a hover image both fall back to
    // image_.
    const bool hover = state != ElementNormal && !hoverImage_.isNull();
    drawImage(canvas, rect_, hover ? hoverImage_ : image_);
}

bool Element::messageHook(quint32, quintptr, qintptr, qintptr *) {
    return false;
}

void Element::onChanged() {
    invalidate();
}

void Element::setRect(const Rect &rect) {
    rect_ = rect;
    // With a nonzero alignment the stored anchor stays as it was, and the rect is used as given
    // until the next setAnchor.
    if (alignment_ == 0)
        anchor_ = QPoint(rect.left, rect.top);
    invalidate();
}

void Element::setAnchor(const QPoint &anchor, int alignment) {
    anchor_ = anchor;
    alignment_ = alignment;
    // The current width and height are kept, so only the position moves.
    rect_ = placeRect(anchor, alignment, rect_.width(), rect_.height());
    invalidate();
}

void Element::setImage(const Image &image) {
    image_ = image;
    invalidate();
}

void Element::setHoverImage(const Image &image) {
    hoverImage_ = image;
    invalidate();
}

void Element::setFillColour(quint32 argb) {
    fillColour_ = argb;
    invalidate();
}

void Element::setVisible(bool visible) {
    if (visible == isVisible())
        return;
    // XOR is enough here because the early return guarantees the bit differs from the requested
    // value.
    flags_ ^= element_flags::Visible;
    onChanged();
}

void Element::setEnabled(bool enabled) {
    if (enabled == isEnabled())
        return;
    flags_ ^= element_flags::Enabled;
    invalidate();
}

int Element::hitTestCode() const {
    const int raw = static_cast<int>((flags_ & element_flags::HitTestMask) >> element_flags::HitTestShift);
    // Sign-extends the 7-bit field: setHitTestCode(-1) stores 0x7F, which has bit 0x40 set, so
    // 0x7F - 0x80 = -1.
    return (raw & 0x40) != 0 ? raw - 0x80 : raw;
}

void Element::setHitTestCode(int code) {
    flags_ = (flags_ & ~element_flags::HitTestMask) |
             ((static_cast<quint32>(code) & 0x7Fu) << element_flags::HitTestShift);
}

void Element::invalidate() {
    if (window_ != nullptr)
        window_->invalidate();
}

void Element::setStateFlags(quint32 flags) {
    // The hit-test bits come from flags_, and every other bit comes from the argument.
    flags_ = (flags_ & element_flags::HitTestMask) | (flags & ~element_flags::HitTestMask);
    invalidate();
}
