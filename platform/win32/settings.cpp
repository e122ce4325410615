#include "platform/settings.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString &organization, const QString &application) {
    // Native format is the registry: HKEY_CURRENT_USER\Software\<organization>\<application>,
    // with fallbacks to the same key under HKEY_LOCAL_MACHINE.
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    settings->setFallbacksEnabled(true);
    return settings;
}

} // namespace platform
