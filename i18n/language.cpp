#include "i18n/language.h"

#include "i18n/string_table.h"
#include "platform/executable.h"
#include "platform/system_locale.h"

#include <QDir>
#include <QSettings>

QString chooseLanguage(const QString &debugIniPath, const QString &systemLocaleName) {
    if (!debugIniPath.isEmpty()) {
        const QSettings ini(debugIniPath, QSettings::IniFormat);
        const QString lang = ini.value(QStringLiteral("lang")).toString();
        if (supportedLanguages().contains(lang))
            return lang;
    }
    if (supportedLanguages().contains(systemLocaleName))
        return systemLocaleName;
    return QStringLiteral("en-US");
}

QString currentLanguage() {
    return chooseLanguage(QDir(platform::executableDirectory()).filePath(QStringLiteral("debug.ini")),
                          platform::systemDefaultLocaleName());
}
