#pragma once

// Reading back what the logger wrote, for the log tests.

#include "platform/line_end.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cstdio>

namespace logtest {

/// One written line split into its columns.
struct Line {
    bool ok = false;
    QByteArray stamp;        ///< "YYYY-MM-DD hh:mm:ss:mmm"
    QByteArray threadColumn; ///< " [ 1234] :"
    QByteArray text;         ///< everything after the colon
};

inline const QRegularExpression &stampPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\\d|3[01]) ([01]\\d|2[0-3]):[0-5]\\d:[0-6]\\d:\\d{3}$"));
    return pattern;
}

inline bool isStamp(const QByteArray &text) {
    return stampPattern().match(QString::fromLatin1(text)).hasMatch();
}

/// Splits a record line "<stamp> [%5u] :<text>".
inline Line parse(const QByteArray &raw) {
    Line line;
    if (raw.size() < 23 || !isStamp(raw.left(23)))
        return line;
    line.stamp = raw.left(23);
    const int colon = raw.indexOf("] :", 23);
    if (colon < 0)
        return line;
    line.threadColumn = raw.mid(23, colon + 3 - 23);
    line.text = raw.mid(colon + 3);
    line.ok = true;
    return line;
}

/// The thread column expected for `threadId`.
inline QByteArray threadColumn(quint32 threadId) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " [%5u] :", threadId);
    return QByteArray(buffer);
}

/// The lines of `content`, split at `lineEnd` exactly (so a line that ends
/// otherwise stays joined to the next or keeps a stray "\r"); a final line end
/// adds no empty line.
inline QList<QByteArray> lines(const QByteArray &content, const char *lineEnd = platform::nativeLineEnd()) {
    QList<QByteArray> result;
    const QByteArray end(lineEnd);
    int from = 0;
    while (from < content.size()) {
        const int at = content.indexOf(end, from);
        if (at < 0) {
            result.append(content.mid(from));
            break;
        }
        result.append(content.mid(from, at - from));
        from = at + end.size();
    }
    return result;
}

/// True when `raw` is a closing line: a time stamp directly followed by " End...".
inline bool isClosingLine(const QByteArray &raw) {
    return raw.size() == 30 && isStamp(raw.left(23)) && raw.mid(23) == " End...";
}

/// The line of hashes that follows the start line's time stamp and thread column.
inline QByteArray bannerHashes() {
    return QByteArray(82, '#') + " start log";
}

} // namespace logtest
