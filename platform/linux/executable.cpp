#include "platform/executable.h"

#include "platform/linux/proc_entries.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace platform {

QString toolFileName() {
    return QStringLiteral("wrenkit");
}

QString pendingFileSuffix() {
    return QStringLiteral(".pending");
}

QString executablePath() {
    return imagePathOf("/proc/self/exe");
}

QString executableDirectory() {
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString commandLineTail() {
    // The kernel hands a process its argument vector only.
    return QString();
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
