/*
 * Flushes stdio buffers, then ends the process without atexit handlers or destructors.
 */
#include "platform/immediate_exit.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

void exitProcessImmediately(int exitCode) {
    std::fflush(nullptr);
    _exit(exitCode);
}

} // namespace platform
