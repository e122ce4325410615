#pragma once

#include <xcb/xcb.h>

namespace quorvia {

/// A connection to the local X display named by DISPLAY, held while the product
/// shows its window. An X server without other clients resets when its last
/// client hangs up, and a window system opened during that reset fails; holding
/// this connection keeps a probe from causing that. Never asks a remote display,
/// whose connection may stall, nor any display when Qt is told to use a platform
/// without a screen. Main thread.
class LocalDisplay {
  public:
    /// Connects, blocking for one local connection attempt.
    LocalDisplay();
    ~LocalDisplay();
    LocalDisplay(const LocalDisplay &) = delete;
    LocalDisplay &operator=(const LocalDisplay &) = delete;

    /// Whether a window can be shown.
    bool available() const { return connection_ != nullptr; }

  private:
    xcb_connection_t *connection_ = nullptr;
};

} // namespace quorvia
