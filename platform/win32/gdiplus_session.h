#pragma once

namespace platform::win32 {

/// Starts GDI+ on first call (any thread, once per process) and keeps it
/// running until the process ends. Returns whether it runs.
bool ensureGdiplus();

} // namespace platform::win32
