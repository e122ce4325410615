/*
 * Turns hardware readings into the fingerprint's text parts without asking any source itself; disk
 * bytes go through collectDiskBytes, which caps them, and then reverseDiskBytes.
 */
#include "stat/fingerprint_format.h"

namespace {

constexpr int kDiskBytesLimit = 1024;
constexpr int kFirmwareTextLimit = 127;

bool appendWithinLimit(QByteArray *collected, const QByteArray &field) {
    // A field that would pass 1024 bytes is refused whole and ends the collection: with 1000 bytes
    // collected, a 30-byte model is dropped.
    if (collected->size() + field.size() > kDiskBytesLimit)
        return false;
    collected->append(field);
    return true;
}

bool isPrintableAscii(const QByteArray &text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

QByteArray formatProcessorPart(const platform::ProcessorSignature &processor) {
    // Only the low 16 bits of the signature are kept; signature 0x000306A9 and features 0x178BFBFF
    // give "06a9178bfbff".
    return QByteArray::number(processor.signature & 0xFFFFu, 16).rightJustified(4, '0') +
           QByteArray::number(processor.features, 16).rightJustified(8, '0');
}

QByteArray formatAdapterPart(const QList<platform::NetworkAdapter> &adapters) {
    QByteArray part;
    for (const platform::NetworkAdapter &adapter : adapters) {
        // Index 105 gives "05"; an address of bytes 00 1a 2b gives "001A2B".
        part += QByteArray::number(adapter.index % 100).rightJustified(2, '0');
        part += adapter.address.toHex().toUpper();
    }
    return part;
}

QByteArray formatInventoryPart(const platform::DeviceInventory &inventory) {
    QByteArray part;
    for (const QByteArray &id : inventory.filesystemIds)
        part += id;
    part += inventory.systemId;
    for (const QList<QByteArray> *ids :
         {&inventory.diskDeviceIds, &inventory.soundDeviceIds, &inventory.videoDeviceIds}) {
        for (const QByteArray &id : *ids)
            part += id;
    }
    return part;
}

QByteArray collectDiskBytes(const QList<platform::DiskIdentity> &disks) {
    QByteArray collected;
    for (const platform::DiskIdentity &disk : disks) {
        if (!appendWithinLimit(&collected, disk.serial) || !appendWithinLimit(&collected, disk.model))
            break;
    }
    return collected;
}

QByteArray reverseDiskBytes(const QByteArray &collected) {
    QByteArray part;
    // The loop stops at index 1, so byte 0 is dropped; one byte or fewer yields empty text.
    for (int i = collected.size() - 1; i >= 1; --i) {
        if (collected.at(i) != ' ')
            part += collected.at(i);
    }
    return part;
}

QByteArray selectFirmwareText(const QList<QByteArray> &candidates) {
    for (const QByteArray &text : candidates) {
        // Length is checked before the character scan; a 128-byte text is skipped.
        if (!text.isEmpty() && text.size() <= kFirmwareTextLimit && isPrintableAscii(text))
            return text;
    }
    return {};
}
