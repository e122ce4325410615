/*
 * Keeps the run's exit code in one process-wide atomic, read and written without locks.
 */
#include "stat/run_exit_code.h"

#include <atomic>

namespace {

std::atomic<int> &storedExitCode() {
    static std::atomic<int> code{0};
    return code;
}

} // namespace

void setRunExitCode(int exitCode) {
    storedExitCode().store(exitCode);
}

int runExitCode() {
    return storedExitCode().load();
}
