#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

/// Identifiers of the machine's storage, system and devices, each list in a
/// stable order. Entries the system does not expose are simply absent.
struct DeviceInventory {
    QList<QByteArray> filesystemIds;  ///< UUIDs of the file systems the system knows
    QByteArray systemId;              ///< the installation's machine id, trimmed
    QList<QByteArray> diskDeviceIds;  ///< device paths of the block devices backed by hardware
    QList<QByteArray> soundDeviceIds; ///< device paths of the sound cards
    QList<QByteArray> videoDeviceIds; ///< device paths of the graphics cards
};

/// Reads the inventory from the system's device tables. Any thread; reads many
/// small files and may take some milliseconds.
DeviceInventory readDeviceInventory();

} // namespace platform
