#pragma once

#include <QString>

/// A speed for the status line, two decimals and the largest fitting unit:
/// 1024 -> "1024.00 B/s", 1025 -> "1.00 KB/s", 1572864 -> "1.50 MB/s".
QString formatSpeed(double bytesPerSecond);

/// A remaining time as "HH:MM:SS"; "INF" for a negative value or 100 hours and more.
QString formatRemainingTime(qint64 seconds);

/// One reading of a transfer's progress.
struct TransferReading {
    double speed = 0;             ///< average bytes per second since the start
    qint64 remainingSeconds = -1; ///< -1 when the speed is zero
    float fraction = 0.1f;        ///< position of the bar, 0.1 to 0.8 over the phase
};

/// Reads a transfer of `total` bytes (0 when unknown) that has done `done` bytes
/// in `elapsedMilliseconds`. An unknown total keeps the bar at 0.1, the start of
/// the phase's band, since nothing tells how far along the phase is.
TransferReading readTransfer(qint64 total, qint64 done, qint64 elapsedMilliseconds);
