/*
 * Holds the trusted manifest keys in one mutex-guarded record. While the optional is unset, the
 * build-time key text is read and parsed anew on each call. Once set, even to an empty list, it
 * replaces that text until useBuiltInUpdateKeys resets it.
 */
#include "bootstrap/update_keys.h"

#include "bootstrap/manifest_signature.h"

#include "wrenkit_config.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <optional>

namespace {

struct KeyRecord {
    QMutex lock;
    std::optional<QList<QByteArray>> replaced;
};

KeyRecord &keyRecord() {
    static KeyRecord record;
    return record;
}

QString builtInKeyText() {
    return QString::fromLatin1(WRENKIT_UPDATE_PUBLIC_KEY).trimmed();
}

} // namespace

bool manifestsMustBeSigned() {
    KeyRecord &record = keyRecord();
    QMutexLocker locker(&record.lock);
    // A set empty list turns the signature requirement off.
    if (record.replaced)
        return !record.replaced->isEmpty();
    // The built-in text decides this by being non-empty, not by how many keys parse from it.
    return !builtInKeyText().isEmpty();
}

QList<QByteArray> trustedUpdateKeys() {
    KeyRecord &record = keyRecord();
    QMutexLocker locker(&record.lock);
    if (record.replaced)
        return *record.replaced;
    return parseUpdateKeys(builtInKeyText());
}

void setTrustedUpdateKeys(const QList<QByteArray> &keys) {
    KeyRecord &record = keyRecord();
    QMutexLocker locker(&record.lock);
    record.replaced = keys;
}

void useBuiltInUpdateKeys() {
    KeyRecord &record = keyRecord();
    QMutexLocker locker(&record.lock);
    record.replaced.reset();
}
