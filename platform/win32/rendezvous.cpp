#include "platform/rendezvous.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// The window handle is kept in the header's int member; window handles are 32-bit values here.
static_assert(sizeof(HWND) == sizeof(int), "RendezvousEndpoint keeps an HWND in an int");

namespace {

int toInt(HWND window) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(window));
}
HWND toWindow(int value) {
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

/// Makes sure a window class called `className` exists: a system class
/// ("STATIC") or one registered earlier is used as it is; any other name is
/// registered for this module with the default window procedure, which leaves
/// posted messages in the queue for receive().
bool ensureWindowClass(const std::wstring &className) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(nullptr, className.c_str(), &existing) ||
        GetClassInfoExW(module, className.c_str(), &existing))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.lpszClassName = className.c_str();
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

RendezvousEndpoint::RendezvousEndpoint(const QString &className, const QString &title) {
    const std::wstring wideClass = className.toStdWString();
    const std::wstring wideTitle = title.toStdWString();
    if (wideClass.empty() || !ensureWindowClass(wideClass))
        return;
    // A message-only window: never shown, not enumerated with the desktop's
    // windows, but found by FindWindowExW under HWND_MESSAGE.
    HWND window = CreateWindowExW(0, wideClass.c_str(), wideTitle.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window)
        socket_ = toInt(window);
}

RendezvousEndpoint::~RendezvousEndpoint() {
    close();
}

RendezvousEndpoint::RendezvousEndpoint(RendezvousEndpoint &&other) noexcept
    : socket_(std::exchange(other.socket_, -1)), path_(std::exchange(other.path_, QString())) {}

RendezvousEndpoint &RendezvousEndpoint::operator=(RendezvousEndpoint &&other) noexcept {
    if (this != &other) {
        close();
        socket_ = std::exchange(other.socket_, -1);
        path_ = std::exchange(other.path_, QString());
    }
    return *this;
}

void RendezvousEndpoint::close() {
    if (socket_ < 0)
        return;
    // Only the creating thread may destroy a window; elsewhere this fails and
    // the system removes the window when that thread ends.
    DestroyWindow(toWindow(std::exchange(socket_, -1)));
    path_.clear();
}

std::optional<RendezvousMessage> RendezvousEndpoint::receive(int timeoutMs) {
    if (socket_ < 0)
        return std::nullopt;
    HWND window = toWindow(socket_);
    // Messages posted to a window wait in the queue of the thread that made it.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        MSG message{};
        if (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
            return RendezvousMessage{message.message, static_cast<quintptr>(message.wParam),
                                     static_cast<qintptr>(message.lParam)};
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return std::nullopt;
            wait = static_cast<DWORD>(deadline - now);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_POSTMESSAGE);
    }
}

int postToAll(const QString &className, const QString &title, quint32 message, quintptr wParam,
              qintptr lParam) {
    const std::wstring wideClass = className.toStdWString();
    const std::wstring wideTitle = title.toStdWString();
    int delivered = 0;
    // Every message-only window of that class and title, one after another.
    HWND window = nullptr;
    while ((window = FindWindowExW(HWND_MESSAGE, window, wideClass.c_str(), wideTitle.c_str())) != nullptr) {
        if (PostMessageW(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)))
            ++delivered;
    }
    return delivered;
}

QString rendezvousFolder() {
    // Message-only windows are found through the window manager; no folder takes part.
    return QString();
}

} // namespace platform
