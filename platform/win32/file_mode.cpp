#include "platform/file_mode.h"

namespace platform {

// Windows has no executable bits, and QFileDevice::setPermissions only maps the
// write bits to the read-only attribute: nothing here is worth changing.

bool setExecutable(QFileDevice &, bool) {
    return true;
}

bool copyPermissions(const QString &, QFileDevice &) {
    return true;
}

} // namespace platform
