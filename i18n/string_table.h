#pragma once

#include <QString>

/// The process-wide table of localised texts, loaded once on first use.
class StringTable {
public:
    /// Localised text of `key`; the key itself when no table has it. The first
    /// call from any thread loads the table. Thread-safe, never blocks on the network.
    static QString text(const QString &key);
};

/// Language code of this run ("zh-CN", "en-US", "ru-RU" or "id-ID"), computed on
/// every call.
QString currentLanguage();
