#pragma once

#include <windows.h>

namespace platform::win32 {

/// The class of every window the program makes for itself.
constexpr wchar_t kWindowClassName[] = L"PxWindow";

/// Registers kWindowClassName once per process (any thread; later calls only
/// report the first outcome). The class procedure is DefWindowProcW: each
/// window is subclassed by its owner object once made. Returns false when the
/// class could not be registered, in which case no window can be made.
bool ensureWindowClass();

} // namespace platform::win32
