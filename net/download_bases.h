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
