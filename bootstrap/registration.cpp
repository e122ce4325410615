/*
 * Opens the per-user settings holding the URL protocol under the UrlProtocolKey names, and names
 * the product icon.
 */
#include "bootstrap/registration.h"

#include "platform/settings.h"

#include <QSettings>

std::unique_ptr<QSettings> openUrlProtocolSettings() {
    return platform::openUserSettings(QLatin1String(UrlProtocolKey::organization),
                                      QLatin1String(UrlProtocolKey::application));
}

QString productIconName() {
    return QStringLiteral("wrenkit");
}
