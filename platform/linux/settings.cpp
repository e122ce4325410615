#include "platform/settings.h"

#include <QSettings>

namespace platform {

std::unique_ptr<QSettings> openUserSettings(const QString &organization, const QString &application) {
    // The native format lives under the XDG config home for the user scope;
    // fallbacks (on by default) add the files under the XDG config dirs, which
    // play the part of the machine-wide hive.
    auto settings =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    settings->setFallbacksEnabled(true);
    return settings;
}

} // namespace platform
