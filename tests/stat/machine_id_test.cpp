/*
 * Tests the machine id: the digest of fingerprint parts, the 32 lower-case hex digits that
 * machineId() returns, and that the value stays the same within a process and across separate
 * runs. The cross-run tests launch the probe with the "fingerprint" or "inventory" command and
 * read its key=value output lines.
 */
#include "stat/machine_id.h"

#include "tests/stat/stat_probe.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(MachineId, DigestOfTheConcatenatedParts) {
    // The default, all-empty parts are pinned to one exact digest, so any change in how the parts
    // are joined or hashed fails this line.
    EXPECT_EQ(fingerprintDigest(FingerprintParts()).toStdString(), "d41d8cd98f00b204e9800998ecf8427e");

    FingerprintParts parts;
    parts.processor = "06a3bfebfbff";
    parts.adapters = "03001A2B3C4D5E";
    // Only the processor and adapter parts are filled, so this digest depends on those two strings
    // alone.
    EXPECT_EQ(fingerprintDigest(parts).toStdString(), "da22b6f51285ebdcb9649caa0346926f");

    // Bytes that are no UTF-8 are digested as the replacement character.
    FingerprintParts broken;
    broken.disk = "\xff";
    EXPECT_EQ(fingerprintDigest(broken).toStdString(), "9b759040321a408a5c7768b4511287a6");
}

TEST(MachineId, IsThirtyTwoLowerHexDigitsAndKeptForTheProcess) {
    const QString first = machineId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch())
        << first.toStdString();
    // A second call must return the stored value, not a new one.
    EXPECT_EQ(machineId(), first);
}

TEST(MachineId, IsTheSameInSeparateRunsAndUnchangedByTheLateInventory) {
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_FALSE(probe.isEmpty());
    // The two runs are separate processes, so equal results show the id comes from the machine and
    // not from state inside one process.
    const testsupport::ChildResult one = testsupport::runChild(probe, {QStringLiteral("fingerprint")});
    const testsupport::ChildResult two = testsupport::runChild(probe, {QStringLiteral("fingerprint")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    const QString value = statprobe::outputValue(one.out, QStringLiteral("first"));
    EXPECT_EQ(value.size(), 32);
    // The second call comes after the inventory query has finished.
    EXPECT_EQ(statprobe::outputValue(one.out, QStringLiteral("second")), value);
    // Comparing the first value from both runs ties the id to the machine.
    EXPECT_EQ(statprobe::outputValue(two.out, QStringLiteral("first")), value);
}

TEST(MachineId, InventoryCountsOnlyOnceFinishedBeforeTheAsk) {
    testsupport::ScopedTempDir dir;
    const QString probe = statprobe::install(dir.path());
    ASSERT_FALSE(probe.isEmpty());
    const testsupport::ChildResult run = testsupport::runChild(probe, {QStringLiteral("inventory")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The probe asks for the inventory part before the background query has finished, and at that
    // point the part is empty.
    EXPECT_EQ(statprobe::outputValue(run.out, QStringLiteral("first")), QString());
    // Once the query reports it is done, a later ask must give the same text as a fresh live
    // query.
    ASSERT_EQ(statprobe::outputValue(run.out, QStringLiteral("ready")), QStringLiteral("1"));
    EXPECT_EQ(statprobe::outputValue(run.out, QStringLiteral("later")),
              statprobe::outputValue(run.out, QStringLiteral("live")));
}

} // namespace
