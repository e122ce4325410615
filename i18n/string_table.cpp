/*
 * Serves localised texts from the JSON resource that currentLanguage selects. The first text()
 * call parses that resource once into a static map. load reads any language afresh, and the
 * start-up check uses it to test each language.
 */
#include "i18n/string_table.h"

#include "i18n/json_variant.h"
#include "res/resource.h"

namespace {

// Loaded by the first caller while any concurrent callers wait; read-only after.
const QVariantMap &table() {
    static const QVariantMap map = StringTable::load(currentLanguage());
    return map;
}

} // namespace

QVariantMap StringTable::load(const QString &language) {
    const QVariant root = variantFromJson(loadResource(QStringLiteral("res/%1.json").arg(language)));
    // A root array or a failed parse gives an empty table, and text() then returns every key
    // unchanged.
    if (root.userType() != QMetaType::QVariantMap)
        return QVariantMap();
    return root.toMap();
}

QString StringTable::text(const QString &key) {
    const QVariantMap &map = table();
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return key;
    return it.value().toString();
}

const QStringList &supportedLanguages() {
    static const QStringList languages{QStringLiteral("zh-CN"), QStringLiteral("en-US"),
                                       QStringLiteral("ru-RU"), QStringLiteral("id-ID")};
    return languages;
}

QString productDesktopShortcutName() {
    return StringTable::text(QStringLiteral("rc_str_ProductDesktopShortcutName"));
}
