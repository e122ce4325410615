#include "platform/clock.h"

#include <windows.h>

namespace platform {

qint64 monotonicMilliseconds() {
    // The 64-bit tick count does not wrap after 49.7 days as GetTickCount does.
    return static_cast<qint64>(GetTickCount64());
}

namespace {

int dayOfYear(const SYSTEMTIME &time) {
    static const int daysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int year = time.wYear;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return daysBeforeMonth[time.wMonth - 1] + time.wDay + (leap && time.wMonth > 2 ? 1 : 0);
}

// FILETIME counts 100 ns steps from 1601-01-01 UTC.
constexpr qint64 kFileTimeAtUnixEpoch = 116444736000000000LL;

} // namespace

LocalTime localTimeNow() {
    // One reading of the clock, converted twice, so the broken-down time and the
    // epoch count describe the same instant.
    FILETIME utc{};
    GetSystemTimeAsFileTime(&utc);
    LocalTime result;
    SYSTEMTIME universal{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return result;
    const qint64 ticks = (static_cast<qint64>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    result.year = local.wYear;
    result.month = local.wMonth;
    result.dayOfWeek = local.wDayOfWeek == 0 ? 7 : local.wDayOfWeek; // SYSTEMTIME counts from Sunday = 0
    result.day = local.wDay;
    result.dayOfYear = dayOfYear(local);
    result.hour = local.wHour;
    result.minute = local.wMinute;
    result.second = local.wSecond;
    result.millisecond = local.wMilliseconds;
    result.millisecondsSinceEpoch = (ticks - kFileTimeAtUnixEpoch) / 10000;
    result.valid = true;
    return result;
}

} // namespace platform
