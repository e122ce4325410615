#pragma once

#include <QString>
#include <QStringList>

/// The ordered base URLs ("scheme://host", no trailing slash) packages and
/// manifests are fetched from: "downloadPath" of debug.ini beside the
/// executable when set, then the three built-in bases. Built once per process;
/// any thread.
const QStringList &downloadBases();

/// The bases as downloadBases() builds them, reading the developer settings
/// from `debugIniPath` (a missing file counts as empty).
QStringList composeDownloadBases(const QString &debugIniPath);

/// Path of the developer settings file, debug.ini beside the executable.
QString debugIniPath();

/// A value from the general section of the INI file `iniPath`; empty when the
/// file or key is absent.
QString readSetting(const QString &iniPath, const QString &key);

/// A value from the general section of debug.ini beside the executable; empty
/// when the file or key is absent. Read on every call; any thread.
QString debugSetting(const QString &key);

/// The tool's per-user data folder, "<XDG data home>/Fenlake/wrenkit" (not
/// created here). Computed on every call; any thread.
QString userDataDirectory();
