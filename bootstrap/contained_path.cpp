#include "bootstrap/contained_path.h"

#include <QStringList>

bool isContainedRelativePath(const QString &relative) {
    if (relative.isEmpty())
        return false;
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return false;
    // "C:x" and "C:/x" name a drive on the system the manifest was written for.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return false;
    const QStringList components = path.split(QLatin1Char('/'));
    for (const QString &component : components) {
        // Windows drops trailing dots and blanks from a name, so ".. " or
        // "..." climbs there just as ".." does. No real file is named so.
        bool dotsAndBlanksOnly = true;
        for (const QChar c : component)
            dotsAndBlanksOnly = dotsAndBlanksOnly && (c == QLatin1Char('.') || c == QLatin1Char(' '));
        if (dotsAndBlanksOnly && component.count(QLatin1Char('.')) >= 2)
            return false;
    }
    return true;
}
