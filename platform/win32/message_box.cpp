#include "platform/message_box.h"

#include "platform/native_window.h"
#include "platform/win32/win32_native_window.h"
#include "platform/win32/window_system_state.h"

#include <windows.h>

namespace platform {

namespace {

/// The system window of `owner`, when it has one that is shown: the box is
/// then modal to it and centred on it. Otherwise the box belongs to no window.
HWND ownerWindow(NativeWindow *owner) {
    if (owner == nullptr || !owner->isVisible())
        return nullptr;
    return win32::windowHandle(*owner);
}

} // namespace

bool displayAvailable() {
    // A service or a scheduled task without a logon runs in a window station
    // nobody sees: a box there would wait for a click that never comes.
    USEROBJECTFLAGS flags{};
    HWINSTA station = GetProcessWindowStation();
    if (station == nullptr || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
        return false;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool showMessageBox(const QString &text, NativeWindow *owner) {
    if (!displayAvailable() || win32::windowSystemIsHeadless())
        return false;
    const std::wstring wide = text.toStdWString();
    // A null caption makes the system show its default one. The answer is the
    // button pressed; a box that could not be made answers 0, or -1 on Wine
    // without a display.
    return MessageBoxW(ownerWindow(owner), wide.c_str(), nullptr, MB_OK) > 0;
}

} // namespace platform
