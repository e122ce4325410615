#include "bootstrap/contained_path.h"

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

// The launcher runs this once for every file a manifest lists, so it walks the
// text in place instead of splitting it.
bool isContainedRelativePath(const QString &relative) {
    if (relative.isEmpty() || isSeparator(relative.at(0)))
        return false;
    // "C:x" and "C:/x" name a drive on the system the manifest was written for.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        return false;
    // Windows drops trailing dots and blanks from a name, so ".. " or "..."
    // climbs there just as ".." does. No real file is named so.
    int dots = 0;
    bool dotsAndBlanksOnly = true;
    for (int i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || isSeparator(relative.at(i))) {
            if (dotsAndBlanksOnly && dots >= 2)
                return false;
            dots = 0;
            dotsAndBlanksOnly = true;
        } else if (relative.at(i) == QLatin1Char('.')) {
            ++dots;
        } else if (relative.at(i) != QLatin1Char(' ')) {
            dotsAndBlanksOnly = false;
        }
    }
    return true;
}
