#pragma once

// Run functions of the application modes: install (also the default when no
// resolver claims a run), update, uninstall and download. Each runs its mode
// with the process's argument vector, empty arguments included; the tail is
// not read. Main thread; block until the mode ends; the result is the exit code.

int runInstallMode(const char16_t *commandLineTail);
int runUpdateMode(const char16_t *commandLineTail);
int runUninstallMode(const char16_t *commandLineTail);
int runDownloadMode(const char16_t *commandLineTail);
