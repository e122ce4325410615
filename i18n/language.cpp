/*
 * Picks the run's language in order: a supported "lang" setting, then the system locale, then
 * en-US. chooseLanguage reads the setting from a given INI path, while currentLanguage uses
 * debugSetting and the platform locale. Both functions decide through pickLanguage.
 */
#include "i18n/language.h"

#include "base/debug_settings.h"
#include "i18n/string_table.h"
#include "platform/system_locale.h"

namespace {

/// The rule of chooseLanguage with the configured "lang" already read.
QString pickLanguage(const QString &configured, const QString &systemLocaleName) {
    if (supportedLanguages().contains(configured))
        return configured;
    if (supportedLanguages().contains(systemLocaleName))
        return systemLocaleName;
    return QStringLiteral("en-US");
}

} // namespace

QString chooseLanguage(const QString &debugIniPath, const QString &systemLocaleName) {
    // An empty path skips reading the file, so only the locale and the default decide.
    const QString configured =
        debugIniPath.isEmpty() ? QString() : readSetting(debugIniPath, QStringLiteral("lang"));
    return pickLanguage(configured, systemLocaleName);
}

QString currentLanguage() {
    return pickLanguage(debugSetting(QStringLiteral("lang")), platform::systemDefaultLocaleName());
}
