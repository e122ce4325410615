#include "i18n/string_table.h"

// Until the embedded tables are loaded every key stands for itself, which is the
// table's own rule for a key it does not carry.
QString StringTable::text(const QString &key) { return key; }

QString currentLanguage() { return QStringLiteral("en-US"); }
