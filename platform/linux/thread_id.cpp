/*
 * Returns the kernel's id of the calling thread, cast to 32 bits.
 */
#include "platform/thread_id.h"

#include <unistd.h>

namespace platform {

quint32 currentThreadId() {
    return static_cast<quint32>(gettid());
}

} // namespace platform
