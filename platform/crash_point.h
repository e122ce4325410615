#pragma once

/// A place where a test build can make the process die at once, as if killed,
/// so that tests prove what the disk looks like after a crash at that moment.
/// Only when the build compiled the hooks in (the WRENKIT_TEST_HOOKS build
/// option, on for builds with tests) does the process kill itself with SIGKILL
/// (Windows: TerminateProcess with exit code 137, the status a shell reports
/// for SIGKILL) when the environment variable WRENKIT_CRASH_AT equals `stage`; every other
/// build returns at once and never reads the variable. Any thread.
void crashPoint(const char *stage);
