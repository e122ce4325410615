#include "app/worker_install.h"

#include "app/run_options.h"
#include "app/worker_steps.h"
#include "base/uninstall_entry.h"
#include "bootstrap/embedded_package.h"
#include "bootstrap/product.h"
#include "i18n/string_table.h"
#include "platform/executable.h"

#include <QFileInfo>

namespace {

/// A product is installed when the registered tool copy exists and its root
/// lists at least one version.
bool productIsInstalled() {
    const QString tool = registeredToolPath();
    if (tool.isEmpty())
        return false;
    CProduct installed(QFileInfo(tool).absolutePath());
    return installed.loadLocal();
}

} // namespace

bool installWorker(const WorkerContext &context) {
    ProgressListener &listener = *context.listener;
    // A silent install is run by scripts that must not replace a product the
    // user already has.
    if (context.silent && productIsInstalled()) {
        listener.onProgress(StageConnectivity, CodeAlreadyInstalled,
                            StringTable::text(QStringLiteral("rc_str_checkConnectiveFailed")), 0.01f);
        return false;
    }
    const qint64 maxSpeed = maxSpeedArgument(context.arguments);
    const QString root = context.silent ? platform::executableDirectory() : context.installPath;
    CProduct product(root, &listener);
    if (!product.prepareEnvironment() || context.stopped())
        return false;
    if (hasEmbeddedPackage()) {
        if (!product.useBuiltInVersion())
            return false;
    } else {
        connectivityStep(listener);
        if (!product.loadRemote(QStringLiteral("0.0.0")))
            return false;
    }
    // The user closed the window: nothing more is fetched or unpacked.
    if (context.stopped() || !product.install(maxSpeed))
        return false;
    // A version that did land is registered even after a close, so that what is
    // on the disk can be found and uninstalled.
    if (!product.registerProduct(CProduct::RegisterAll))
        return false;
    if (!context.silent)
        product.createShortcuts();
    return true;
}
