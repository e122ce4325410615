#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Tessel {

/// A local time broken down to the millisecond, as stamped on each log line.
struct LogTime {
    int year = 0;      ///< full year, e.g. 2019
    int month = 0;     ///< 1 to 12
    int dayOfWeek = 0; ///< 1 (Monday) to 7 (Sunday)
    int day = 0;       ///< day of month
    int dayOfYear = 0; ///< 1 to 366
    int hour = 0;      ///< 0 to 23
    int minute = 0;
    int second = 0;
    int millisecond = 0; ///< 0 to 999
    qint64 millisecondsSinceEpoch = 0;
    int valid = 0; ///< 1 once filled from the clock

    /// The current local time. Any thread; does not block.
    static LogTime now();

    /// "YYYY-MM-DD hh:mm:ss:mmm" (the milliseconds after a colon), 23 characters
    /// for four-digit years.
    QByteArray stamp() const;
};

} // namespace Tessel
