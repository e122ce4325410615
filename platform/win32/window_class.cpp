#include "platform/win32/window_class.h"

namespace platform::win32 {

namespace {

/// The program's icon (resource 1000) at the size asked for, or the system's
/// application icon when the module carries none: a build without resources
/// must still be able to make windows.
HICON programIcon(HINSTANCE module, int width, int height) {
    auto *icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1000), IMAGE_ICON, width, height, LR_SHARED));
    if (icon == nullptr)
        icon = static_cast<HICON>(
            LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_ICON, width, height, LR_SHARED));
    return icon;
}

bool registerClass() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.hIcon = programIcon(module, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    windowClass.hIconSm = programIcon(module, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kWindowClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

bool ensureWindowClass() {
    static const bool registered = registerClass();
    return registered;
}

} // namespace platform::win32
