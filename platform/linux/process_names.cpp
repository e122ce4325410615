#include "platform/process_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

bool isProcessId(const char *name) {
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

QString baseName(const QByteArray &path, bool windowsSeparators) {
    int cut = path.lastIndexOf('/');
    if (windowsSeparators)
        cut = qMax(cut, path.lastIndexOf('\\'));
    return QString::fromLocal8Bit(path.mid(cut + 1));
}

QString executableName(const QByteArray &procDir) {
    char target[4096];
    const ssize_t length = readlink((procDir + "/exe").constData(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    QByteArray path(target, static_cast<int>(length));
    // A running program whose file was replaced or unlinked still reports its
    // old path, with this marker appended by the kernel.
    static const QByteArray deletedMarker(" (deleted)");
    if (path.endsWith(deletedMarker))
        path.chop(deletedMarker.size());
    return baseName(path, false);
}

QString commandName(const QByteArray &procDir) {
    const int fd = open((procDir + "/cmdline").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[4096];
    const ssize_t length = read(fd, buffer, sizeof buffer);
    close(fd);
    if (length <= 0)
        return {};
    // The arguments are separated by NUL bytes; the first one names the program.
    const QByteArray first(buffer, static_cast<int>(qstrnlen(buffer, static_cast<uint>(length))));
    return baseName(first, true);
}

} // namespace

namespace platform {

ProcessNameSnapshot takeProcessNameSnapshot() {
    ProcessNameSnapshot snapshot;
    snapshot.ownPid = getpid();
    std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc)
        return snapshot;
    while (const dirent *entry = readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        const QByteArray procDir = QByteArray("/proc/") + entry->d_name;
        ProcessNameEntry process;
        process.pid = QByteArray(entry->d_name).toLongLong();
        process.executableName = executableName(procDir);
        process.commandName = commandName(procDir);
        if (process.executableName.isEmpty() && process.commandName.isEmpty())
            continue; // kernel threads, zombies and processes gone meanwhile
        snapshot.entries.append(process);
    }
    return snapshot;
}

} // namespace platform
