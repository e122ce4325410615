/*
 * Fuzzes the command-line splitter and joiner. Splitting any text must never yield an empty
 * argument. Joining a program with arguments and then splitting the result must give back the
 * program and every non-empty argument, in order.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "base/command_line.h"

#include <QByteArray>
#include <QStringList>

namespace {

void checkRoundTrip(const QString &program, const QStringList &arguments) {
    QStringList expected{program};
    for (const QString &argument : arguments) {
        // Empty arguments are left out of the expectation, since splitting never yields them.
        if (!argument.isEmpty())
            expected << argument;
    }
    if (splitCommandLine(joinCommandLine(program, arguments)) != expected)
        fuzzFailure("command_line", "splitting a joined command line does not give its arguments back");
}

} // namespace

void fuzzCommandLine(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    for (const QString &argument : splitCommandLine(text)) {
        if (argument.isEmpty())
            fuzzFailure("command_line", "splitting gave an empty argument");
    }
    // Any text, quotes, backslashes and blanks included, is a possible argument.
    const QStringList arguments = text.split(QChar(0));
    // Two programs are used, one with a space in its path, so that quoting of the program itself
    // is exercised as well. Input with no NUL byte becomes one argument.
    checkRoundTrip(QStringLiteral("/opt/quorvia/wrenkit"), arguments);
    checkRoundTrip(QStringLiteral("/opt/my tools/wrenkit"), arguments);
}
