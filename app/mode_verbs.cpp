#include "app/mode_verbs.h"

#include "app/run_mode.h"

int runInstallMode(const char16_t *commandLineTail) {
    return runMode(Mode::Install, modeArguments(commandLineTail));
}

int runUpdateMode(const char16_t *commandLineTail) {
    return runMode(Mode::Update, modeArguments(commandLineTail));
}

int runUninstallMode(const char16_t *commandLineTail) {
    return runMode(Mode::Uninstall, modeArguments(commandLineTail));
}

int runDownloadMode(const char16_t *commandLineTail) {
    return runMode(Mode::Download, modeArguments(commandLineTail));
}
