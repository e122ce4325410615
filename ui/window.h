#pragma once

#include "platform/native_window.h"
#include "ui/rect.h"

#include <memory>
#include <vector>

/// Base of every window object. It owns its native window and sorts each of
/// that window's messages into one of fourteen handler groups; a handler sets
/// `*result` and returns true when it handled the message, and an unhandled
/// message gets the native window's default processing. UI thread only.
class Window : public platform::NativeWindowListener {
  public:
    /// Makes the native window object (flags window_flags::Default, no system
    /// window yet).
    Window();
    ~Window() override;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    /// The native window: create, show, hide, size, centre, title, post.
    platform::NativeWindow &nativeWindow() { return *native_; }
    const platform::NativeWindow &nativeWindow() const { return *native_; }

    /// Gives a message to its handler group: messages at or above
    /// message::User go to onUserMessage as their offset; the groups below are
    /// listed at their handlers; anything else is not handled. `*result` comes
    /// preset to 0.
    virtual bool route(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);

    /// Resizes the client area keeping its top-left corner.
    void setSize(int width, int height);
    /// Client-area rectangles that act as the title bar of a frameless window.
    void setCaptionRects(const std::vector<Rect> &rects) { captionRects_ = rects; }
    /// Width of the resize border of a frameless, resizable window (default 1).
    void setResizeBorder(int pixels) { resizeBorder_ = pixels; }

  protected:
    /// SysCommand. Base: not handled.
    virtual bool onSystemCommand(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Command. Base: not handled.
    virtual bool onCommand(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// CancelMode, NcMouseMove, MouseMove, the button messages, MouseWheel,
    /// CaptureChanged, MouseHover, NcMouseLeave, MouseLeave. Base: not handled.
    virtual bool onMouse(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// KeyDown, KeyUp, Char, SysKeyDown, SysKeyUp, SysChar. Base: not handled.
    virtual bool onKeyboard(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Paint, EraseBackground, NcPaint, NcUahDrawCaption, NcUahDrawFrame. Base:
    /// swallows the non-client drawing of a frameless window.
    virtual bool onPaint(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// SetFocus, KillFocus. Base: not handled.
    virtual bool onFocus(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Move, Size, WindowPosChanging, WindowPosChanged, Moving, DpiChanged. The
    /// native window has already updated its rect. Base: not handled.
    virtual bool onPosition(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Close. Base: not handled (the window hides).
    virtual bool onClose(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Destroy. Base: not handled.
    virtual bool onDestroy(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// NcHitTest. Base (handled): hit::Client everywhere for a framed window; a
    /// frameless one answers resize borders (hit::Border unless resizable),
    /// hit::Caption inside a caption rect and hit::Client elsewhere.
    virtual bool onHitTest(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// CopyData. Base: not handled.
    virtual bool onCopyData(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// GetMinMaxInfo. Base: not handled.
    virtual bool onMinMaxInfo(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Timer (wParam: timer id). Base: not handled.
    virtual bool onTimer(quint32 message, quintptr wParam, qintptr lParam, qintptr *result);
    /// Messages at or above message::User, as `code` = message − message::User.
    /// Base: not handled.
    virtual bool onUserMessage(quint32 code, quintptr wParam, qintptr lParam, qintptr *result);

  private:
    bool onNativeMessage(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) final;

    std::unique_ptr<platform::NativeWindow> native_;
    std::vector<Rect> captionRects_;
    int resizeBorder_ = 1;
    bool destroying_ = false;
};
