/*
 * Reads the monotonic clock as milliseconds, and the real-time clock broken into local calendar
 * fields.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {

qint64 monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, tv_sec 5 and tv_nsec 250000000 give 5250.
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LocalTime localTimeNow() {
    LocalTime result;
    timespec now{};
    // On failure the default-constructed result is returned, without valid being set.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0)
        return result;
    tm broken{};
    const time_t seconds = now.tv_sec;
    if (localtime_r(&seconds, &broken) == nullptr)
        return result;
    result.year = broken.tm_year + 1900;
    result.month = broken.tm_mon + 1;
    // tm_wday counts Sunday as 0, so Sunday becomes 7, giving Monday 1 through Sunday 7.
    result.dayOfWeek = broken.tm_wday == 0 ? 7 : broken.tm_wday;
    result.day = broken.tm_mday;
    result.dayOfYear = broken.tm_yday + 1;
    result.hour = broken.tm_hour;
    result.minute = broken.tm_min;
    result.second = broken.tm_sec;
    result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    result.millisecondsSinceEpoch = static_cast<qint64>(now.tv_sec) * 1000 + result.millisecond;
    result.valid = true;
    return result;
}

} // namespace platform
