#pragma once

#include <QtGlobal>

namespace platform {

/// The operating system's id of the calling thread (the kernel thread id on
/// Linux, equal to the process id on the main thread). Any thread; cheap.
quint32 currentThreadId();

} // namespace platform
