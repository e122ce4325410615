/*
 * Checks the transfer text helpers. formatSpeed scales bytes per second in steps of 1024, and
 * formatRemainingTime renders hh:mm:ss or INF. readTransfer turns a total, the bytes received and
 * the elapsed milliseconds into a speed, the remaining seconds and a bar fraction kept inside the
 * 0.1 to 0.8 band. The cases double as worked examples of each rule.
 */
#include "package/transfer_format.h"

#include <gtest/gtest.h>

#include <cmath>

// 1024 stays in B/s while 1025 becomes 1025 / 1024 = 1.00 KB/s, so a unit is taken only above
// 1024. 2500000 / 1048576 gives 2.38 MB/s, and 4 * 2^60 / 2^50 = 4096 PB/s shows that PB is the
// last unit.
TEST(FormatSpeed, PicksTheLargestUnitThatKeepsTheNumberAboveOne) {
    const struct {
        double speed;
        const char *text;
    } cases[] = {
        {0, "0.00 B/s"},
        {1024, "1024.00 B/s"},
        {1025, "1.00 KB/s"},
        {1572864, "1.50 MB/s"},
        {2500000, "2.38 MB/s"},
        {1073741824.0 * 3, "3.00 GB/s"},
        {1152921504606846976.0 * 4, "4096.00 PB/s"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatSpeed(c.speed), QString::fromLatin1(c.text)) << c.speed;
}

// 359999 s is 99:59:59, the most that two hour digits can hold; 360000 and any negative count give
// INF.
TEST(FormatRemainingTime, HoursMinutesSecondsOrInf) {
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {0, "00:00:00"}, {30, "00:00:30"}, {3725, "01:02:05"}, {359999, "99:59:59"},
        {360000, "INF"}, {-1, "INF"},      {-3600, "INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatRemainingTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(ReadTransfer, WorkedExampleOfAQuarterDoneAfterTenSeconds) {
    // 25000000 bytes in 10 s is 2500000 B/s. The other 75000000 bytes take 30 s, and the fraction
    // is 0.1 + 0.25 * 0.7 = 0.275.
    const TransferReading reading = readTransfer(100000000, 25000000, 10000);
    EXPECT_DOUBLE_EQ(reading.speed, 2500000.0);
    EXPECT_EQ(reading.remainingSeconds, 30);
    EXPECT_FLOAT_EQ(reading.fraction, 0.275f);
    EXPECT_EQ(formatSpeed(reading.speed), QStringLiteral("2.38 MB/s"));
    EXPECT_EQ(formatRemainingTime(reading.remainingSeconds), QStringLiteral("00:00:30"));
}

TEST(ReadTransfer, NothingReceivedYetMeansUnknownRemainingTime) {
    const TransferReading reading = readTransfer(1000000, 0, 3000);
    EXPECT_EQ(reading.remainingSeconds, -1);
    EXPECT_EQ(formatRemainingTime(reading.remainingSeconds), QStringLiteral("INF"));
    EXPECT_FLOAT_EQ(reading.fraction, 0.1f);
}

TEST(ReadTransfer, FractionStaysInsideThePhaseBand) {
    // The extraction phase knows no total: the bar rests at the start of its band.
    const TransferReading unknownTotal = readTransfer(0, 5000, 1000);
    EXPECT_TRUE(std::isfinite(unknownTotal.fraction));
    EXPECT_FLOAT_EQ(unknownTotal.fraction, 0.1f);
    // Bytes of failed attempts stay counted; the bar still ends at 0.8.
    EXPECT_FLOAT_EQ(readTransfer(1000, 2500, 1000).fraction, 0.8f);
}
