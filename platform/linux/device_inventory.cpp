#include "platform/device_inventory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// Device paths of the entries of `classDir` whose names match `namePattern`
// and that have a device link, in name order, without repeats.
QList<QByteArray> classDevicePaths(const QString &classDir, const QRegularExpression &namePattern) {
    QList<QByteArray> paths;
    const QDir dir(classDir);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!namePattern.match(name).hasMatch())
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
    static const QRegularExpression anyName(QStringLiteral("."));
    static const QRegularExpression soundCard(QStringLiteral("^card[0-9]+$"));
    // Graphics cards only, not their connectors ("card0-HDMI-A-1").
    static const QRegularExpression videoCard(QStringLiteral("^card[0-9]+$"));
    inventory.diskDeviceIds = classDevicePaths(QStringLiteral("/sys/block"), anyName);
    inventory.soundDeviceIds = classDevicePaths(QStringLiteral("/sys/class/sound"), soundCard);
    inventory.videoDeviceIds = classDevicePaths(QStringLiteral("/sys/class/drm"), videoCard);
    return inventory;
}

} // namespace platform
