/*
 * Measures the root prefix of a "/"-separated path: Posix takes a leading "/", Windows tries a
 * drive root, then a share, then "/".
 */
#include "platform/path_syntax.h"

namespace platform {

namespace {

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// "//server/share" followed by "/" or nothing; 0 for anything less.
int shareRootLength(const QString &path) {
    const int serverEnd = path.indexOf(QLatin1Char('/'), 2);
    // -1 means no "/" after the server name; 2 means an empty server name, as in "///x".
    if (serverEnd <= 2)
        return 0;
    const int shareEnd = path.indexOf(QLatin1Char('/'), serverEnd + 1);
    if (shareEnd == serverEnd + 1 || serverEnd + 1 == path.size())
        return 0;
    // "//srv/sh/x" gives serverEnd 5, shareEnd 8 and length 9; "//srv/sh" gives its whole length,
    // 8.
    return shareEnd < 0 ? path.size() : shareEnd + 1;
}

} // namespace

int pathRootLength(const QString &path, PathSyntax syntax) {
    if (syntax == PathSyntax::Posix)
        return path.startsWith(QLatin1Char('/')) ? 1 : 0;
    if (path.size() >= 3 && isAsciiLetter(path.at(0)) && path.at(1) == QLatin1Char(':') &&
        path.at(2) == QLatin1Char('/'))
        return 3;
    if (path.startsWith(QLatin1String("//")))
        return shareRootLength(path);
    return path.startsWith(QLatin1Char('/')) ? 1 : 0;
}

} // namespace platform
