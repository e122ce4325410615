#include "base/version_rules.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only ASCII digits count: a part such as "١" (an Arabic-Indic one) is a digit to
// Unicode, but it cannot be compared as a number, so accepting it would let a
// "valid" version compare as 0.0.0.
bool isAsciiNumber(const QString &part) {
    return !part.isEmpty() && std::all_of(part.begin(), part.end(), isAsciiDigit);
}

// Compares two parts as decimal numbers of any length, so that a part too long
// for an int still orders correctly instead of collapsing to 0.
int compareParts(const QString &a, const QString &b) {
    QStringRef x = isAsciiNumber(a) ? QStringRef(&a) : QStringRef();
    QStringRef y = isAsciiNumber(b) ? QStringRef(&b) : QStringRef();
    while (!x.isEmpty() && x.at(0) == QLatin1Char('0'))
        x = x.mid(1);
    while (!y.isEmpty() && y.at(0) == QLatin1Char('0'))
        y = y.mid(1);
    if (x.size() != y.size())
        return x.size() > y.size() ? 1 : -1;
    const int order = x.compare(y);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

} // namespace

bool isValidVersion(const QString &version) {
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), isAsciiNumber);
}

QString normalizeVersion(const QString &version) {
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return version;
    return QStringLiteral("%1.%2.%3").arg(parts.at(0), parts.at(1), parts.at(2));
}

int compareVersions(const QString &a, const QString &b) {
    QStringList left = a.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    QStringList right = b.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    while (left.size() < right.size())
        left.append(QStringLiteral("0"));
    while (right.size() < left.size())
        right.append(QStringLiteral("0"));
    for (int i = 0; i < left.size(); ++i) {
        const int order = compareParts(left.at(i), right.at(i));
        if (order != 0)
            return order;
    }
    return 0;
}
