#include "app/resolvers.h"

#include "base/uninstall_entry.h"
#include "base/version_rules.h"
#include "bootstrap/embedded_package.h"

bool embeddedPackageIsNewer() {
    // A missing or empty installed version compares as 0, so any embedded
    // package counts as newer than nothing.
    return hasEmbeddedPackage() &&
           compareVersions(QLatin1String(PRODUCT_VERSION_STRING), registeredDisplayVersion()) > 0;
}
