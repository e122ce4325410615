/*
 * LayeredWindow keeps a list of caller-owned elements, each pointing back at the window through
 * its window_ field, and turns native messages into element state. Mouse messages update pointer_
 * and pressed_, the hit test picks the topmost element, and each change ends in invalidate.
 * invalidate posts user message 0 once; onUserMessage then calls repaint, which clears the canvas,
 * paints each visible element in the state stateOf derives, and presents the pixels. The canvas
 * exists only after a Size message, so any repaint before that does nothing.
 */
#include "ui/layered_window.h"

#include "ui/compositing.h"
#include "ui/element.h"

#include <algorithm>

using namespace platform;

LayeredWindow::LayeredWindow(WindowListener &listener) : listener_(listener) {
    nativeWindow().setFlags(window_flags::Frameless | window_flags::TaskbarButton | window_flags::Layered);
}

// The elements stay alive under their caller's ownership, so their back pointers are cleared and
// none of them points at a destroyed window.
LayeredWindow::~LayeredWindow() {
    for (Element *element : elements_)
        element->window_ = nullptr;
}

void LayeredWindow::setElements(const std::vector<Element *> &elements) {
    // Old elements are detached first; any that also appear in the new list get their pointer back
    // further down.
    for (Element *element : elements_)
        element->window_ = nullptr;
    // An element still listed by another window is removed from that window first, so no element
    // sits in two lists at once.
    for (Element *element : elements) {
        if (element->window_ != nullptr && element->window_ != this)
            element->window_->forgetElement(element);
    }
    elements_ = elements;
    for (Element *element : elements_)
        element->window_ = this;
    // A press on an element that left the list must not click it later: its
    // owner may already have deleted it.
    if (pressed_ != nullptr && std::find(elements_.begin(), elements_.end(), pressed_) == elements_.end())
        pressed_ = nullptr;
    invalidate();
}

void LayeredWindow::forgetElement(Element *element) {
    // Removes every copy of the pointer, not just the first one.
    elements_.erase(std::remove(elements_.begin(), elements_.end(), element), elements_.end());
    element->window_ = nullptr;
    if (pressed_ == element)
        pressed_ = nullptr;
    invalidate();
}

void LayeredWindow::invalidate() {
    if (repaintPending_)
        return;
    repaintPending_ = true;
    nativeWindow().post(message::User, 0, 0);
}

Element *LayeredWindow::elementAt(int x, int y) const {
    // Walks from the back because the last element is drawn on top: with [background, button], a
    // point inside both returns the button. Disabled elements are skipped, so the point falls
    // through to what lies beneath them.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        Element *element = *it;
        if (element->isVisible() && element->isEnabled() && element->rect().contains(x, y))
            return element;
    }
    return nullptr;
}

int LayeredWindow::stateOf(const Element &element) const {
    if (!element.isEnabled())
        return ElementNormal;
    // Pressed takes priority over hover. A disabled element always paints as normal, even while
    // pressed_ still points at it.
    if (&element == pressed_ && element.showsPressed())
        return ElementPressed;
    // A negative pointer x means the pointer has left the window, which turns hover off.
    if (element.showsHover() && pointer_.x() >= 0 && element.rect().contains(pointer_.x(), pointer_.y()))
        return ElementHover;
    return ElementNormal;
}

void LayeredWindow::repaint() {
    // The flag is cleared before painting, so an invalidate from inside paint posts a fresh
    // message instead of being swallowed.
    repaintPending_ = false;
    if (canvas_.isNull())
        return;
    clearCanvas(canvas_);
    // A copy: painting may create native parts (edit boxes) but never changes
    // the list, and a copy keeps that true even if it someday does.
    const std::vector<Element *> elements = elements_;
    for (Element *element : elements) {
        if (element->isVisible())
            element->paint(canvas_, stateOf(*element));
    }
    nativeWindow().present(canvas_.bits(), canvas_.width(), canvas_.height());
}

bool LayeredWindow::offerToElements(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) {
    // Offers the message to the elements in list order and stops at the first hook that claims it.
    const std::vector<Element *> elements = elements_;
    for (Element *element : elements) {
        if (element->messageHook(message, wParam, lParam, result))
            return true;
    }
    return false;
}

bool LayeredWindow::route(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) {
    // Only these two colour queries get an early offer here; elements see other messages only
    // through onPosition.
    if ((message == message::CtlColorEdit || message == message::CtlColorStatic) &&
        offerToElements(message, wParam, lParam, result))
        return true;
    return Window::route(message, wParam, lParam, result);
}

bool LayeredWindow::onMouse(quint32 message, quintptr, qintptr lParam, qintptr *) {
    // Client mouse messages carry an unsigned client point. NcMouseMove instead carries a signed
    // point, which is made client-relative by subtracting the window's position.
    const QPoint point(pointXUnsigned(lParam), pointYUnsigned(lParam));
    switch (message) {
    case message::NcMouseMove: {
        const QRect area = nativeWindow().rect();
        pointer_ = QPoint(pointXSigned(lParam) - area.x(), pointYSigned(lParam) - area.y());
        break;
    }
    case message::MouseMove:
        pointer_ = point;
        break;
    case message::LButtonDown:
    case message::RButtonDown:
    case message::MButtonDown:
        pointer_ = point;
        // pressed_ becomes null when the press lands on no visible, enabled element.
        pressed_ = elementAt(point.x(), point.y());
        break;
    case message::LButtonUp:
    case message::RButtonUp:
    case message::MButtonUp: {
        // The release position is not tested: a press that leaves its element
        // before the release still clicks it.
        Element *clicked = pressed_;
        pressed_ = nullptr;
        if (clicked != nullptr)
            clicked->onClick();
        // The listener hears every release, after the element's own onClick, and gets null for a
        // press on empty space.
        listener_.onClick(*this, clicked);
        pointer_ = point;
        break;
    }
    case message::MouseLeave:
    case message::NcMouseLeave:
        // (-1, -1) marks the pointer as outside the window, which stateOf reads as no hover.
        pointer_ = QPoint(-1, -1);
        break;
    case message::MouseWheel:
        // The wheel is left unhandled, so it gets default processing and causes no repaint.
        return false;
    default:
        break;
    }
    // Every other mouse message that reaches this point, including ones not named above, requests
    // a repaint.
    invalidate();
    return true;
}

bool LayeredWindow::onPosition(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) {
    Window::onPosition(message, wParam, lParam, result);
    if (message == message::Size) {
        const QRect area = nativeWindow().rect();
        // A new canvas of the client size replaces the old one and drops its pixels; the repaint
        // then fills it again.
        canvas_ = Image(nullptr, false, area.width(), area.height());
        invalidate();
    }
    // Elements see every position message after the base handler, and their answer decides whether
    // it counts as handled.
    return offerToElements(message, wParam, lParam, result);
}

bool LayeredWindow::onHitTest(quint32, quintptr, qintptr lParam, qintptr *result) {
    const QRect area = nativeWindow().rect();
    // With no element under the point, the press passes through the window.
    const Element *element = elementAt(pointXSigned(lParam) - area.x(), pointYSigned(lParam) - area.y());
    *result = element != nullptr ? element->hitTestCode() : hit::Transparent;
    return true;
}

bool LayeredWindow::onClose(quint32, quintptr, qintptr, qintptr *result) {
    *result = 0;
    // The listener alone decides whether the close is handled.
    return listener_.onClose(*this);
}

bool LayeredWindow::onTimer(quint32, quintptr wParam, qintptr, qintptr *) {
    listener_.onTimer(*this, wParam);
    return true;
}

bool LayeredWindow::onUserMessage(quint32 code, quintptr wParam, qintptr lParam, qintptr *) {
    // Code 0 is the repaint posted by invalidate. The listener still sees it, and it counts as
    // handled even when the listener declines.
    if (code == 0)
        repaint();
    const bool handled = listener_.onUserMessage(*this, code, wParam, lParam);
    return handled || code == 0;
}
