#include "platform/executable.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <vector>

namespace platform {

namespace {

// The kernel names the image of a process whose file has been unlinked or
// replaced "<path> (deleted)"; the path the program was started as is what
// callers mean.
QString withoutDeletedMark(QString path) {
    static const QString mark = QStringLiteral(" (deleted)");
    if (path.endsWith(mark))
        path.chop(mark.size());
    return path;
}

QByteArray readLink(const char *path) {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size())
            return QByteArray(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

QString toolFileName() {
    return QStringLiteral("wrenkit");
}

QString pendingFileSuffix() {
    return QStringLiteral(".pending");
}

QString executablePath() {
    return withoutDeletedMark(QFile::decodeName(readLink("/proc/self/exe")));
}

QString executableDirectory() {
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QStringList processArguments() {
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    QStringList arguments;
    // Every argument, the last included, ends with a NUL byte.
    int start = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\0') {
            arguments << QFile::decodeName(bytes.mid(start, i - start));
            start = i + 1;
        }
    }
    return arguments;
}

} // namespace platform
