#include "platform/system_locale.h"

#include <windows.h>

namespace platform {

QString systemDefaultLocaleName() {
    // The machine's default, not the user's: ISO language and country joined
    // as "language-COUNTRY" (zh-CN for Chinese (China)).
    char language[9] = {};
    char country[9] = {};
    if (!GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME, language, sizeof language) ||
        !GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO3166CTRYNAME, country, sizeof country))
        return QString();
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(language), QString::fromLatin1(country));
}

} // namespace platform
