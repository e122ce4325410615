/*
 * Takes a snapshot of running processes with two names each: the base name of the file behind the
 * "exe" link and the base name of the first command-line argument. Processes with neither name are
 * dropped, and the snapshot also records this process's own id.
 */
#include "platform/process_names.h"

#include "platform/linux/unique_fd.h"

#include "platform/linux/proc_entries.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString baseName(const QByteArray &path, bool windowsSeparators) {
    int cut = path.lastIndexOf('/');
    // With windowsSeparators a later backslash also cuts, so "C:\bin\app.exe" gives "app.exe";
    // with no separator the cut is -1 and the whole path is kept.
    if (windowsSeparators)
        cut = qMax(cut, path.lastIndexOf('\\'));
    return QString::fromLocal8Bit(path.mid(cut + 1));
}

QString executableName(qint64 pid) {
    return baseName(QFile::encodeName(platform::imagePathOf(platform::procEntry(pid, "exe"))), false);
}

QString commandName(qint64 pid) {
    const platform::UniqueFd fd(open(platform::procEntry(pid, "cmdline").constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {};
    char buffer[4096];
    const ssize_t length = read(fd.get(), buffer, sizeof buffer);
    // Zero bytes or a failed read give an empty name.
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
    for (const qint64 pid : runningProcessIds()) {
        ProcessNameEntry process;
        process.pid = pid;
        process.executableName = executableName(pid);
        process.commandName = commandName(pid);
        if (process.executableName.isEmpty() && process.commandName.isEmpty())
            continue; // kernel threads, zombies and processes gone meanwhile
        snapshot.entries.append(process);
    }
    return snapshot;
}

} // namespace platform
