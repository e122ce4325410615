#include "platform/machine_lock.h"

#include "platform/linux/unique_fd.h"

#include "platform/special_folders.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

/// The folder every user's processes share their locks in: world-writable
/// with the sticky bit, like the temporary folder it lives in, so nobody can
/// delete another user's lock file.
QByteArray lockFolder() {
    const QByteArray folder = QFile::encodeName(tempLocation() + QStringLiteral("/wrenkit-locks"));
    if (::mkdir(folder.constData(), 01777) == 0)
        ::chmod(folder.constData(), 01777); // mkdir honours the umask
    return folder;
}

/// `name` as one file name: characters outside a small safe set are written
/// as %XX of their UTF-8 bytes, so names with separators stay in the folder.
QByteArray fileNameFor(const QString &name) {
    return name.toUtf8().toPercentEncoding("{}") + ".lock";
}

/// Opens the lock file, creating it readable and writable for everyone when it
/// is missing. An existing file is opened without O_CREAT: systems that protect
/// sticky folders refuse O_CREAT on files of other users even when they exist.
int openLockFile(const QByteArray &path) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::fchmod(fd, 0666);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Another process made it between our two opens: open theirs.
    }
    return -1;
}

} // namespace

MachineLock::~MachineLock() {
    release();
}

MachineLock::MachineLock(MachineLock &&other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

MachineLock &MachineLock::operator=(MachineLock &&other) noexcept {
    if (this != &other) {
        release();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

MachineLock MachineLock::tryAcquire(const QString &name) {
    const QByteArray path = lockFolder() + '/' + fileNameFor(name);
    UniqueFd fd(openLockFile(path));
    if (!fd.valid())
        return MachineLock();
    // flock belongs to the open file description: it dies with the process,
    // and is never inherited by programs we start (the descriptor is CLOEXEC).
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return MachineLock();
    return MachineLock(fd.release());
}

void MachineLock::release() {
    // The file stays: removing it would let a second holder lock a new file
    // while a third still waits on the old one.
    if (handle_ >= 0)
        ::close(handle_);
    handle_ = -1;
}

} // namespace platform
