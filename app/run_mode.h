#pragma once

#include "app/application.h"

#include <QStringList>

/// Runs mode `mode` (1 install, 2 update, 3 uninstall, 4 download) with the
/// run's argument list (program path first) until it ends, and returns the
/// exit code: -1 at once when another run of the same mode holds the mode's
/// machine-wide mutex (a run of another mode does not block it), otherwise the
/// code the run finished with. Headless runs (silent, update, download) need no
/// display. Main thread; blocks for the whole run.
int runMode(int mode, const QStringList &arguments);

/// runMode with `worker` doing the mode's pipeline work instead of the real one.
int runMode(int mode, const QStringList &arguments, const ModeWorker &worker);
