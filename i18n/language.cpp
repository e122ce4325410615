#include "i18n/language.h"

#include "i18n/string_table.h"
#include "net/download_bases.h"
#include "platform/system_locale.h"

QString chooseLanguage(const QString &debugIniPath, const QString &systemLocaleName) {
    if (!debugIniPath.isEmpty()) {
        const QString lang = readSetting(debugIniPath, QStringLiteral("lang"));
        if (supportedLanguages().contains(lang))
            return lang;
    }
    if (supportedLanguages().contains(systemLocaleName))
        return systemLocaleName;
    return QStringLiteral("en-US");
}

QString currentLanguage() {
    return chooseLanguage(debugIniPath(), platform::systemDefaultLocaleName());
}
