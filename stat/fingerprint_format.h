#pragma once

#include "platform/device_inventory.h"
#include "platform/hardware_info.h"

#include <QByteArray>
#include <QList>

// The machine fingerprint is built from five parts, each a narrow text that is
// empty when its source tells nothing. The format functions turn what a source
// reported into its part.

/// Processor part: the signature as 4 and the feature word as 8 lower-case
/// hexadecimal digits, always 12 characters.
QByteArray formatProcessorPart(const platform::ProcessorSignature &processor);

/// Adapter part: for each adapter in order, its index modulo 100 as two decimal
/// digits, then each address byte as two upper-case hexadecimal digits.
QByteArray formatAdapterPart(const QList<platform::NetworkAdapter> &adapters);

/// Inventory part: filesystem ids, system id, then disk, sound and video device
/// ids, concatenated without separators.
QByteArray formatInventoryPart(const platform::DeviceInventory &inventory);

/// The disk identification bytes in collection order: each disk's serial, then
/// its model, up to 1024 bytes (a field that would pass the limit ends the
/// collection).
QByteArray collectDiskBytes(const QList<platform::DiskIdentity> &disks);

/// Disk part from the collected bytes: from the last byte down to the second
/// (the first is not used), blanks left out. "AB C" gives "CB".
QByteArray reverseDiskBytes(const QByteArray &collected);

/// BIOS part: the first of `candidates` that is 1 to 127 printable ASCII
/// characters, else empty.
QByteArray selectFirmwareText(const QList<QByteArray> &candidates);
