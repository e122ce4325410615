#pragma once

#include "app/application.h"

/// Installs the version the server offers (or the one this tool carries) into
/// the install folder (beside this executable when silent), registers it and,
/// unless silent, creates its shortcuts. A silent install where the product is
/// already installed fails at once with CodeAlreadyInstalled. Worker thread;
/// blocks for the whole work.
bool installWorker(const WorkerContext &context);
