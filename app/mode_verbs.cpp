#include "app/mode_verbs.h"

#include <cstdio>

namespace {

// Exit code of a run whose job this build cannot do.
constexpr int kNotAvailable = 2;

int reportUnavailable(const char *what) {
    std::fprintf(stderr, "%s: not available in this build\n", what);
    return kNotAvailable;
}

} // namespace

// The application object and its windows are not part of this build yet; each
// mode says so instead of pretending to have run.

int runInstallMode(const char16_t *) {
    return reportUnavailable("install");
}

int runUpdateMode(const char16_t *) {
    return reportUnavailable("update");
}

int runUninstallMode(const char16_t *) {
    return reportUnavailable("uninstall");
}

int runDownloadMode(const char16_t *) {
    return reportUnavailable("download");
}
