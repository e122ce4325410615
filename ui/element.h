#pragma once

#include "res/image.h"
#include "ui/element_host.h"
#include "ui/rect.h"

#include <QPoint>
#include <QtGlobal>

class LayeredWindow;

/// Bits of Element::flags.
namespace element_flags {
constexpr quint32 Enabled = 0x1;      ///< takes part in hit testing and clicks
constexpr quint32 Visible = 0x2;      ///< drawn and hit-tested
constexpr quint32 ShowsHover = 0x4;   ///< drawn in the hover state under the pointer
constexpr quint32 ShowsPressed = 0x8; ///< drawn in the pressed state while pressed
constexpr int HitTestShift = 4;       ///< bits 4 to 10: signed 7-bit hit-test code
constexpr quint32 HitTestMask = 0x7Fu << HitTestShift;
} // namespace element_flags

/// States an element is painted in.
enum ElementState { ElementNormal = 0, ElementHover = 1, ElementPressed = 2 };

/// A drawable item of a LayeredWindow. The base draws its image (the hover image
/// in the hover and pressed states, when it has one) at the rect's top-left,
/// clipped to the rect, or fills the rect with its fill colour when it has no
/// image. Owned by whoever made it; a window only points to the elements of
/// its list, and an element leaves that list when it is destroyed. Every change
/// asks the window for a repaint. UI thread only.
class Element {
  public:
    /// Enabled, visible, hit-test code 2 (drags the window), no images, empty
    /// rect, transparent fill, alignment 0.
    Element();
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    /// Called when a button press that started on this element is released.
    virtual void onClick() {}
    /// Draws the element into `canvas` in `state` (an ElementState).
    virtual void paint(Image &canvas, int state);
    /// Offered the window's position messages (and native colour queries) in list
    /// order; returning true ends the message as handled with `*result`.
    virtual bool messageHook(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Called after the visibility changed; asks for a repaint.
    virtual void onChanged();

    /// The window whose list holds the element, or null.
    ElementHost *window() const { return window_; }

    const Rect &rect() const { return rect_; }
    /// Moves and sizes the element; with alignment 0 the anchor follows the
    /// rect's top-left.
    void setRect(const Rect &rect);
    QPoint anchor() const { return anchor_; }
    int alignment() const { return alignment_; }
    /// Stores the anchor and alignment (see placeRect) and re-places the rect,
    /// keeping its size.
    void setAnchor(const QPoint &anchor, int alignment);

    const Image &image() const { return image_; }
    void setImage(const Image &image);
    const Image &hoverImage() const { return hoverImage_; }
    void setHoverImage(const Image &image);
    /// 0xAARRGGBB, drawn when there is no image; 0 (transparent) by default.
    quint32 fillColour() const { return fillColour_; }
    void setFillColour(quint32 argb);

    quint32 flags() const { return flags_; }
    bool isVisible() const { return (flags_ & element_flags::Visible) != 0; }
    /// Shows or hides the element; no-op when unchanged, else calls onChanged.
    void setVisible(bool visible);
    bool isEnabled() const { return (flags_ & element_flags::Enabled) != 0; }
    void setEnabled(bool enabled);
    bool showsHover() const { return (flags_ & element_flags::ShowsHover) != 0; }
    bool showsPressed() const { return (flags_ & element_flags::ShowsPressed) != 0; }
    /// Answer of the window's hit test over this element: 1 client area, 2 drags
    /// the window, -1 lets the pointer through.
    int hitTestCode() const;
    void setHitTestCode(int code);

  protected:
    /// Asks the window, if any, for a repaint.
    void invalidate();
    /// Replaces the flag bits other than the hit-test code.
    void setStateFlags(quint32 flags);

  private:
    friend class LayeredWindow; // sets window_ as the element enters or leaves a list

    ElementHost *window_ = nullptr;
    Image image_;
    Image hoverImage_;
    Rect rect_;
    quint32 fillColour_ = 0;
    int alignment_ = 0;
    QPoint anchor_;
    quint32 flags_ = 0;
};
