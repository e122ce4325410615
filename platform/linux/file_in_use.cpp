/*
 * Reports whether any running process has a given file mapped into memory.
 * isFileMappedByAnyProcess stats the path for its device numbers and inode, then walks the ids
 * from runningProcessIds and has mapsContain scan each process's maps file line by line for that
 * same triple; the first match ends the search.
 */
#include "platform/file_in_use.h"

#include "platform/linux/proc_entries.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { fclose(file); }
};

// Lines of /proc/<pid>/maps read "start-end perms offset major:minor inode path",
// with the device numbers in hexadecimal and the inode in decimal.
bool mapsContain(const char *mapsPath, unsigned int wantedMajor, unsigned int wantedMinor,
                 unsigned long long wantedInode) {
    // The "e" mode flag opens the stream close-on-exec.
    std::unique_ptr<FILE, FileCloser> maps(fopen(mapsPath, "re"));
    if (!maps)
        return false; // gone meanwhile, or not ours to read
    char line[4096];
    while (fgets(line, sizeof line, maps.get())) {
        unsigned int major = 0;
        unsigned int minor = 0;
        unsigned long long inode = 0;
        if (sscanf(line, "%*s %*s %*s %x:%x %llu", &major, &minor, &inode) != 3)
            continue;
        if (inode == wantedInode && major == wantedMajor && minor == wantedMinor)
            return true;
    }
    return false;
}

} // namespace

bool isFileMappedByAnyProcess(const QString &path) {
    struct stat info {};
    // stat follows symbolic links, so a link is judged by the file it points to; an empty or
    // missing path counts as not in use.
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const unsigned int wantedMajor = major(info.st_dev);
    const unsigned int wantedMinor = minor(info.st_dev);
    const auto wantedInode = static_cast<unsigned long long>(info.st_ino);

    for (const qint64 pid : platform::runningProcessIds()) {
        if (mapsContain(platform::procEntry(pid, "maps").constData(), wantedMajor, wantedMinor, wantedInode))
            return true;
    }
    return false;
}
