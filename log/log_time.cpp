/*
 * Copies the platform's local time into a LogTime field by field and formats it as the stamp that
 * opens each log line.
 */
#include "log/log_time.h"

#include "platform/clock.h"

#include <cstdio>

namespace Tessel {

LogTime LogTime::now() {
    const platform::LocalTime local = platform::localTimeNow();
    LogTime time;
    time.year = local.year;
    time.month = local.month;
    time.dayOfWeek = local.dayOfWeek;
    time.day = local.day;
    time.dayOfYear = local.dayOfYear;
    time.hour = local.hour;
    time.minute = local.minute;
    time.second = local.second;
    time.millisecond = local.millisecond;
    time.millisecondsSinceEpoch = local.millisecondsSinceEpoch;
    time.valid = local.valid ? 1 : 0;
    return time;
}

QByteArray LogTime::stamp() const {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d:%03d", year, month,
                                     day, hour, minute, second, millisecond);
    // Zero padding keeps the width fixed, so year 5 prints as "0005" and millisecond 9 as "009";
    // qBound stops a negative snprintf result from becoming a length.
    return QByteArray(buffer, qBound(0, length, static_cast<int>(sizeof buffer) - 1));
}

} // namespace Tessel
