/*
 * Implements NativeWindow on a Win32 window. The object subclasses its system window and sends
 * each message through handle: handle records moves, sizes, visibility and mouse-leave tracking,
 * lets the listener answer first, falls back to the saved previous procedure, and then tells the
 * owned popups. A message-only mailbox window, made in the constructor, receives posted messages
 * and forwards them to send, so posting works before create. The client rect, flags and title live
 * on the object and are pushed to the system window when one exists; create builds that window
 * lazily from them. Each handle leads back to its object through a window property.
 */
#include "platform/win32/win32_native_window.h"

#include "platform/win32/dwm_composition.h"
#include "platform/win32/window_class.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace win32 {

namespace {

/// The window property that leads from a window handle to its object.
constexpr wchar_t kObjectProperty[] = L"WrenkitNativeWindow";

// These are the frame styles that Frameless removes; kResizeStyles are kept only for Resizable
// windows.
constexpr DWORD kFramedStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kResizeStyles = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Rebuilds `style` from `flags` and keeps unrelated bits. For example, Frameless|Resizable applied
// to 0 gives WS_POPUP, both box styles and the clip bits, with caption, system menu and thick
// frame cleared.
DWORD styleFor(quint32 flags, DWORD style) {
    // The clip bits are always set, so drawing this window does not cover its child or sibling
    // windows.
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (flags & window_flags::Frameless)
        style = (style | WS_POPUP) & ~kFramedStyles;
    else
        style = (style & ~WS_POPUP) | kFramedStyles;
    if (flags & window_flags::Resizable)
        style |= kResizeStyles;
    else
        style &= ~kResizeStyles;
    return style;
}

// Follows the same pattern for extended styles: a window without TaskbarButton becomes a tool
// window, which gets no taskbar button.
DWORD exStyleFor(quint32 flags, DWORD exStyle) {
    if (flags & window_flags::TaskbarButton)
        exStyle &= ~WS_EX_TOOLWINDOW;
    else
        exStyle |= WS_EX_TOOLWINDOW;
    if (flags & window_flags::Layered)
        exStyle |= WS_EX_LAYERED;
    else
        exStyle &= ~WS_EX_LAYERED;
    if (flags & window_flags::Topmost)
        exStyle |= WS_EX_TOPMOST;
    else
        exStyle &= ~WS_EX_TOPMOST;
    return exStyle;
}

// Returns the pointer stored by SetPropW in the constructor or attach, or null for a window never
// attached or after RemovePropW.
template <typename Object> Object *objectOf(HWND window) {
    return static_cast<Object *>(GetPropW(window, kObjectProperty));
}

// Swaps in `procedure` and returns the procedure it replaced; attach keeps that one so detach can
// restore it.
WNDPROC subclass(HWND window, WNDPROC procedure) {
    return reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

/// The work area of the monitor that holds most of `rect` (screen coordinates).
RECT workAreaFor(const RECT &rect) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTOPRIMARY gives a rect that lies off every monitor the primary one; the
    // screen metrics and SPI_GETWORKAREA are used only when the monitor info cannot be read.
    HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY);
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        return info.rcWork;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace

// If class registration or the mailbox fails, mailbox_ stays null and post drops every message.
Win32NativeWindow::Win32NativeWindow(NativeWindowListener &listener) : listener_(listener) {
    if (!ensureWindowClass())
        return;
    // HWND_MESSAGE makes a message-only window, which is never shown and only receives messages.
    mailbox_ = CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (mailbox_ == nullptr)
        return;
    SetPropW(mailbox_, kObjectProperty, this);
    // The mailbox's previous procedure is not kept, since mailboxProcedure never calls it.
    subclass(mailbox_, &Win32NativeWindow::mailboxProcedure);
}

Win32NativeWindow::~Win32NativeWindow() {
    // Popups are told from a copy, and the list is cleared first, so a popup that calls
    // removePopup from ownerGone does not change the list being walked.
    const std::vector<OwnedPopup *> popups = popups_;
    popups_.clear();
    for (OwnedPopup *popup : popups)
        popup->ownerGone();
    // Destroying window_ delivers WM_NCDESTROY through windowProcedure, which detaches while this
    // object still exists.
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (mailbox_ != nullptr) {
        // Back to the class procedure first: the mailbox's own teardown
        // messages are not the listener's, and what is still queued for it
        // goes with it.
        subclass(mailbox_, DefWindowProcW);
        RemovePropW(mailbox_, kObjectProperty);
        DestroyWindow(mailbox_);
    }
}

void Win32NativeWindow::create() {
    // Returns quietly when a window already exists or the class is missing, so callers check
    // window_ afterwards.
    if (window_ != nullptr || !ensureWindowClass())
        return;
    const DWORD style = styleFor(flags_, 0);
    const DWORD exStyle = exStyleFor(flags_, 0);
    // rect_ is a client rect, and AdjustWindowRectEx grows it by the frame that the styles imply,
    // so the client of the new window starts at rect_'s corner.
    RECT outer{rect_.left(), rect_.top(), rect_.left() + rect_.width(), rect_.top() + rect_.height()};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const std::wstring title = title_.toStdWString();
    HWND window = CreateWindowExW(exStyle, kWindowClassName, title.c_str(), style, outer.left, outer.top,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return;
    // attach reads back the client rect the system actually gave the window and reports it to the
    // listener.
    attach(window);
}

void Win32NativeWindow::attach(HWND window) {
    window_ = window;
    SetPropW(window, kObjectProperty, this);
    // The saved procedure is the class procedure, which defaultProcessing forwards to.
    previousProcedure_ = subclass(window, &Win32NativeWindow::windowProcedure);
    // The system may have placed or sized the window otherwise than asked
    // (minimum sizes, a missing frame); the rect is what it really is.
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    rect_ = QRect(origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    // The listener learns the real position and size through the same messages the system would
    // send.
    send(message::Move, 0, packPoint(rect_.x(), rect_.y()));
    send(message::Size, SizeRestored, packPoint(rect_.width(), rect_.height()));
    if (!canvas_.isNull())
        pushCanvas();
}

void Win32NativeWindow::detach() {
    HWND window = window_;
    // Runs on WM_NCDESTROY; window_ is null afterwards, so a later show or present makes a new
    // window through create.
    subclass(window, previousProcedure_);
    RemovePropW(window, kObjectProperty);
    window_ = nullptr;
    previousProcedure_ = nullptr;
    // A new window starts without a pending TrackMouseEvent request.
    trackingLeave_ = false;
}

void Win32NativeWindow::show() {
    create();
    if (window_ == nullptr)
        return;
    // Hidden lives in flags_, and setFlags ignores that bit when deciding whether styles changed.
    flags_ &= ~window_flags::Hidden;
    ShowWindow(window_, SW_SHOW);
}

void Win32NativeWindow::hide() {
    create();
    if (window_ == nullptr)
        return;
    flags_ |= window_flags::Hidden;
    ShowWindow(window_, SW_HIDE);
}

void Win32NativeWindow::minimize() {
    create();
    if (window_ != nullptr)
        ShowWindow(window_, SW_MINIMIZE);
}

bool Win32NativeWindow::isVisible() const {
    return window_ != nullptr && IsWindowVisible(window_);
}

void Win32NativeWindow::setFlags(quint32 flags) {
    const quint32 old = flags_;
    flags_ = flags;
    // A change that only toggles Hidden touches no styles; before create, the flags simply wait to
    // be used by create.
    if (window_ != nullptr && ((old ^ flags) & ~window_flags::Hidden) != 0)
        applyFlags(old);
}

void Win32NativeWindow::applyFlags(quint32 oldFlags) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    // The topmost band is entered and left through the z-order, not the style.
    const DWORD newExStyle = (exStyleFor(flags_, exStyle) & ~WS_EX_TOPMOST) | (exStyle & WS_EX_TOPMOST);
    // The extended style written below keeps the window's current topmost bit, and the
    // SetWindowPos further down then moves the window into or out of the topmost band.
    SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>(styleFor(flags_, style)));
    SetWindowLongPtrW(window_, GWL_EXSTYLE, static_cast<LONG_PTR>(newExStyle));
    // The taskbar notices a changed tool-window style only when the window is
    // shown again.
    if (((oldFlags ^ flags_) & window_flags::TaskbarButton) && !(flags_ & window_flags::Hidden) &&
        IsIconic(window_))
        ShowWindow(window_, (flags_ & window_flags::TaskbarButton) ? SW_SHOW : SW_HIDE);
    // By default the z-order is untouched. Entering topmost uses zFlags 0, so the window may also
    // be activated, while leaving it uses SWP_NOACTIVATE.
    HWND insertAfter = nullptr;
    UINT zFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    if ((flags_ & window_flags::Topmost) && !(exStyle & WS_EX_TOPMOST)) {
        insertAfter = HWND_TOPMOST;
        zFlags = 0;
    } else if (!(flags_ & window_flags::Topmost) && (exStyle & WS_EX_TOPMOST)) {
        insertAfter = HWND_NOTOPMOST;
        zFlags = SWP_NOACTIVATE;
    }
    // SWP_FRAMECHANGED makes the system recompute the non-client area for the new styles.
    SetWindowPos(window_, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | zFlags);
    // A frame that came or went changed the client area; the rect stays the
    // client rect the owner asked for.
    moveSystemWindow(rect_);
    // Switching between layered and plain drawing means the canvas must reach the window the other
    // way: through UpdateLayeredWindow or through an invalidate for WM_PAINT.
    if ((oldFlags ^ flags_) & window_flags::Layered)
        pushCanvas();
}

RECT Win32NativeWindow::outerRect(const QRect &client) const {
    RECT outer{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()};
    // Worked example: if the client origin lies 8 pixels right of and 31 below the window's
    // corner, outer.left is the client left minus 8 and outer.top is the client top minus 31.
    if (window_ != nullptr) {
        // The frame as it is, not as computed: the system decides its size.
        RECT windowRect{};
        RECT clientRect{};
        POINT origin{0, 0};
        GetWindowRect(window_, &windowRect);
        GetClientRect(window_, &clientRect);
        ClientToScreen(window_, &origin);
        outer.left -= origin.x - windowRect.left;
        outer.top -= origin.y - windowRect.top;
        outer.right += windowRect.right - (origin.x + clientRect.right);
        outer.bottom += windowRect.bottom - (origin.y + clientRect.bottom);
    } else {
        // Without a window, the frame is estimated from the same styles create would use.
        AdjustWindowRectEx(&outer, styleFor(flags_, 0), FALSE, exStyleFor(flags_, 0));
    }
    return outer;
}

void Win32NativeWindow::moveSystemWindow(const QRect &before) {
    const QRect wanted = rect_;
    const RECT outer = outerRect(wanted);
    // track sets these flags when WM_MOVE and WM_SIZE arrive during MoveWindow, so only the
    // reports that went missing are sent by hand.
    sawMove_ = false;
    sawSize_ = false;
    MoveWindow(window_, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    // The system reports the change with WM_MOVE and WM_SIZE, which its
    // default processing derives from WM_WINDOWPOSCHANGED; when the listener
    // handled that message itself they never come, so they are delivered here.
    if (window_ == nullptr)
        return;
    // A report is sent only for the part that actually changed compared with `before`.
    if (!sawMove_ && before.topLeft() != wanted.topLeft())
        send(message::Move, 0, packPoint(rect_.x(), rect_.y()));
    if (!sawSize_ && before.size() != wanted.size())
        send(message::Size, SizeRestored, packPoint(rect_.width(), rect_.height()));
}

void Win32NativeWindow::setRect(const QRect &rect) {
    // An equal rect does nothing and sends no messages.
    if (rect == rect_)
        return;
    // Stored first, so the messages of the move already find the new rect.
    const QRect before = rect_;
    rect_ = rect;
    if (window_ != nullptr)
        moveSystemWindow(before);
}

void Win32NativeWindow::centre() {
    const RECT outer = outerRect(rect_);
    // The work area comes from the monitor that holds most of the outer rect, frame included.
    const RECT area = workAreaFor(outer);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    // Worked example: a work area 1920 wide and an outer width of 816 give left = (1920 - 816) / 2
    // = 552.
    const int left = area.left + (area.right - area.left - outerWidth) / 2;
    const int top = area.top + (area.bottom - area.top - outerHeight) / 2;
    QRect centred = rect_;
    // The client keeps its offset from the outer corner, so a client 8 pixels inside the left
    // frame edge lands at 560.
    centred.moveTopLeft(QPoint(left + (rect_.left() - outer.left), top + (rect_.top() - outer.top)));
    setRect(centred);
}

void Win32NativeWindow::setTitle(const QString &title) {
    title_ = title;
    // Without a window, the stored title is the one create uses.
    if (window_ != nullptr)
        SetWindowTextW(window_, title.toStdWString().c_str());
}

void Win32NativeWindow::present(const unsigned char *bgra, int width, int height) {
    // A null buffer or a non-positive size clears the canvas, so nothing more is drawn from it.
    if (bgra == nullptr || width <= 0 || height <= 0) {
        canvas_.reset();
    } else if (canvas_.resize(width, height)) {
        // Copied before the window may be made below: making it delivers Size,
        // and the owner then replaces the buffer `bgra` points into.
        std::memcpy(canvas_.bits(), bgra, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
    if (window_ == nullptr) {
        create();
        return; // attach pushes the canvas
    }
    pushCanvas();
}

void Win32NativeWindow::pushCanvas() {
    if (window_ == nullptr)
        return;
    // A non-layered window draws the canvas in WM_PAINT, so invalidating it is enough.
    if (!(flags_ & window_flags::Layered) || canvas_.isNull()) {
        InvalidateRect(window_, nullptr, FALSE);
        return;
    }
    HDC screen = GetDC(nullptr);
    SIZE size{canvas_.width(), canvas_.height()};
    POINT source{0, 0};
    // Per-pixel source alpha with a constant alpha of 255 lets the canvas's own alpha decide
    // transparency; AC_SRC_ALPHA expects premultiplied pixels.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window_, screen, nullptr, &size, canvas_.dc(), &source, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
}

void Win32NativeWindow::post(quint32 message, quintptr wParam, qintptr lParam) {
    // Any thread may post here. The mailbox's procedure runs on the thread that made it and
    // forwards each message to send.
    if (mailbox_ != nullptr)
        PostMessageW(mailbox_, message, wParam, lParam);
}

qintptr Win32NativeWindow::send(quint32 message, quintptr wParam, qintptr lParam) {
    // With a window, the message passes through windowProcedure, and so through tracking, the
    // listener and default processing.
    if (window_ != nullptr)
        return SendMessageW(window_, message, wParam, lParam);
    // No system window yet: the listener alone, with the little default
    // processing that makes sense without one.
    qintptr result = 0;
    if (listener_.onNativeMessage(message, wParam, lParam, &result))
        return result;
    // The low four bits of a system command are ignored, so 0xF061 still counts as close, which is
    // turned into a Close message.
    if (message == message::SysCommand && (wParam & 0xFFF0) == SysCommandClose)
        return send(message::Close, 0, 0);
    // Without a system window there is no frame to hit, so every point counts as client area.
    if (message == message::NcHitTest)
        return hit::Client;
    return 0;
}

void Win32NativeWindow::addPopup(OwnedPopup *popup) {
    // Duplicates are ignored, so each popup is told about each event once.
    if (std::find(popups_.begin(), popups_.end(), popup) == popups_.end())
        popups_.push_back(popup);
}

void Win32NativeWindow::removePopup(OwnedPopup *popup) {
    popups_.erase(std::remove(popups_.begin(), popups_.end(), popup), popups_.end());
}

LRESULT CALLBACK Win32NativeWindow::mailboxProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
    // Once the destructor has removed the property, anything still arriving goes to
    // DefWindowProcW.
    auto *self = objectOf<Win32NativeWindow>(window);
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->send(message, wParam, lParam);
}

LRESULT CALLBACK Win32NativeWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = objectOf<Win32NativeWindow>(window);
    // The window_ check turns away a handle whose object has already detached from it.
    if (self == nullptr || self->window_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT Win32NativeWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Tracking runs before the listener, so rect_ and flags_ are already current when the listener
    // sees the message.
    track(message, wParam, lParam);
    qintptr result = 0;
    LRESULT answer = 0;
    if (listener_.onNativeMessage(message, wParam, lParam, &result))
        answer = result;
    else
        answer = defaultProcessing(message, wParam, lParam);
    // Runs whether or not the listener handled the message.
    afterwards(message, lParam);
    return answer;
}

void Win32NativeWindow::track(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOVE:
        sawMove_ = true;
        // A minimised window is parked far off screen; its rect stays where
        // it will come back to.
        if (!IsIconic(window_))
            rect_.moveTopLeft(QPoint(pointXSigned(lParam), pointYSigned(lParam)));
        break;
    case WM_SIZE:
        sawSize_ = true;
        // A minimized size is not stored, so rect_ keeps the size the window restores to.
        if (wParam != SIZE_MINIMIZED)
            rect_.setSize(QSize(pointXUnsigned(lParam), pointYUnsigned(lParam)));
        break;
    case WM_WINDOWPOSCHANGED:
        // Only showing is noted here; hide sets Hidden itself.
        if (reinterpret_cast<const WINDOWPOS *>(lParam)->flags & SWP_SHOWWINDOW)
            flags_ &= ~window_flags::Hidden;
        break;
    case WM_MOUSEMOVE:
        // Leaving is reported only on request, once per entry.
        if (!trackingLeave_) {
            TRACKMOUSEEVENT request{};
            request.cbSize = sizeof request;
            request.dwFlags = TME_LEAVE;
            request.hwndTrack = window_;
            // If TrackMouseEvent fails, trackingLeave_ stays false and the request is retried on
            // the next mouse move.
            trackingLeave_ = TrackMouseEvent(&request) != FALSE;
        }
        break;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        break;
    default:
        break;
    }
}

LRESULT Win32NativeWindow::defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    // These are copied first because detach clears window_ and previousProcedure_ before
    // WM_NCDESTROY is passed on.
    HWND window = window_;
    WNDPROC previous = previousProcedure_;
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Each popup is asked in turn, from a copy, and the first non-null brush is the answer;
        // otherwise the previous procedure supplies the default colours.
        const std::vector<OwnedPopup *> popups = popups_;
        for (OwnedPopup *popup : popups) {
            if (HBRUSH brush =
                    popup->controlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    }
    case WM_PAINT:
        if (!(flags_ & window_flags::Layered) && !canvas_.isNull()) {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            // Copies the whole canvas at its own size to the client's top-left corner, without
            // stretching.
            BitBlt(dc, 0, 0, canvas_.width(), canvas_.height(), canvas_.dc(), 0, 0, SRCCOPY);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_NCACTIVATE:
        // Without composition the system would draw an active or inactive
        // frame over a frameless window's own content.
        if ((flags_ & window_flags::Frameless) && !isCompositionEnabled())
            return TRUE;
        break;
    case WM_NCDESTROY: {
        detach();
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void Win32NativeWindow::afterwards(UINT message, LPARAM lParam) {
    // If the listener answered WM_NCDESTROY itself, defaultProcessing never ran, so the detach
    // happens here.
    if (message == WM_NCDESTROY && window_ != nullptr)
        detach(); // handled by the listener: the window is gone all the same
    if (message != WM_WINDOWPOSCHANGED)
        return;
    const UINT changes = reinterpret_cast<const WINDOWPOS *>(lParam)->flags;
    const std::vector<OwnedPopup *> popups = popups_;
    // Popups follow the owner only when its position or size changed, not on z-order or activation
    // changes alone.
    if ((changes & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        for (OwnedPopup *popup : popups)
            popup->ownerMoved();
    }
    if (changes & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        for (OwnedPopup *popup : popups)
            popup->ownerShown((changes & SWP_SHOWWINDOW) != 0);
    }
}

Win32NativeWindow *win32Window(NativeWindow &window) {
    // dynamic_cast gives null for any other NativeWindow implementation.
    return dynamic_cast<Win32NativeWindow *>(&window);
}

HWND windowHandle(NativeWindow &window) {
    Win32NativeWindow *native = win32Window(window);
    return native != nullptr ? native->handle() : nullptr;
}

} // namespace win32

std::unique_ptr<NativeWindow> createNativeWindow(NativeWindowListener &listener) {
    // The platform-neutral factory, which on this platform returns the Win32 window.
    return std::make_unique<win32::Win32NativeWindow>(listener);
}

} // namespace platform
