/*
 * Checks platform::localTimeNow() against Qt's own local-time breakdown of the same instant under
 * several POSIX TZ settings, and platform::monotonicMilliseconds() against a real sleep.
 * ScopedTimeZone swaps TZ for one scope and restores the old value or unsets it afterwards.
 * expectMatchesQt compares every calendar and clock field the clock returns.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Points the process's time zone at `zone` (a POSIX TZ text, which needs no
// zone database) for the object's lifetime.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char *zone)
        : wasSet_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // qputenv alone changes only the environment; tzset() makes the C runtime reread TZ before
        // its next local-time conversion, in both the constructor and the destructor.
        tzset();
    }
    ~ScopedTimeZone() {
        if (wasSet_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    bool wasSet_;
    QByteArray saved_;
};

void expectMatchesQt(const platform::LocalTime &local) {
    ASSERT_TRUE(local.valid);
    // Qt breaks down the very millisecond count the clock reported, so the two readings cannot
    // fall on different sides of a second boundary.
    const QDateTime expected = QDateTime::fromMSecsSinceEpoch(local.millisecondsSinceEpoch, Qt::LocalTime);
    EXPECT_EQ(local.year, expected.date().year());
    EXPECT_EQ(local.month, expected.date().month());
    EXPECT_EQ(local.day, expected.date().day());
    EXPECT_EQ(local.dayOfWeek, expected.date().dayOfWeek());
    EXPECT_EQ(local.dayOfYear, expected.date().dayOfYear());
    EXPECT_EQ(local.hour, expected.time().hour());
    EXPECT_EQ(local.minute, expected.time().minute());
    EXPECT_EQ(local.second, expected.time().second());
    EXPECT_EQ(local.millisecond, expected.time().msec());
    // A loose sanity bound that catches a wrong unit or epoch, not speed.
    EXPECT_LT(qAbs(local.millisecondsSinceEpoch - QDateTime::currentMSecsSinceEpoch()), 3600 * 1000);
}

} // namespace

TEST(ClockTest, LocalTimeFollowsTheProcessTimeZone) {
    for (const char *zone : {"UTC0", "XYZ-8", "ABC+5:30"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone scoped(zone);
        expectMatchesQt(platform::localTimeNow());
    }
    // In POSIX notation the sign is the reverse of the usual offset, so XYZ-8 is eight hours east
    // of UTC. The later ScopedTimeZone is destroyed first, so TZ ends up restored in reverse
    // order.
    ScopedTimeZone east("XYZ-8");
    const platform::LocalTime shanghai = platform::localTimeNow();
    ScopedTimeZone utc("UTC0");
    const platform::LocalTime greenwich = platform::localTimeNow();
    // Adding 24 before the modulo keeps the difference in 0..23 when the east reading has already
    // passed midnight, e.g. (2 - 18 + 24) % 24 = 8.
    const int hours = (shanghai.hour - greenwich.hour + 24) % 24;
    // Equal unless the hour turned between the two reads.
    EXPECT_TRUE(hours == 8 || hours == 9) << shanghai.hour << " vs " << greenwich.hour;
}

TEST(ClockTest, MonotonicTickCountsMilliseconds) {
    const qint64 before = platform::monotonicMilliseconds();
    QThread::msleep(120);
    const qint64 after = platform::monotonicMilliseconds();
    // The lower bound allows 20 ms of timer slack below the 120 ms sleep; the ten-minute upper
    // bound only rules out a grossly wrong scale.
    EXPECT_GE(after - before, 100);
    EXPECT_LT(after - before, 600 * 1000);
}
