#pragma once

#include <QString>
#include <QVariantMap>

/// Reads the string table of one language; empty when it is unusable.
using StringTableLoader = QVariantMap (*)(const QString &language);

/// Start-up check of the string tables: every supported language whose table
/// `load` finds missing, broken or empty is reported as "res/<language>.json
/// Fails", in a message box when a display answers (blocking until dismissed),
/// otherwise on standard error. Never stops the program and leaves StringTable
/// alone. Main thread, before the program's own application object exists.
void checkStringTables(StringTableLoader load = nullptr);
