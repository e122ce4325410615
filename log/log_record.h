#pragma once

#include "log/log_time.h"

#include <QByteArray>
#include <QString>

namespace Tessel {

/// One entry handed to the logger: where it comes from, when and on which
/// thread it was handed over, and its text. Only the time, thread id and text
/// reach the file; the rest travels with the record for whoever inspects it.
struct LogRecord {
    static constexpr int kMaxTagLength = 63;
    static constexpr int kMaxSourceLength = 127;
    static constexpr int kMaxFunctionLength = 127;

    QByteArray tag;        ///< at most 63 bytes, e.g. "Install"
    QByteArray sourceFile; ///< base name of the source path, at most 127 bytes
    QByteArray function;   ///< at most 127 bytes
    int line = 0;
    LogTime time;
    QString text;
    quint32 threadId = 0; ///< the handing-over thread's system id

    /// A record stamped now with the calling thread's id. Null pointers count as
    /// empty texts; over-long tag, source and function are cut. Any thread.
    static LogRecord make(const char *tag, const char *sourcePath, const char *function, int line,
                          const QString &text);

    /// The part of `sourcePath` after its last separator ('\\' or '/'), or the
    /// whole path when it has none.
    static QByteArray sourceBaseName(const char *sourcePath);

    /// The line as it goes into the file: time stamp, " [%5u] :", the text in
    /// UTF-8 and a line end, with every line feed (those inside the text too)
    /// written as `lineEnd`, the way a text-mode stream would write them.
    QByteArray formatLine(const char *lineEnd) const;
};

} // namespace Tessel
