#pragma once

#include <QString>

/// The language for a run: the "lang" of the INI file `debugIniPath` when it
/// names a supported language exactly (case matters); otherwise
/// `systemLocaleName` ("language-TERRITORY") when that is supported; otherwise
/// "en-US". A missing file or key counts as no setting. Any thread.
QString chooseLanguage(const QString &debugIniPath, const QString &systemLocaleName);
