#pragma once

#include "app/application.h"

/// Updates the installation beside this executable to "-destVersion" (or to
/// what the server offers for "-sourceVersion"), registers the version, drops
/// old versions, renews the shortcuts the user kept, then tells every waiting
/// window how it went (notifyUpdateListeners). Worker thread; blocks.
bool updateWorker(const WorkerContext &context);

/// Fetches the packages of the version the server offers into the package
/// cache, without installing them. Worker thread; blocks.
bool downloadWorker(const WorkerContext &context);
