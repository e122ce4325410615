/*
 * Wraps libsodium's incremental SHA-256: each object runs sodiumReady() before starting its state.
 * The one-shot helper and the file helper both feed one object and take its 32-byte result.
 */
#include "package/sha256.h"

#include <QFile>
#include <QString>

#include <cstdint>

bool sodiumReady() {
    // sodium_init is itself safe to call again; the static keeps the result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Sha256::Sha256() {
    sodiumReady();
    crypto_hash_sha256_init(&state_);
}

void Sha256::addData(const char *data, qint64 size) {
    // Empty or negative sizes add nothing.
    if (size > 0)
        crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char *>(data),
                                  static_cast<unsigned long long>(size));
}

QByteArray Sha256::result() {
    QByteArray digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256_final(&state_, reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

QByteArray sha256(const QByteArray &bytes) {
    Sha256 hash;
    hash.addData(bytes);
    return hash.result();
}

QByteArray sha256OfFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    Sha256 hash;
    QByteArray block(64 * 1024, '\0');
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        // A read error gives an empty result, so a file read only in part never yields a digest.
        if (read < 0)
            return QByteArray();
        if (read == 0)
            break;
        hash.addData(block.constData(), read);
    }
    return hash.result();
}
