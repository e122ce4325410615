#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// Ed25519 sizes of the keys and signatures that protect manifests.
constexpr int kUpdatePublicKeyBytes = 32;
constexpr int kUpdateSecretKeyBytes = 64;
constexpr int kManifestSignatureBytes = 64;

/// What became of checking a manifest's detached signature.
enum class SignatureCheck {
    Verified,  ///< one of the keys made this signature over exactly these bytes
    Missing,   ///< there is no signature (an empty file or none at all)
    Malformed, ///< the file is not one base64-encoded 64-byte signature
    Mismatch,  ///< a well-formed signature that none of the keys made over these bytes
};

/// The 32-byte public keys in `text`: base64 keys separated by commas or white
/// space. Entries that do not decode to exactly 32 bytes are left out and, when
/// `rejected` is given, appended to it as written.
QList<QByteArray> parseUpdateKeys(const QString &text, QStringList *rejected = nullptr);

/// `bytes` as base64 decoded strictly: surrounding white space is allowed,
/// anything else outside the base64 alphabet makes the result empty, and so does
/// a length other than `size`.
QByteArray decodeBase64Exactly(const QByteArray &bytes, int size);

/// Checks `signatureFile` (the text of "<manifest>.sig": the base64 of one
/// 64-byte Ed25519 signature) against the exact bytes of `manifest` with each of
/// `keys` in turn. Pure computation; any thread.
SignatureCheck checkManifestSignature(const QByteArray &manifest, const QByteArray &signatureFile,
                                      const QList<QByteArray> &keys);

/// A short English phrase for `check`, for log lines and messages.
QString signatureCheckText(SignatureCheck check);

/// The `version` attribute of the manifest's root element: the product version
/// the publisher signed it for. Empty when there is none or the document has no
/// root element.
QString manifestRootVersion(const QByteArray &manifest);

/// Whether every `Package` element of the manifest carries a `sha256` attribute
/// of 64 hexadecimal digits. A signed manifest must, so that each package is
/// vouched for by a digest nobody can collide. A document that does not read to
/// its end fails too. When it fails, `problem` (if given) says why.
bool everyPackageCarriesSha256(const QByteArray &manifest, QString *problem = nullptr);
