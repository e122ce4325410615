#include "platform/system_locale.h"

#include <QFile>
#include <QRegularExpression>

namespace platform {

namespace {

// The locale files are shell-style assignments: LANG=ru_RU.UTF-8, possibly
// quoted or exported, among comments and other variables.
QString langFromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString lang;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("export ")))
            line = line.mid(7).trimmed();
        if (!line.startsWith(QLatin1String("LANG=")))
            continue;
        QString value = line.mid(5).trimmed();
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
            value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        lang = value; // as in the shell, the last assignment counts
    }
    return lang;
}

// "sr_RS.UTF-8@latin" -> "sr-RS"; a locale without territory gives nothing.
QString languageTerritory(const QString &lang) {
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z]+)_([A-Za-z]+)(?:[.@].*)?$"));
    const QRegularExpressionMatch match = pattern.match(lang);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).toLower() + QLatin1Char('-') + match.captured(2).toUpper();
}

} // namespace

QString systemDefaultLocaleName(const QStringList &configFiles) {
    for (const QString &path : configFiles) {
        const QString lang = langFromFile(path);
        if (!lang.isEmpty())
            return languageTerritory(lang);
    }
    return QString();
}

QString systemDefaultLocaleName() {
    return systemDefaultLocaleName(
        {QStringLiteral("/etc/locale.conf"), QStringLiteral("/etc/default/locale")});
}

} // namespace platform
