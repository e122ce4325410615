#include "platform/file_in_use.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};
struct FileCloser {
    void operator()(FILE *file) const { fclose(file); }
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

// Lines of /proc/<pid>/maps read "start-end perms offset major:minor inode path",
// with the device numbers in hexadecimal and the inode in decimal.
bool mapsContain(const char *mapsPath, unsigned int wantedMajor, unsigned int wantedMinor, unsigned long long wantedInode) {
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
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const unsigned int wantedMajor = major(info.st_dev);
    const unsigned int wantedMinor = minor(info.st_dev);
    const auto wantedInode = static_cast<unsigned long long>(info.st_ino);

    std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc)
        return false;
    while (const dirent *entry = readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        const std::string mapsPath = std::string("/proc/") + entry->d_name + "/maps";
        if (mapsContain(mapsPath.c_str(), wantedMajor, wantedMinor, wantedInode))
            return true;
    }
    return false;
}
