#pragma once

namespace platform::win32 {

/// Whether the WindowSystem of the UI thread was set up for a headless run,
/// where nothing may wait for a person. False when none exists. Any thread.
bool windowSystemIsHeadless();

} // namespace platform::win32
