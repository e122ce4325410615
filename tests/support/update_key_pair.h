#pragma once

#include "package/sha256.h"

#include <QByteArray>

#include <sodium.h>

namespace testsupport {

/// A fresh Ed25519 key pair for tests of signed manifests.
struct UpdateKeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    UpdateKeyPair() {
        sodiumReady();
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    /// The text of a "<manifest>.sig" file for `bytes`: the detached signature
    /// in base64 and a line end.
    QByteArray sign(const QByteArray &bytes) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature.toBase64() + '\n';
    }
};

} // namespace testsupport
