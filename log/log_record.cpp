/*
 * Builds the records the log writer queues and turns one into the bytes of a file line. make
 * stamps the time and the calling thread's id and cuts tag, source name and function to their
 * limits. formatLine joins the stamp, the thread column and the UTF-8 text, then rewrites every
 * line feed as the given line end.
 */
#include "log/log_record.h"

#include "platform/thread_id.h"

#include <cstdio>

namespace Tessel {

namespace {

QByteArray cut(const char *text, int limit) {
    if (text == nullptr)
        return QByteArray();
    return QByteArray(text).left(limit);
}

} // namespace

LogRecord LogRecord::make(const char *tag, const char *sourcePath, const char *function, int line,
                          const QString &text) {
    LogRecord record;
    record.time = LogTime::now();
    record.threadId = platform::currentThreadId();
    record.tag = cut(tag, kMaxTagLength);
    record.sourceFile = sourceBaseName(sourcePath).left(kMaxSourceLength);
    record.function = cut(function, kMaxFunctionLength);
    record.line = line;
    record.text = text;
    return record;
}

QByteArray LogRecord::sourceBaseName(const char *sourcePath) {
    if (sourcePath == nullptr)
        return QByteArray();
    const QByteArray path(sourcePath);
    // Callers name their sources the Windows way ("log\\log"), while __FILE__ on
    // this system uses slashes; either separator ends the folder part.
    const int separator = qMax(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    // With no separator both searches give -1 and mid(0) keeps the whole path;
    // "bootstrap\\product" gives "product".
    return path.mid(separator + 1);
}

QByteArray LogRecord::formatLine(const char *lineEnd) const {
    char threadColumn[32];
    const int length = std::snprintf(threadColumn, sizeof threadColumn, " [%5u] :", threadId);
    QByteArray line = time.stamp();
    // snprintf returns the length it meant to write, or a negative value on error; qBound keeps
    // the append within the buffer.
    line.append(threadColumn, qBound(0, length, static_cast<int>(sizeof threadColumn) - 1));
    line.append(text.toUtf8());
    line.append('\n');
    // With "\r\n", a text "a\nb" becomes "a\r\nb\r\n"; with "\n" the line stays as built.
    if (qstrcmp(lineEnd, "\n") != 0)
        line.replace('\n', lineEnd);
    return line;
}

} // namespace Tessel
