#pragma once

#include <QString>

// The developer settings file, debug.ini beside the executable (INI, general
// section). A tester points a tool at other servers or another language there
// without rebuilding.

/// Path of the developer settings file, debug.ini beside the executable.
QString debugIniPath();

/// A value from the general section of the INI file `iniPath`; empty when the
/// file or key is absent. Reads the file on every call; any thread.
QString readSetting(const QString &iniPath, const QString &key);

/// A value from the general section of debug.ini beside the executable; empty
/// when the file or key is absent. The file is read once per process, on the
/// first call; any thread.
QString debugSetting(const QString &key);
