#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

/// The process-wide table of localised texts, loaded once on first use.
class StringTable {
  public:
    /// Localised text of `key`; the key itself when no table has it. The first
    /// call from any thread loads the table. Thread-safe, never blocks on the network.
    static QString text(const QString &key);

    /// Reads the embedded table "res/<language>.json" afresh. Empty when it is
    /// missing, not valid JSON or not an object at the root. Any thread.
    static QVariantMap load(const QString &language);
};

/// Language code of this run ("zh-CN", "en-US", "ru-RU" or "id-ID"), computed on
/// every call.
QString currentLanguage();

/// The languages carried, in the order the start-up check walks them:
/// "zh-CN", "en-US", "ru-RU", "id-ID".
const QStringList &supportedLanguages();

/// Name of the product's desktop shortcut in this run's language.
QString productDesktopShortcutName();
