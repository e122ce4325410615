#pragma once

#include "app/application.h"

// The pipeline work of each mode. Each runs on the run's worker thread, drives
// a CProduct and returns whether it succeeded. They block for the whole work.

/// The worker of `context.mode`: 1 install, 2 update, 3 uninstall, 4 download.
/// False for any other mode.
bool runModeWorker(const WorkerContext &context);

/// Installs the version the server offers (or the one this tool carries) into
/// the install folder (beside this executable when silent), registers it and,
/// unless silent, creates its shortcuts. A silent install where the product is
/// already installed fails at once with code -100.
bool installWorker(const WorkerContext &context);

/// Updates the installation beside this executable to "-destVersion" (or to
/// what the server offers for "-sourceVersion"), registers the version, drops
/// old versions, renews the shortcuts the user kept, then tells every waiting
/// window how it went (notifyUpdateListeners).
bool updateWorker(const WorkerContext &context);

/// Removes the installation beside this executable.
bool uninstallWorker(const WorkerContext &context);

/// Fetches the packages of the version the server offers into the package
/// cache, without installing them.
bool downloadWorker(const WorkerContext &context);

/// Probes the network and fixes the route later requests take. Reports the
/// probe as a status line and a failure as code -1 with its text; the outcome
/// is otherwise not used.
void connectivityStep(ProgressListener &listener);

/// Acts on "debugUpdate" in config.ini of the user data folder: there is no
/// just-in-time debugger to start here, so the process id to attach one to is
/// written to the log and to standard error. Does not wait.
void debugHook();
