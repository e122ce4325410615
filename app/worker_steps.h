#pragma once

#include "base/progress_listener.h"

// Steps that several modes' workers take. Worker thread.

/// Probes the network and fixes the route later requests take. Reports the
/// probe as a status line and a failure as CodeConnectivityFailed with its
/// text; the outcome is otherwise not used.
void connectivityStep(ProgressListener &listener);

/// Acts on "debugUpdate" in config.ini of the user data folder: there is no
/// just-in-time debugger to start here, so the process id to attach one to is
/// written to the log and to standard error. Does not wait.
void debugHook();
