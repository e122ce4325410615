#include "base/command_line.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kBackslash = QLatin1Char('\\');

// The splitter separates arguments at every whitespace character, so the joiner
// must protect every argument holding one, not only blanks and tabs.
bool containsSeparator(const QString &text) {
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}

} // namespace

QStringList splitCommandLine(const QString &commandLine) {
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    int quotes = 0;
    auto settleQuotes = [&] {
        if (quotes == 1)
            inQuotes = !inQuotes;
        quotes = 0;
    };
    const int length = commandLine.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = commandLine.at(i);
        if (c == kQuote) {
            if (++quotes == 3) {
                quotes = 0;
                current += kQuote;
            }
            continue;
        }
        settleQuotes();
        if (c == kBackslash) {
            int end = i;
            while (end < length && commandLine.at(end) == kBackslash)
                ++end;
            const int run = end - i;
            if (end < length && commandLine.at(end) == kQuote) {
                // The escape joinCommandLine writes: half the run survives, and an
                // odd run turns the quote into a literal one.
                current += QString(run / 2, kBackslash);
                if (run % 2 == 1) {
                    current += kQuote;
                    i = end;
                } else {
                    i = end - 1;
                }
            } else {
                current += QString(run, kBackslash);
                i = end - 1;
            }
            continue;
        }
        if (!inQuotes && c.isSpace()) {
            if (!current.isEmpty())
                arguments << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        arguments << current;
    return arguments;
}

QString joinCommandLine(const QString &program, const QStringList &arguments) {
    QString line;
    if (!program.isEmpty()) {
        QString quoted = program;
        if (!quoted.startsWith(kQuote) && !quoted.endsWith(kQuote) && containsSeparator(quoted))
            quoted = kQuote + quoted + kQuote;
        line = QDir::toNativeSeparators(quoted) + QLatin1Char(' ');
    }
    const QRegularExpression quoteWithBackslashes(QStringLiteral("(\\\\*)\""));
    for (const QString &argument : arguments) {
        QString escaped = argument;
        // "\1\1" doubles the run; Qt copies a backslash not followed by a digit as it is.
        escaped.replace(quoteWithBackslashes, QStringLiteral("\\1\\1\\\""));
        if (escaped.isEmpty() || containsSeparator(escaped)) {
            // Trailing backslashes stay outside the closing quote so that they
            // cannot escape it.
            int end = escaped.size();
            while (end > 0 && escaped.at(end - 1) == kBackslash)
                --end;
            escaped = kQuote + escaped.left(end) + kQuote + escaped.mid(end);
        }
        line += QLatin1Char(' ') + escaped;
    }
    return line;
}
