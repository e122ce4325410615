#pragma once

#include <QtGlobal>

namespace platform {

/// Milliseconds from a fixed point in the past; never goes backwards and does
/// not follow changes of the wall clock. Only differences are meaningful. Any thread.
qint64 monotonicMilliseconds();

/// A broken-down local wall-clock time with milliseconds.
struct LocalTime {
    int year = 0;                      ///< full year, e.g. 2019
    int month = 0;                     ///< 1 to 12
    int dayOfWeek = 0;                 ///< 1 (Monday) to 7 (Sunday)
    int day = 0;                       ///< day of month, 1 to 31
    int dayOfYear = 0;                 ///< 1 to 366
    int hour = 0;                      ///< 0 to 23
    int minute = 0;                    ///< 0 to 59
    int second = 0;                    ///< 0 to 60 (a leap second may show)
    int millisecond = 0;               ///< 0 to 999
    qint64 millisecondsSinceEpoch = 0; ///< wall clock, since 1970-01-01 00:00 UTC
    bool valid = false;                ///< false when the local-time conversion failed
};

/// The current local time in the process's time zone. Any thread; does not block.
LocalTime localTimeNow();

} // namespace platform
