#pragma once

namespace platform::win32 {

/// Whether the desktop window manager composes the screen. False when the
/// system has no dwmapi.dll, no DwmIsCompositionEnabled, or the call fails.
/// Any thread.
bool isCompositionEnabled();

} // namespace platform::win32
