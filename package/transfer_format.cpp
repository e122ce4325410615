#include "package/transfer_format.h"

#include <algorithm>
#include <cmath>

namespace {

struct SpeedUnit {
    const char *text;
    double threshold; // the largest speed shown in this unit
};

const SpeedUnit kSpeedUnits[] = {
    {"B/s", 1024.0},           {"KB/s", 1048576.0},          {"MB/s", 1073741824.0},
    {"GB/s", 1099511627776.0}, {"TB/s", 1125899906842624.0}, {"PB/s", 1152921504606846976.0},
};

} // namespace

QString formatSpeed(double bytesPerSecond) {
    const SpeedUnit *unit = std::end(kSpeedUnits) - 1;
    for (const SpeedUnit &candidate : kSpeedUnits) {
        if (candidate.threshold >= bytesPerSecond) {
            unit = &candidate;
            break;
        }
    }
    const double divisor = unit->threshold / 1024.0;
    return QStringLiteral("%1 %2").arg(QString::number(bytesPerSecond / divisor, 'f', 2),
                                       QString::fromLatin1(unit->text));
}

QString formatRemainingTime(qint64 seconds) {
    const quint64 value = static_cast<quint64>(seconds);
    if (value > 359999u)
        return QStringLiteral("INF");
    return QStringLiteral("%1:%2:%3")
        .arg(value / 3600, 2, 10, QLatin1Char('0'))
        .arg((value / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(value % 60, 2, 10, QLatin1Char('0'));
}

TransferReading readTransfer(qint64 total, qint64 done, qint64 elapsedMilliseconds) {
    TransferReading reading;
    reading.speed = static_cast<double>(done) / (static_cast<double>(elapsedMilliseconds) / 1000.0);
    if (std::isnan(reading.speed) || std::fabs(reading.speed) <= 1e-12) {
        reading.remainingSeconds = -1;
    } else {
        const double remaining = static_cast<double>(total - done) / reading.speed;
        // Out-of-range values would make the conversion undefined; any of them
        // is shown as "INF" anyway.
        reading.remainingSeconds = std::fabs(remaining) < 9.0e18 ? static_cast<qint64>(remaining) : -1;
    }
    if (total > 0) {
        const float fraction = static_cast<float>(done) / static_cast<float>(total) * 0.7f + 0.1f;
        // Bytes of failed attempts stay counted, so done may pass total; the
        // bar still ends where the phase's band ends.
        reading.fraction = std::clamp(fraction, 0.1f, 0.8f);
    }
    return reading;
}
