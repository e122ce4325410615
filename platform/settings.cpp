#include "platform/settings.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString &organization, const QString &application) {
    // The native format is the registry on Windows (the key
    // HKEY_CURRENT_USER\Software\<organization>\<application>) and files
    // under the XDG config home on Linux. Fallbacks add the machine-wide place: the same key under
    // HKEY_LOCAL_MACHINE, or the files under the XDG config dirs.
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    settings->setFallbacksEnabled(true);
    return settings;
}

} // namespace platform
