#pragma once

#include "platform/window_messages.h"

#include <QRect>
#include <QString>

#include <memory>

namespace platform {

/// Receives every message of one native window, on the UI thread.
class NativeWindowListener {
  public:
    virtual ~NativeWindowListener() = default;
    /// One message. `*result` comes preset to 0. Returns true when the message was
    /// handled (then `*result` is its answer); false lets the window's default
    /// processing run (for example: a close that nobody handled hides the window).
    virtual bool onNativeMessage(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) = 0;
};

/// Bits of NativeWindow::flags.
namespace window_flags {
constexpr quint32 Frameless = 0x01;     ///< no title bar or border
constexpr quint32 Resizable = 0x02;     ///< minimise and maximise allowed
constexpr quint32 TaskbarButton = 0x04; ///< shown on the taskbar
constexpr quint32 Topmost = 0x10;       ///< kept above other windows
constexpr quint32 Layered = 0x20;       ///< per-pixel alpha from the presented canvas
constexpr quint32 Hidden = 0x40;        ///< set by hide, cleared when the window is shown
constexpr quint32 Default = Resizable | TaskbarButton;
} // namespace window_flags

/// One top-level native window of the system. Its content is a canvas of
/// premultiplied BGRA pixels handed over by present. What happens to the window
/// (mouse, position and size changes, close requests, posted messages) reaches
/// the listener as messages (window_messages.h). Delivered on every system:
/// Move, Size (after create and on every change), MouseMove, L/R/MButtonDown and
/// -Up (only when NcHitTest at the press answered hit::Client; hit::Caption drags
/// the window instead and delivers nothing), MouseLeave, Close, Destroy (after an
/// unhandled Close), SysCommand (an unhandled SysCommandClose becomes a Close) and
/// every posted or sent message. The system window is made on first need.
/// Owned by one object on the UI thread; everything except post is UI thread only.
class NativeWindow {
  public:
    virtual ~NativeWindow() = default;

    /// Makes the system window if it does not exist yet (still hidden) and
    /// delivers Move and Size for its rect.
    virtual void create() = 0;
    /// Creates when needed and shows the window; clears window_flags::Hidden.
    virtual void show() = 0;
    /// Creates when needed, hides the window and sets window_flags::Hidden.
    virtual void hide() = 0;
    /// Minimises the window (it stays on the taskbar when it has TaskbarButton).
    virtual void minimize() = 0;
    /// True while the window is shown.
    virtual bool isVisible() const = 0;

    /// The window_flags bits; a new window has window_flags::Default.
    virtual quint32 flags() const = 0;
    /// Replaces the flags and applies them to the system window when it exists.
    virtual void setFlags(quint32 flags) = 0;

    /// The client area in screen coordinates; (50, 50, 100 × 100) until set.
    virtual QRect rect() const = 0;
    /// Moves and sizes the client area; when the system window exists and the
    /// rect changed, delivers Move and/or Size before returning.
    virtual void setRect(const QRect &rect) = 0;
    /// Centres the window on the work area of its screen, keeping its size.
    virtual void centre() = 0;

    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;

    /// Shows `width` × `height` premultiplied BGRA pixels (rows top to bottom, no
    /// padding) as the window's content, with per-pixel alpha when Layered. The
    /// pixels are copied; the caller keeps them.
    virtual void present(const unsigned char *bgra, int width, int height) = 0;

    /// Queues a message for the listener and returns at once; messages arrive in
    /// the order posted, from the message loop. Any thread, as long as the
    /// window exists. Messages still queued when the window goes are dropped.
    virtual void post(quint32 message, quintptr wParam, qintptr lParam) = 0;
    /// Delivers a message now, runs the default processing when the listener
    /// leaves it unhandled, and returns the result. UI thread.
    virtual qintptr send(quint32 message, quintptr wParam, qintptr lParam) = 0;
};

/// A new native window reporting to `listener`, which must outlive it. The
/// system window itself is made lazily, so no window system is needed until the
/// first create, show, hide or present. UI thread.
std::unique_ptr<NativeWindow> createNativeWindow(NativeWindowListener &listener);

} // namespace platform
