/*
 * In builds with WRENKIT_TEST_HOOKS, kills the process with SIGKILL when WRENKIT_CRASH_AT equals
 * the stage name; otherwise it does nothing.
 */
#include "platform/crash_point.h"

#ifdef WRENKIT_TEST_HOOKS

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

void crashPoint(const char *stage) {
    const char *wanted = std::getenv("WRENKIT_CRASH_AT");
    if (wanted != nullptr && std::strcmp(wanted, stage) == 0)
        ::kill(::getpid(), SIGKILL);
}

#else

void crashPoint(const char *) {}

#endif
