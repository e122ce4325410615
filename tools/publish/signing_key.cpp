/*
 * Creates, loads and uses the Ed25519 key that signs update manifests, on top of libsodium.
 * generateKeyPair writes a new secret and public key file pair, each as one base64 line.
 * readSecretKey loads a secret file back and checks that its two halves agree. publicKeyText and
 * signatureFile then work on the 64-byte key it returns and make no checks of their own. Every
 * failure goes through fail, which sets the caller's error text and returns false, so a caller can
 * simply return its result.
 */
#include "signing_key.h"

#include "bootstrap/manifest_signature.h"
#include "package/sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool fail(QString *error, const QString &why) {
    *error = why;
    return false;
}

const unsigned char *bytesOf(const QByteArray &bytes) {
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

/// Creates `path`, which must not exist yet, with `permissions` set before any
/// byte is written, and writes `bytes` into it.
bool writeNewFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                  QString *error) {
    QFile file(path);
    // NewOnly makes open fail when the path already exists, so a file that appears after the
    // caller's own existence check is still never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, QStringLiteral("cannot create \"%1\": %2").arg(path, file.errorString()));
    // Permissions are narrowed right after creation and before any byte goes in, so key bytes
    // never sit in a file with the default mode. A short write or failed flush removes the partial
    // file, so a later NewOnly attempt can succeed.
    if (!file.setPermissions(permissions) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return fail(error, QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()));
    }
    return true;
}

} // namespace

bool generateKeyPair(const QString &directory, QStringList *written, QString *error) {
    if (!sodiumReady())
        return fail(error, QStringLiteral("libsodium cannot start"));
    if (!QDir().mkpath(directory))
        return fail(error, QStringLiteral("cannot create the folder \"%1\"").arg(directory));
    const QString secretPath = QDir(directory).filePath(QString::fromLatin1(kSecretKeyFileName));
    const QString publicPath = QDir(directory).filePath(QString::fromLatin1(kPublicKeyFileName));
    for (const QString &path : {secretPath, publicPath}) {
        // QFileInfo::exists follows links, so a link pointing nowhere reports false; isSymLink
        // refuses that case too.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return fail(error, QStringLiteral("\"%1\" exists already; keys are never overwritten").arg(path));
    }

    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    // The secret file is written first, and the key bytes are wiped right after, whatever the
    // outcome, before the result is checked.
    const bool secretWritten = writeNewFile(secretPath, secretKey.toBase64() + '\n',
                                            QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    if (!secretWritten)
        return false;
    // The public file is readable by all. If it cannot be written, the secret file is deleted so
    // no lone secret key remains, and a rerun does not stop at the "exists already" check.
    if (!writeNewFile(publicPath, publicKey.toBase64() + '\n',
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther,
                      error)) {
        QFile::remove(secretPath);
        return false;
    }
    *written << secretPath << publicPath;
    return true;
}

bool readSecretKey(const QString &path, QByteArray *secretKey, QString *error) {
    if (!sodiumReady())
        return fail(error, QStringLiteral("libsodium cannot start"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read the signing key \"%1\": %2").arg(path, file.errorString()));
    // A key file is one line; anything much longer is not one.
    const QByteArray text = file.read(1024);
    // The 1024-byte cap bounds the read. Any empty result from the decoder is treated as "not a
    // key file".
    const QByteArray key = decodeBase64Exactly(text, kUpdateSecretKeyBytes);
    if (key.isEmpty())
        return fail(error, QStringLiteral("\"%1\" is not a secret key file written by wrenkit-publish keygen")
                               .arg(path));
    // The second half of a libsodium secret key is its public key; a key file
    // whose halves disagree was damaged or pieced together.
    QByteArray derived(crypto_sign_PUBLICKEYBYTES, '\0');
    // The stored public half (sk_to_pk) is compared with the public key rebuilt from the 32-byte
    // seed in the first half. A file whose halves come from different pairs fails the compare
    // below.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(derived.data()), bytesOf(key));
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    crypto_sign_ed25519_sk_to_seed(reinterpret_cast<unsigned char *>(seed.data()), bytesOf(key));
    QByteArray fromSeed(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray rebuilt(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(fromSeed.data()),
                             reinterpret_cast<unsigned char *>(rebuilt.data()), bytesOf(seed));
    // Only the seed and the rebuilt secret are wiped; the two public keys carry nothing secret.
    sodium_memzero(seed.data(), static_cast<size_t>(seed.size()));
    sodium_memzero(rebuilt.data(), static_cast<size_t>(rebuilt.size()));
    if (fromSeed != derived)
        return fail(error, QStringLiteral("\"%1\" holds a damaged secret key").arg(path));
    *secretKey = key;
    return true;
}

// Reads the stored public half of a key shaped like readSecretKey's output; 32 bytes give 44
// base64 characters with no line end.
QByteArray publicKeyText(const QByteArray &secretKey) {
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(publicKey.data()), bytesOf(secretKey));
    return publicKey.toBase64();
}

QByteArray signatureFile(const QByteArray &manifest, const QByteArray &secretKey) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytesOf(manifest),
                         static_cast<unsigned long long>(manifest.size()), bytesOf(secretKey));
    // The 64-byte signature becomes 88 base64 characters plus the newline, 89 bytes in all.
    return signature.toBase64() + '\n';
}
