#pragma once

namespace platform {

/// Ends the whole process at once with `exitCode` (the system keeps its low 8
/// bits): standard streams are flushed, but no exit handlers or destructors run
/// and other threads are stopped wherever they are. Never returns.
[[noreturn]] void exitProcessImmediately(int exitCode);

} // namespace platform
