#include "platform/crash_point.h"

#ifdef WRENKIT_TEST_HOOKS

#include <windows.h>

#include <cstring>

namespace {

// What a shell reports for a process killed by SIGKILL (128 + 9), so a test
// tells the crash from an ordinary failure on either system.
constexpr UINT kCrashExitCode = 137;

} // namespace

void crashPoint(const char *stage) {
    // Stage names are short ASCII words; anything that does not fit is no match.
    char wanted[64];
    const DWORD length = GetEnvironmentVariableA("WRENKIT_CRASH_AT", wanted, sizeof wanted);
    if (length == 0 || length >= sizeof wanted || std::strcmp(wanted, stage) != 0)
        return;
    // Nothing of the process runs after this: no flush, no library detach,
    // just as when the process is killed from outside.
    TerminateProcess(GetCurrentProcess(), kCrashExitCode);
}

#else

void crashPoint(const char *) {}

#endif
