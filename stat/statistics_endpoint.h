#pragma once

#include <QString>

/// Where statistics events go: "statUrl" of debug.ini beside the executable
/// when set; otherwise the endpoint for machines whose system default locale is
/// zh-CN, or the general endpoint for every other locale. Read on every call.
/// Any thread.
QString statisticsEndpoint();

/// The same choice from given inputs: `statUrlOverride` when not empty, else
/// the zh-CN endpoint exactly when `systemLocaleName` is "zh-CN", else the
/// general one.
QString chooseStatisticsEndpoint(const QString &systemLocaleName, const QString &statUrlOverride);
