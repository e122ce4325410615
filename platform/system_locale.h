#pragma once

#include <QString>
#include <QStringList>

namespace platform {

/// The machine-wide default locale (not the user's) as "language-TERRITORY",
/// e.g. "id-ID" or "zh-CN": the LANG set in the first of `configFiles` that sets
/// one, without codeset or modifier. Empty when none does, or when it names no
/// territory ("C", "POSIX"). Any thread; reads the files.
QString systemDefaultLocaleName(const QStringList &configFiles);

/// The same from the system's own locale configuration (/etc/locale.conf, then
/// /etc/default/locale).
QString systemDefaultLocaleName();

} // namespace platform
