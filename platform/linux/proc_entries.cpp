/*
 * Reads /proc: lists process ids from its numeric entries, builds per-process entry paths, and
 * resolves "exe" links to file paths. The directory handle is closed by a unique_ptr deleter on
 * every return.
 */
#include "platform/linux/proc_entries.h"

#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { ::closedir(dir); }
};

QByteArray readLink(const QByteArray &path) {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink never reports truncation, so only a result shorter than the buffer is known
        // complete; otherwise the buffer doubles and the read repeats.
        if (static_cast<size_t>(length) < buffer.size())
            return QByteArray(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

QList<qint64> runningProcessIds() {
    QList<qint64> ids;
    std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
    if (!proc)
        return ids;
    while (const dirent *entry = ::readdir(proc.get())) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        // Only wholly numeric, positive names count, so entries such as "self" and "." are
        // skipped.
        if (pid > 0 && end != nullptr && *end == '\0')
            ids << pid;
    }
    return ids;
}

QByteArray procEntry(qint64 pid, const char *leaf) {
    return "/proc/" + QByteArray::number(pid) + '/' + leaf;
}

QString imagePathOf(const QByteArray &exeLink) {
    QString path = QFile::decodeName(readLink(exeLink));
    static const QString deletedMark = QStringLiteral(" (deleted)");
    if (path.endsWith(deletedMark))
        path.chop(deletedMark.size());
    return path;
}

} // namespace platform
