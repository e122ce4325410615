#include "platform/message_loop.h"

#include "platform/win32/window_system_state.h"

#include <windows.h>

#include <atomic>

namespace platform {

namespace {

// The thread whose loop postQuit ends, 0 while no WindowSystem exists.
std::atomic<DWORD> uiThread{0};
std::atomic<bool> headlessRun{false};

} // namespace

bool win32::windowSystemIsHeadless() {
    return uiThread.load() != 0 && headlessRun.load();
}

// Windows needs no connection to a display: a headless run makes the same
// windows and only never shows them.
struct WindowSystem::Impl {
    bool owner = false; // this object registered the UI thread
    bool ready = false;
};

WindowSystem::WindowSystem(bool headless) : impl_(std::make_unique<Impl>()) {
    // A thread gets its message queue on its first message call. Without one,
    // a quit posted before the loop starts would be refused by the system.
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    DWORD expected = 0;
    const DWORD self = GetCurrentThreadId();
    if (uiThread.compare_exchange_strong(expected, self)) {
        headlessRun = headless;
        impl_->owner = true;
        impl_->ready = true;
    } else {
        impl_->ready = expected == self;
    }
}

WindowSystem::~WindowSystem() {
    if (impl_->owner) {
        headlessRun = false;
        uiThread = 0;
    }
}

bool WindowSystem::isReady() const {
    return impl_->ready;
}

int runMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return -1;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void postQuit(int code) {
    const DWORD thread = uiThread.load();
    if (thread == 0)
        return;
    // Posted like any other message rather than PostQuitMessage, which only
    // takes effect once the queue is empty: what was posted before the quit is
    // still processed, and what comes after it is not.
    PostThreadMessageW(thread, WM_QUIT, static_cast<WPARAM>(code), 0);
}

} // namespace platform
