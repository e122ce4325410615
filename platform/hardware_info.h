#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace platform {

/// The processor's identification words.
struct ProcessorSignature {
    quint32 signature = 0; ///< low 16 bits of EAX of identification leaf 1
    quint32 features = 0;  ///< EDX of identification leaf 1
};

/// Reads the processor identification; both words are 0 on processors without
/// the identification instruction. Any thread; does not block.
ProcessorSignature processorSignature();

/// One network interface with a link-layer address.
struct NetworkAdapter {
    int index = 0;      ///< the system's number for the interface
    QByteArray address; ///< link-layer address bytes, as many as the interface has
};

/// The network interfaces other than loopback, in the system's order, each
/// with its number and link-layer address. Where the system has a NetBIOS
/// service that enumerates adapters, those are its adapters numbered by LANA;
/// otherwise the system's interface list by interface index. Empty when they
/// cannot be listed. Any thread; does not block for long.
QList<NetworkAdapter> networkAdapters();

/// Identification texts of one disk, trailing blanks removed.
struct DiskIdentity {
    QByteArray serial;
    QByteArray model;
};

/// Serial number and model of the first four disks, in device-name order, from
/// the drive's own identify data where the system lets us ask the drive (on
/// Windows only that: it usually takes administrator rights), else from what
/// the system reports about it. Disks that tell neither are left out. Any
/// thread; may touch the disk controllers.
QList<DiskIdentity> diskIdentities();

/// Texts that may name the firmware, best first: its release date and version
/// as the system reports them, or (on Windows) the texts at the places of the
/// firmware ROM where vendors keep them, when the system lets programs read
/// the ROM. Entries are empty when unknown; the caller takes the first usable
/// one. Any thread; does not block.
QList<QByteArray> firmwareTexts();

} // namespace platform
