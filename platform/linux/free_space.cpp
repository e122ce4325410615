#include "platform/free_space.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

namespace platform {

bool availableBytes(const QString &path, quint64 *bytes) {
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    // The folder to install into usually does not exist yet; its file system is
    // the one of the deepest folder above it that does.
    QString candidate = QDir::cleanPath(path);
    for (;;) {
        if (QFileInfo::exists(candidate)) {
            struct statvfs info {};
            if (statvfs(QFile::encodeName(candidate).constData(), &info) != 0)
                return false;
            *bytes = static_cast<quint64>(info.f_bavail) * static_cast<quint64>(info.f_frsize);
            return true;
        }
        if (candidate == QLatin1String("/"))
            return false;
        const int slash = candidate.lastIndexOf(QLatin1Char('/'));
        candidate = slash <= 0 ? QStringLiteral("/") : candidate.left(slash);
    }
}

} // namespace platform
