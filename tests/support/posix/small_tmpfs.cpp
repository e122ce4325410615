/*
 * Mounts a tmpfs of the requested size on a fresh, uniquely named folder by running the mount
 * command, and the destructor undoes both steps; error_ records why creating the folder or
 * mounting failed.
 */
#include "tests/support/posix/small_tmpfs.h"

#include "tests/support/child_process.h"

#include <QDir>
#include <QUuid>

namespace testsupport {

SmallTmpfs::SmallTmpfs(const QString &parent, qint64 sizeBytes)
    : path_(QDir(parent).filePath(QStringLiteral("tmpfs-") + QUuid::createUuid().toString(QUuid::Id128))) {
    if (!QDir().mkpath(path_)) {
        error_ = QStringLiteral("cannot create the mount point %1").arg(path_);
        return;
    }
    const ChildResult result = runChild(
        QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QStringLiteral("size=%1").arg(sizeBytes), QStringLiteral("tmpfs"), path_});
    // A child that failed to start or timed out counts as not mounted, whatever exitCode holds.
    mounted_ = result.started && !result.timedOut && result.exitCode == 0;
    if (!mounted_)
        error_ = QStringLiteral("mounting a tmpfs needs root: %1")
                     .arg(QString::fromLocal8Bit(result.err).trimmed());
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) {
        const ChildResult result = runChild(QStringLiteral("umount"), {path_});
        // Any nonzero exit, such as for a busy mount point, leads to a lazy unmount that detaches
        // it.
        if (result.exitCode != 0)
            runChild(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
    }
    QDir().rmdir(path_);
}

} // namespace testsupport
