/*
 * Computes the machine fingerprint once per process: the five live parts are gathered, joined in
 * order and hashed with MD5, and the hex digest is cached.
 */
#include "stat/machine_id.h"

#include "stat/fingerprint_parts.h"

#include <QCryptographicHash>

#include <mutex>

FingerprintParts gatherFingerprintParts() {
    FingerprintParts parts;
    parts.processor = processorPart();
    parts.adapters = adapterPart();
    parts.inventory = inventoryPart();
    parts.disk = diskPart();
    parts.bios = biosPart();
    return parts;
}

QString fingerprintDigest(const FingerprintParts &parts) {
    const QByteArray text = parts.processor + parts.adapters + parts.inventory + parts.disk + parts.bios;
    // Round-tripping through QString replaces invalid UTF-8 with U+FFFD, so the hashed bytes are
    // valid UTF-8.
    const QByteArray valid = QString::fromUtf8(text).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(valid, QCryptographicHash::Md5).toHex());
}

QString machineId() {
    static std::once_flag once;
    static QString cached;
    std::call_once(once, [] { cached = fingerprintDigest(gatherFingerprintParts()); });
    return cached;
}
