/*
 * Looks up the manifest embedded as a resource for the built version, and reports whether one
 * exists.
 */
#include "bootstrap/embedded_package.h"

#include "base/version_rules.h"
#include "res/resource.h"

#include <QString>

QByteArray embeddedManifest() {
    return loadResource(QStringLiteral("res/package/%1.xml").arg(QLatin1String(PRODUCT_VERSION_STRING)));
}

bool hasEmbeddedPackage() {
    return !embeddedManifest().isEmpty();
}
