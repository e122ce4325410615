/*
 * Builds Windows command lines from argument lists so that the C runtime's splitting gives back
 * the same arguments. quoteArgument leaves an item bare unless it is empty or holds a space, tab
 * or quote; otherwise it wraps it in quotes and escapes backslash runs by what follows them.
 * quoteCommandLine only wraps the first item, the program, and passes the rest through
 * quoteArgument; quoteArguments treats every item the same way.
 */
#include "platform/win32/command_line_quoting.h"

namespace platform::win32 {

namespace {

QString quoteArgument(const QString &argument) {
    // An empty item must still be quoted, or it would vanish from the line instead of arriving as
    // an empty argument.
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"')))
        return argument;
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // n backslashes before a quote: 2n + 1, then the quote itself.
            quoted += QString(2 * backslashes + 1, QLatin1Char('\\'));
            quoted += c;
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            quoted += c;
        }
        backslashes = 0;
    }
    // Trailing backslashes are doubled so that they do not escape the closing quote.
    quoted += QString(2 * backslashes, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace

QString quoteCommandLine(const QStringList &arguments) {
    QStringList parts;
    for (int i = 0; i < arguments.size(); ++i) {
        if (i == 0) {
            const QString &program = arguments.front();
            const bool plain = !program.isEmpty() && !program.contains(QLatin1Char(' ')) &&
                               !program.contains(QLatin1Char('\t'));
            parts << (plain ? program : QLatin1Char('"') + program + QLatin1Char('"'));
        } else {
            parts << quoteArgument(arguments.at(i));
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString quoteArguments(const QStringList &arguments) {
    QStringList parts;
    for (const QString &argument : arguments)
        parts << quoteArgument(argument);
    return parts.join(QLatin1Char(' '));
}

} // namespace platform::win32
