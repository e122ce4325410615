/*
 * Keeps the uninstall marker under the user's application-data folder. Each call opens its own
 * QSettings object, which writes its change to the INI file when it is destroyed at the end of the
 * call.
 */
#include "app/uninstall_marker.h"

#include "base/version_rules.h"
#include "platform/special_folders.h"

#include <QSettings>

QString uninstallMarkerPath() {
    return platform::appDataLocation() + QStringLiteral("/Fenlake/zk/business/corvelservice.ini");
}

void setUninstallMarker() {
    QSettings marker(uninstallMarkerPath(), QSettings::IniFormat);
    marker.setValue(QStringLiteral("uninstallver"), QString::fromLatin1(PRODUCT_VERSION_STRING));
}

void clearUninstallMarker() {
    QSettings marker(uninstallMarkerPath(), QSettings::IniFormat);
    marker.remove(QStringLiteral("uninstallver"));
}
