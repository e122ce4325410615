/*
 * Picks the pipeline work for a run's mode: install, update and download go to their own workers,
 * while uninstall builds a CProduct on the folder holding this executable and asks it to
 * uninstall.
 */
#include "app/mode_workers.h"

#include "app/worker_install.h"
#include "app/worker_update.h"
#include "bootstrap/product.h"
#include "platform/executable.h"

#include <QDir>

namespace {

/// Removes the installation beside this executable.
bool uninstallWorker(const WorkerContext &context) {
    CProduct product(QDir(platform::executableDirectory()).absolutePath(), context.listener);
    return product.uninstall();
}

} // namespace

bool runModeWorker(const WorkerContext &context) {
    switch (context.mode) {
    case Mode::Install:
        return installWorker(context);
    case Mode::Update:
        return updateWorker(context);
    case Mode::Uninstall:
        return uninstallWorker(context);
    case Mode::Download:
        return downloadWorker(context);
    }
    // Reached only for a mode value outside the four cases, which counts as failure.
    return false;
}
