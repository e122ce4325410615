#pragma once

#include "bootstrap/update_check.h"

#include <QByteArray>
#include <QString>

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
