#pragma once

namespace quorvia {

/// Whether a window can be shown: Qt is not told to use a platform without a
/// screen, and DISPLAY names an X display on this machine that accepts a
/// connection. Never asks a remote display, whose connection may stall.
/// Blocks for one local connection attempt; any thread.
bool displayAvailable();

} // namespace quorvia
