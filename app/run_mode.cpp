#include "app/run_mode.h"

#include "app/mode_mutex.h"
#include "app/mode_workers.h"
#include "app/run_options.h"
#include "app/tasks.h"
#include "platform/message_loop.h"
#include "stat/run_exit_code.h"

#include <cstdio>

namespace {

const char *modeName(int mode) {
    switch (mode) {
    case 1:
        return "install";
    case 2:
        return "update";
    case 3:
        return "uninstall";
    case 4:
        return "download";
    default:
        return "mode";
    }
}

} // namespace

int runMode(int mode, const QStringList &arguments) {
    return runMode(mode, arguments, &runModeWorker);
}

int runMode(int mode, const QStringList &arguments, const ModeWorker &worker) {
    // Held until the run is over; the system frees it if the process dies.
    const platform::MachineLock mutex = acquireModeMutex(mode);
    if (!mutex.isHeld()) {
        std::fprintf(stderr, "%s: another %s run is in progress\n", modeName(mode), modeName(mode));
        setRunExitCode(-1);
        return -1;
    }
    // The window system is chosen before the application exists; the start
    // step reads the same options again for the run itself.
    const RunOptions options = readRunOptions(arguments);
    const platform::WindowSystem windowSystem(isHeadlessRun(mode, options));
    if (!windowSystem.isReady()) {
        setRunExitCode(-1);
        return -1;
    }
    int code = -1;
    {
        CApplication application(mode, arguments, worker);
        application.post(makeStartTask());
        code = platform::runMessageLoop();
    }
    setRunExitCode(code);
    return code;
}
