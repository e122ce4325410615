#pragma once

#include <QByteArray>
#include <QString>

/// Bytes of the embedded file `name` (a "res/..." path with forward slashes),
/// matched without regard to case: "RES/RC_BG.PNG" and "res/rc_bg.png" name the
/// same file. The bytes live in the program image and are not copied; the result
/// stays valid for the life of the process. Empty when no such file is embedded.
/// Any thread; never blocks, never throws.
QByteArray loadResource(const QString &name);
