/*
 * Window owns a platform native window and serves as its listener. Every native message arrives at
 * onNativeMessage, which presets the result to 0 and hands the message to route, where a switch
 * picks one virtual handler group. Subclasses override only the groups they need. The base
 * handlers decline, except onPaint for frameless windows and onHitTest, which maps a point in a
 * frameless window to a resize border, a caption rect or the client area.
 */
#include "ui/window.h"

using namespace platform;

// The native window reports its messages to this object, which is why the destructor tears it down
// while the object is still whole.
Window::Window() : native_(createNativeWindow(*this)) {}

Window::~Window() {
    // Tearing the system window down can still produce messages; they must not
    // reach handlers of an object that is half gone.
    destroying_ = true;
    native_.reset();
}

bool Window::onNativeMessage(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) {
    // Messages that arrive during teardown go unhandled and fall back to default processing.
    if (destroying_)
        return false;
    *result = 0;
    return route(message, wParam, lParam, result);
}

bool Window::route(quint32 message, quintptr wParam, qintptr lParam, qintptr *result) {
    // Checked before the switch, so every value from message::User upward counts as a user
    // message: message::User itself becomes code 0, and message::User + 3 becomes code 3.
    if (message >= message::User)
        return onUserMessage(message - message::User, wParam, lParam, result);
    switch (message) {
    case message::SysCommand:
        return onSystemCommand(message, wParam, lParam, result);
    case message::Command:
        return onCommand(message, wParam, lParam, result);
    case message::CancelMode:
    case message::NcMouseMove:
    case message::MouseMove:
    case message::LButtonDown:
    case message::LButtonUp:
    case message::RButtonDown:
    case message::RButtonUp:
    case message::MButtonDown:
    case message::MButtonUp:
    case message::MouseWheel:
    case message::XButtonDown:
    case message::XButtonUp:
    case message::CaptureChanged:
    case message::MouseHover:
    case message::NcMouseLeave:
    case message::MouseLeave:
        return onMouse(message, wParam, lParam, result);
    case message::KeyDown:
    case message::KeyUp:
    case message::Char:
    case message::SysKeyDown:
    case message::SysKeyUp:
    case message::SysChar:
        return onKeyboard(message, wParam, lParam, result);
    case message::Paint:
    case message::EraseBackground:
    case message::NcPaint:
    case message::NcUahDrawCaption:
    case message::NcUahDrawFrame:
        return onPaint(message, wParam, lParam, result);
    case message::SetFocus:
    case message::KillFocus:
        return onFocus(message, wParam, lParam, result);
    case message::Move:
    case message::Size:
    case message::WindowPosChanging:
    case message::WindowPosChanged:
    case message::Moving:
    case message::DpiChanged:
        return onPosition(message, wParam, lParam, result);
    case message::Close:
        return onClose(message, wParam, lParam, result);
    case message::Destroy:
        return onDestroy(message, wParam, lParam, result);
    case message::NcHitTest:
        return onHitTest(message, wParam, lParam, result);
    case message::CopyData:
        return onCopyData(message, wParam, lParam, result);
    case message::GetMinMaxInfo:
        return onMinMaxInfo(message, wParam, lParam, result);
    case message::Timer:
        return onTimer(message, wParam, lParam, result);
    default:
        // Any message outside the listed groups is not handled.
        return false;
    }
}

void Window::setSize(int width, int height) {
    const QRect current = native_->rect();
    native_->setRect(QRect(current.x(), current.y(), width, height));
}

bool Window::onSystemCommand(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onCommand(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onMouse(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onKeyboard(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onFocus(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onPosition(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onClose(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onDestroy(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onCopyData(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onMinMaxInfo(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onTimer(quint32, quintptr, qintptr, qintptr *) {
    return false;
}
bool Window::onUserMessage(quint32, quintptr, qintptr, qintptr *) {
    return false;
}

// Paint and EraseBackground are never handled here, even for a frameless window; only the three
// non-client drawing messages are swallowed.
bool Window::onPaint(quint32 message, quintptr, qintptr, qintptr *) {
    // A frameless window draws no frame of its own: the system's non-client
    // painting would only paint a caption over the content.
    if (!(native_->flags() & window_flags::Frameless))
        return false;
    return message == message::NcPaint || message == message::NcUahDrawCaption ||
           message == message::NcUahDrawFrame;
}

bool Window::onHitTest(quint32, quintptr, qintptr lParam, qintptr *result) {
    const quint32 flags = native_->flags();
    if (!(flags & window_flags::Frameless)) {
        *result = hit::Client;
        return true;
    }
    const QRect area = native_->rect();
    const int x = pointXSigned(lParam) - area.x();
    const int y = pointYSigned(lParam) - area.y();
    // Splits the window into a 3×3 grid by the border width. For width 400 and border 1, x 0 falls
    // in column 0, x 1 to 398 in column 1, and x 399 in column 2. Rows are split the same way by
    // height.
    const int column = x < resizeBorder_ ? 0 : x < area.width() - resizeBorder_ ? 1 : 2;
    const int row = y < resizeBorder_ ? 0 : y < area.height() - resizeBorder_ ? 1 : 2;
    static const qintptr grid[3][3] = {{hit::TopLeft, hit::Top, hit::TopRight},
                                       {hit::Left, hit::Client, hit::Right},
                                       {hit::BottomLeft, hit::Bottom, hit::BottomRight}};
    // Any cell except the centre is an edge or a corner. A window without the Resizable flag
    // answers hit::Border there instead of a resize code.
    if (row != 1 || column != 1) {
        *result = (flags & window_flags::Resizable) ? grid[row][column] : hit::Border;
        return true;
    }
    *result = hit::Client;
    // Inside the border, the first caption rect that contains the point turns the answer into
    // hit::Caption, so that area acts as the title bar; overlapping rects behave as one.
    for (const Rect &caption : captionRects_) {
        if (caption.contains(x, y)) {
            *result = hit::Caption;
            break;
        }
    }
    return true;
}
