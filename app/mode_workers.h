#pragma once

#include "app/application.h"

/// The pipeline work of `context.mode`: runs on the run's worker thread, drives
/// a CProduct and returns whether it succeeded. Blocks for the whole work.
bool runModeWorker(const WorkerContext &context);
