#pragma once

#include "platform/native_window.h"
#include "platform/win32/dib_canvas.h"

#include <windows.h>

#include <vector>

namespace platform::win32 {

/// A window of its own that lies over a native window's client area (an owned
/// popup such as an edit box) and has to follow that window. UI thread.
class OwnedPopup {
  public:
    virtual ~OwnedPopup() = default;
    /// The owner's client area moved or changed size.
    virtual void ownerMoved() = 0;
    /// The owner was shown or hidden.
    virtual void ownerShown(bool shown) = 0;
    /// A WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC of `control` reached the owner
    /// unhandled: the brush to paint it with (after setting the colours on
    /// `dc`), or null when `control` is not this popup.
    virtual HBRUSH controlColour(HWND control, HDC dc) = 0;
    /// The owner object is being deleted: forget it. Its system window, and
    /// with it every window it owns, is destroyed right after.
    virtual void ownerGone() = 0;
};

/// NativeWindow on a Win32 window of class PxWindow. The window procedure is
/// replaced by this object's (the previous one does the default processing),
/// and posted messages travel through a message-only mailbox window that
/// exists from construction on, so they can be posted before the window itself
/// is made, from any thread, and are dropped with the object.
class Win32NativeWindow final : public NativeWindow {
  public:
    explicit Win32NativeWindow(NativeWindowListener &listener);
    ~Win32NativeWindow() override;
    Win32NativeWindow(const Win32NativeWindow &) = delete;
    Win32NativeWindow &operator=(const Win32NativeWindow &) = delete;

    void create() override;
    void show() override;
    void hide() override;
    void minimize() override;
    bool isVisible() const override;
    quint32 flags() const override { return flags_; }
    void setFlags(quint32 flags) override;
    QRect rect() const override { return rect_; }
    void setRect(const QRect &rect) override;
    void centre() override;
    QString title() const override { return title_; }
    void setTitle(const QString &title) override;
    void present(const unsigned char *bgra, int width, int height) override;
    void post(quint32 message, quintptr wParam, qintptr lParam) override;
    qintptr send(quint32 message, quintptr wParam, qintptr lParam) override;

    /// The system window, or null before create (or after it was destroyed).
    HWND handle() const { return window_; }
    /// Registers a popup to be told about this window's moves, visibility,
    /// control colour queries and end; removePopup undoes it.
    void addPopup(OwnedPopup *popup);
    void removePopup(OwnedPopup *popup);

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK mailboxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void track(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
    void afterwards(UINT message, LPARAM lParam);
    void attach(HWND window);
    void detach();
    void applyFlags(quint32 oldFlags);
    void moveSystemWindow(const QRect &before);
    RECT outerRect(const QRect &client) const;
    void pushCanvas();

    NativeWindowListener &listener_;
    HWND mailbox_ = nullptr;
    HWND window_ = nullptr;
    WNDPROC previousProcedure_ = nullptr;
    QRect rect_{50, 50, 100, 100};
    quint32 flags_ = window_flags::Default;
    QString title_;
    DibCanvas canvas_;
    bool trackingLeave_ = false;
    bool sawMove_ = false;
    bool sawSize_ = false;
    std::vector<OwnedPopup *> popups_;
};

/// `window` as a Win32 native window, or null when it was not made by
/// createNativeWindow.
Win32NativeWindow *win32Window(NativeWindow &window);

/// The system window of `window`, or null when it has none (yet).
HWND windowHandle(NativeWindow &window);

} // namespace platform::win32
