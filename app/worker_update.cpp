/*
 * Holds the workers for the update and download modes. Each one runs debugHook, reads the speed
 * limit, builds a product rooted beside this executable, and probes the network before loading a
 * version. Update then installs, registers, prunes old versions and notifies waiting windows;
 * download stops after fetching packages.
 */
#include "app/worker_update.h"

#include "app/run_options.h"
#include "app/update_notification.h"
#include "app/worker_steps.h"
#include "bootstrap/product.h"
#include "bootstrap/shortcuts.h"
#include "platform/executable.h"
#include "platform/special_folders.h"

#include <QDir>
#include <QFile>

namespace {

/// Whether the user kept the product's desktop shortcut (exact name, letter
/// case included): only then is it renewed for the new version.
bool desktopHasShortcut() {
    const QString desktop = platform::desktopLocation();
    // An empty desktop location answers false instead of testing a path relative to the working
    // directory.
    return !desktop.isEmpty() && QFile::exists(QDir(desktop).filePath(shortcutFileName()));
}

} // namespace

bool updateWorker(const WorkerContext &context) {
    debugHook();
    const QString destVersion = argumentValue(context.arguments, QStringLiteral("-destVersion"));
    const QString sourceVersion = argumentValue(context.arguments, QStringLiteral("-sourceVersion"));
    const qint64 maxSpeed = maxSpeedArgument(context.arguments);
    CProduct product(platform::executableDirectory());
    connectivityStep(*context.listener);

    // An explicit "-destVersion" wins. Otherwise the server is asked with "-sourceVersion", which
    // may be empty.
    const bool loaded =
        !destVersion.isEmpty() ? product.useVersion(destVersion) : product.loadRemote(sourceVersion);
    // Outcome moves from NothingLoaded to Failed once a version is loaded. It becomes Updated only
    // when both install and registration succeed; removeOldVersions and createShortcuts do not
    // change it.
    UpdateOutcome outcome = UpdateOutcome::NothingLoaded;
    if (loaded) {
        outcome = UpdateOutcome::Failed;
        if (product.install(maxSpeed) &&
            product.registerProduct(CProduct::RegisterUrlProtocol | CProduct::RegisterVersion)) {
            product.removeOldVersions();
            if (desktopHasShortcut())
                product.createShortcuts();
            outcome = UpdateOutcome::Updated;
        }
    }
    // Listeners hear every outcome, including NothingLoaded.
    notifyUpdateListeners(outcome);
    return outcome == UpdateOutcome::Updated;
}

bool downloadWorker(const WorkerContext &context) {
    debugHook();
    const qint64 maxSpeed = maxSpeedArgument(context.arguments);
    CProduct product(platform::executableDirectory());
    connectivityStep(*context.listener);
    // Passes "0.0.0" where updateWorker passes "-sourceVersion".
    if (!product.loadRemote(QStringLiteral("0.0.0")))
        return false;
    return product.downloadOnly(maxSpeed);
}
