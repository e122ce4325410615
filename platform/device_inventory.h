#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

/// Identifiers of the machine's storage, system and devices, each list in a
/// stable order. Entries the system does not expose are simply absent.
struct DeviceInventory {
    QList<QByteArray> filesystemIds;  ///< UUIDs (Windows: volume serial numbers) of the file systems
    QByteArray systemId;              ///< the installation's machine id (Windows: its serial number)
    QList<QByteArray> diskDeviceIds;  ///< device paths of the block devices backed by hardware
    QList<QByteArray> soundDeviceIds; ///< device paths of the sound cards
    QList<QByteArray> videoDeviceIds; ///< device paths of the graphics cards
};

/// Reads the inventory from the system's device tables (on Windows, from its
/// management service, in the order the service lists objects). Any thread;
/// may take some milliseconds, on Windows up to seconds on a cold service.
DeviceInventory readDeviceInventory();

} // namespace platform
