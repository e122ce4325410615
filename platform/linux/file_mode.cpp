/*
 * Adjusts permission bits: setExecutable adds or clears execute bits, and copyPermissions gives a
 * file the permissions another path has.
 */
#include "platform/file_mode.h"

#include <QFile>

namespace platform {

bool setExecutable(QFileDevice &file, bool executable) {
    const QFileDevice::Permissions current = file.permissions();
    QFileDevice::Permissions wanted = current;
    const QFileDevice::Permissions execute =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (executable) {
        // Executable by whoever may read it, as an installed program should be.
        wanted |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (wanted & QFileDevice::ReadGroup)
            wanted |= QFileDevice::ExeGroup;
        if (wanted & QFileDevice::ReadOther)
            wanted |= QFileDevice::ExeOther;
    } else {
        wanted &= ~execute;
    }
    // For example 0644 gains execute wherever read is set and becomes 0755, while 0600 becomes
    // 0700; when nothing changes setPermissions is not called and the result is true.
    return wanted == current || file.setPermissions(wanted);
}

bool copyPermissions(const QString &source, QFileDevice &file) {
    return file.setPermissions(QFile::permissions(source));
}

} // namespace platform
