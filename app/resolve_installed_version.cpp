#include "app/resolvers.h"

#include "bootstrap/product.h"
#include "platform/executable.h"

RunFunction resolveInstalledVersion(const QStringList &) {
    if (embeddedPackageIsNewer())
        return nullptr;

    // The tool acts as the launcher when it stands in an install root: the
    // most recently installed version that is intact decides, and a version
    // that loads but cannot start ends the search rather than starting an older one.
    CProduct product(platform::executableDirectory());
    if (product.loadLocal()) {
        if (RunFunction entry = product.entryPoint())
            return entry;
    }

    // A root that is itself a version directory (manifest and entry library
    // beside the tool) is launched the same way.
    CVersion root(product.rootDirectory(), product.listener(), QString());
    return root.entryPoint();
}
