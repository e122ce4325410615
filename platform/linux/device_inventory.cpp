#include "platform/device_inventory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readTrimmed(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}

// A device is named by where it sits in the device tree, which stays the same
// from boot to boot as long as the hardware does.
QByteArray devicePath(const QString &deviceLink) {
    const QString target = QFileInfo(deviceLink).canonicalFilePath();
    return target.isEmpty() ? QByteArray() : QFile::encodeName(target);
}

// Plain name tests rather than regular expressions: the inventory runs on a
// thread of its own that may still be reading while the process exits, and the
// regular-expression engine keeps per-thread state in Qt globals that exit
// tears down first.
bool anyName(const QString &) {
    return true;
}

/// "card" followed by one or more decimal digits, as the sound and DRM classes
/// name whole devices (connectors and sub-devices carry suffixes).
bool isCardName(const QString &name) {
    if (!name.startsWith(QLatin1String("card")) || name.size() == 4)
        return false;
    for (int i = 4; i < name.size(); ++i) {
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Device paths of the entries of `classDir` whose names `accept` takes and
// that have a device link, in name order, without repeats.
QList<QByteArray> classDevicePaths(const QString &classDir, bool (*accept)(const QString &)) {
    QList<QByteArray> paths;
    const QDir dir(classDir);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!accept(name))
            continue;
        const QByteArray path = devicePath(dir.filePath(name + QStringLiteral("/device")));
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

} // namespace

namespace platform {

DeviceInventory readDeviceInventory() {
    DeviceInventory inventory;
    const QStringList uuids =
        QDir(QStringLiteral("/dev/disk/by-uuid"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &uuid : uuids)
        inventory.filesystemIds.append(uuid.toUtf8());
    inventory.systemId = readTrimmed(QStringLiteral("/etc/machine-id"));
    // Graphics cards only, not their connectors ("card0-HDMI-A-1").
    inventory.diskDeviceIds = classDevicePaths(QStringLiteral("/sys/block"), anyName);
    inventory.soundDeviceIds = classDevicePaths(QStringLiteral("/sys/class/sound"), isCardName);
    inventory.videoDeviceIds = classDevicePaths(QStringLiteral("/sys/class/drm"), isCardName);
    return inventory;
}

} // namespace platform
