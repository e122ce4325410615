#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

/// An answer of the update-check server as read, kept for the reports of the run.
struct UpdateInfo {
    bool empty = true;     ///< no successful check (the other fields are then empty)
    QString destVersion;   ///< the offered version after clean-up; may be empty
    QString sourceVersion; ///< the source version as sent (cut to three parts)
    QVariant ruleId;       ///< member "r" of the answer, unconverted (absent: null)
};

/// The most an update-check answer may weigh. A real answer is a small JSON
/// object; the cap keeps a broken or hostile server from filling memory.
constexpr qint64 kMaxUpdateAnswerBytes = 64 * 1024;

/// Reads the body of a 200 answer to "check4update" for `sourceVersion` (as
/// sent). The body counts up to its first NUL byte; anything but a JSON object
/// reads as an object without members. The offered version is member
/// "updateInfo": a bare version, or the address or file name of its manifest;
/// it is kept only when it is a valid three-part version (so "../../x" or a
/// four-part text give an empty offer). Member "r" is kept unconverted. Pure;
/// any thread.
UpdateInfo parseUpdateAnswer(QByteArray body, const QString &sourceVersion);
