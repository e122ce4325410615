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
    int index = 0;      ///< the system's interface index
    QByteArray address; ///< link-layer address bytes, as many as the interface has
};

/// The network interfaces other than loopback, in the system's order, each
/// with its index and link-layer address. Empty when they cannot be listed.
/// Any thread; does not block.
QList<NetworkAdapter> networkAdapters();

/// Identification texts of one disk, trailing blanks removed.
struct DiskIdentity {
    QByteArray serial;
    QByteArray model;
};

/// Serial number and model of the first four disks, in device-name order: from
/// the drive's own identify data where the system lets us ask the drive, else
/// from what the system reports about it. Disks that tell neither are left out.
/// Any thread; may touch the disk controllers, never waits for I/O to finish.
QList<DiskIdentity> diskIdentities();

/// The firmware's release date and version texts (in that order), as reported
/// by the system; entries are empty when unknown. Any thread; does not block.
QList<QByteArray> firmwareTexts();

} // namespace platform
