/*
 * Checks the helpers that turn collected hardware facts into fingerprint text: processor signature
 * and features, network adapters, disk identity bytes, firmware text and the device inventory.
 * Each test builds platform records by hand and compares the exact bytes that come out, so any
 * change in format, case, order or truncation fails here. Only the processor test reads the live
 * machine, and for that value it checks only the shape.
 */
#include "stat/fingerprint_parts.h"

#include <gtest/gtest.h>

namespace {

TEST(FingerprintParts, ProcessorPartIsAlwaysTwelveHexDigits) {
    const struct {
        quint32 signature;
        quint32 features;
        const char *part;
    } cases[] = {
        {0x0, 0x0, "000000000000"},
        {0x6a3, 0xbfebfbff, "06a3bfebfbff"},
        {0xffff, 0xffffffff, "ffffffffffff"},
        {0x12345, 0x1, "234500000001"}, // only the low 16 bits are the signature
    };
    for (const auto &c : cases) {
        platform::ProcessorSignature processor;
        processor.signature = c.signature;
        processor.features = c.features;
        // Signature and features are written as lower-case hex, 4 digits then 8, so (0x6a3,
        // 0xbfebfbff) becomes "06a3" followed by "bfebfbff".
        EXPECT_EQ(formatProcessorPart(processor), QByteArray(c.part));
    }
    // The live value cannot be predicted, so the test checks only its length and that it has no
    // upper-case letters.
    const QByteArray live = processorPart();
    EXPECT_EQ(live.size(), 12);
    EXPECT_EQ(live, live.toLower());
}

TEST(FingerprintParts, AdapterPartIsIndexModuloHundredThenAddressInUpperHex) {
    platform::NetworkAdapter adapter;
    adapter.index = 103;
    adapter.address = QByteArray::fromHex("001a2b3c4d5e");
    // 103 % 100 = 3 gives the two digits "03", and the six address bytes follow as upper-case hex,
    // so the result has 2 + 12 characters.
    EXPECT_EQ(formatAdapterPart({adapter}), QByteArray("03001A2B3C4D5E"));

    platform::NetworkAdapter noAddress;
    noAddress.index = 7;
    platform::NetworkAdapter longAddress;
    longAddress.index = 12;
    longAddress.address = QByteArray::fromHex("0102030405060708");
    // An adapter with no address still adds its two-digit index ("07"), and an eight-byte address
    // is kept whole, not cut to six bytes.
    EXPECT_EQ(formatAdapterPart({adapter, noAddress, longAddress}),
              QByteArray("03001A2B3C4D5E07120102030405060708"));
    EXPECT_EQ(formatAdapterPart({}), QByteArray());
}

TEST(FingerprintParts, DiskBytesAreReversedFromTheLastDownToTheSecondWithoutBlanks) {
    const struct {
        QByteArray collected;
        QByteArray part;
    } cases[] = {
        {"AB C", "CB"}, {"", ""}, {"A", ""}, {"   ", ""}, {"S1 MODEL X", "XLEDOM1"},
    };
    // For "AB C" the bytes after the first, read backwards with the blank skipped, are 'C' then
    // 'B'. A single byte or a run of blanks gives nothing.
    for (const auto &c : cases)
        EXPECT_EQ(reverseDiskBytes(c.collected), c.part) << c.collected.toStdString();
}

TEST(FingerprintParts, DiskBytesAreSerialThenModelPerDiskUpToTheLimit) {
    platform::DiskIdentity first{"SER1", "Model One"};
    platform::DiskIdentity second{"SER2", "Model Two"};
    EXPECT_EQ(collectDiskBytes({first, second}), QByteArray("SER1Model OneSER2Model Two"));

    // A field that would pass 1024 bytes ends the collection.
    platform::DiskIdentity big{QByteArray(1000, 'S'), QByteArray(40, 'M')};
    // 1000 serial bytes fit, but the 40-byte model would reach 1040, so collection stops there and
    // the second disk is never added.
    EXPECT_EQ(collectDiskBytes({big, first}), QByteArray(1000, 'S'));
    platform::DiskIdentity fits{QByteArray(1000, 'S'), QByteArray(24, 'M')};
    // 1000 + 24 reaches exactly 1024, which is still allowed; after that nothing from the next
    // disk is added.
    EXPECT_EQ(collectDiskBytes({fits, first}).size(), 1024);
}

TEST(FingerprintParts, FirmwareTextIsTheFirstPrintableCandidate) {
    EXPECT_EQ(selectFirmwareText({"08/15/12", "1.2.3"}), QByteArray("08/15/12"));
    EXPECT_EQ(selectFirmwareText({"", "1.2.3"}), QByteArray("1.2.3"));
    // A control byte, bytes outside ASCII and a 128-byte text are all passed over, while the
    // 127-byte text is accepted.
    EXPECT_EQ(selectFirmwareText({"bad\x01text", "v\xc3\xa9", QByteArray(128, 'x'), QByteArray(127, 'y')}),
              QByteArray(127, 'y'));
    EXPECT_EQ(selectFirmwareText({"", ""}), QByteArray());
}

TEST(FingerprintParts, InventoryIsFilesystemsSystemThenDevicesInOrder) {
    platform::DeviceInventory inventory;
    inventory.filesystemIds = {"uuid-a", "uuid-b"};
    inventory.systemId = "machine";
    inventory.diskDeviceIds = {"/disk"};
    inventory.soundDeviceIds = {"/sound"};
    inventory.videoDeviceIds = {"/video"};
    // Filesystem ids come first, then the system id, then the disk, sound and video ids, joined
    // with no separator; an empty inventory gives empty bytes.
    EXPECT_EQ(formatInventoryPart(inventory), QByteArray("uuid-auuid-bmachine/disk/sound/video"));
    EXPECT_EQ(formatInventoryPart(platform::DeviceInventory()), QByteArray());
}

} // namespace
