#pragma once

#include "product_info.h"

namespace quorvia {

/// Shows a small window with the product's lines and waits until the user closes
/// it, or until QUORVIA_CLOSE_AFTER_MS (a positive number of milliseconds, for
/// unattended runs) has passed. Creates the application object when the process
/// has none (naming the X platform, so call it only while a LocalDisplay is
/// available); when the process already has a QApplication its event loop is reused
/// for the time the window is open. Returns false, showing nothing, when the
/// process has a non-GUI application object. Blocks; main thread only.
bool showProductWindow(const ProductInfo &info);

} // namespace quorvia
