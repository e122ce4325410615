/*
 * Returns the calling thread's system identifier as an unsigned 32-bit number.
 */
#include "platform/thread_id.h"

#include <windows.h>

namespace platform {

quint32 currentThreadId() {
    return static_cast<quint32>(GetCurrentThreadId());
}

} // namespace platform
