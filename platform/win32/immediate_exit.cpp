#include "platform/immediate_exit.h"

#include <windows.h>

#include <cstdio>

namespace platform {

void exitProcessImmediately(int exitCode) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Unlike ExitProcess, no library gets a detach notification: nothing of the
    // process runs after this line.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    // TerminateProcess on the own process does not return; should it ever, end anyway.
    ExitProcess(static_cast<UINT>(exitCode));
}

} // namespace platform
