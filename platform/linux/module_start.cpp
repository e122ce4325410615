#include "platform/module_start.h"

namespace platform {

void ensureModuleStarted() {
    // The dynamic loader runs a shared library's constructors when it loads it.
}

} // namespace platform
