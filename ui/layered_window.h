#pragma once

#include "res/image.h"
#include "ui/element_host.h"
#include "ui/window.h"
#include "ui/window_listener.h"

#include <QPoint>

#include <vector>

class Element;

/// A skinned, borderless window with per-pixel alpha. It draws its element list
/// (first element at the bottom) into a premultiplied canvas of the window's
/// size and presents it; repaints are coalesced into one posted user message 0
/// per burst of changes. The mouse hovers, presses and clicks elements, and the
/// hit test lets elements decide whether a press drags the window (image and
/// fill elements), goes to the window (buttons, checkboxes) or passes through
/// (text, uncovered areas). UI thread only.
class LayeredWindow : public Window, public ElementHost {
  public:
    /// A hidden window with frameless, taskbar-button and layered flags, no
    /// elements and no canvas until the system window reports its size.
    /// `listener` must outlive the window.
    explicit LayeredWindow(WindowListener &listener);
    ~LayeredWindow() override;

    /// Replaces the element list (drawing order, first at the bottom): the old
    /// elements leave the window, the new ones enter it, and a repaint follows.
    /// The caller keeps owning the elements.
    void setElements(const std::vector<Element *> &elements);
    const std::vector<Element *> &elements() const { return elements_; }

    /// Asks for a repaint: posts user message 0 unless one is already pending,
    /// so any number of changes before it is processed cost one repaint.
    void invalidate() override;
    /// The native window the elements are drawn into.
    platform::NativeWindow &hostWindow() override { return nativeWindow(); }
    bool isRepaintPending() const { return repaintPending_; }

    /// The element under the pointer at the last button press, until release.
    Element *pressedElement() const { return pressed_; }
    /// Last pointer position in client coordinates; (-1, -1) when unknown.
    QPoint pointer() const { return pointer_; }
    /// The topmost visible, enabled element containing the client point (left
    /// and top edges inside, right and bottom edges outside), or null.
    Element *elementAt(int x, int y) const;
    /// The canvas as last drawn; empty before the first size report.
    const Image &canvas() const { return canvas_; }

    /// Native colour queries for edit boxes go to the elements before normal routing.
    bool route(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;

  protected:
    bool onMouse(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;
    bool onPosition(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;
    bool onHitTest(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;
    bool onClose(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;
    bool onTimer(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) override;
    bool onUserMessage(quint32 code, quintptr wParam, qintptr lParam, qintptr *result) override;

  private:
    friend class Element; // an element that is destroyed leaves the list

    void forgetElement(Element *element) override;
    bool offerToElements(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    void repaint();
    int stateOf(const Element &element) const;

    WindowListener &listener_;
    std::vector<Element *> elements_;
    bool repaintPending_ = false;
    Element *pressed_ = nullptr;
    QPoint pointer_{-1, -1};
    Image canvas_;
};
