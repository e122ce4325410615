#include "app/mode_verbs.h"

#include "app/run_mode.h"
#include "platform/executable.h"

// A mode reads its arguments by position and hands them on to the product, so
// it takes them from the process's own argument vector: rebuilding them from
// the command-line tail would lose every empty argument ("-destVersion """).

int runInstallMode(const char16_t *) {
    return runMode(1, platform::processArguments());
}

int runUpdateMode(const char16_t *) {
    return runMode(2, platform::processArguments());
}

int runUninstallMode(const char16_t *) {
    return runMode(3, platform::processArguments());
}

int runDownloadMode(const char16_t *) {
    return runMode(4, platform::processArguments());
}
