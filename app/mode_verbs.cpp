#include "app/mode_verbs.h"

#include "app/run_mode.h"

int runInstallMode(const char16_t *commandLineTail) {
    return runMode(1, modeArguments(commandLineTail));
}

int runUpdateMode(const char16_t *commandLineTail) {
    return runMode(2, modeArguments(commandLineTail));
}

int runUninstallMode(const char16_t *commandLineTail) {
    return runMode(3, modeArguments(commandLineTail));
}

int runDownloadMode(const char16_t *commandLineTail) {
    return runMode(4, modeArguments(commandLineTail));
}
