/*
 * Verifies detached Ed25519 signatures over a manifest's exact bytes and inspects the signed
 * manifest. Keys and signatures both go through decodeBase64Exactly, so one strict decoding rule
 * governs them. checkManifestSignature turns the outcome into a SignatureCheck, which
 * signatureCheckText phrases for logs. The two XML readers stream the document without building a
 * tree, and no function keeps state beyond its constant regular expressions.
 */
#include "bootstrap/manifest_signature.h"

#include "package/sha256.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

QByteArray decodeBase64Exactly(const QByteArray &bytes, int size) {
    const QByteArray text = bytes.trimmed();
    // QByteArray::fromBase64 skips what it does not know; a key or signature
    // file with stray characters is refused instead of read half.
    static const QRegularExpression alphabet(QStringLiteral("\\A[A-Za-z0-9+/]*={0,2}\\z"));
    // Anchored with \A and \z, the pattern must cover the whole trimmed text, so '=' may appear
    // only as up to two trailing characters; empty or whitespace-only input yields an empty
    // result.
    if (text.isEmpty() || !alphabet.match(QString::fromLatin1(text)).hasMatch())
        return QByteArray();
    const QByteArray decoded = QByteArray::fromBase64(text);
    // Re-encoding must reproduce the input, which refuses text without its padding or with unused
    // trailing bits set; for example, a 32-byte key is 44 characters ending in one '=', and a
    // 64-byte signature is 88 characters ending in '=='.
    if (decoded.size() != size || decoded.toBase64() != text)
        return QByteArray();
    return decoded;
}

QList<QByteArray> parseUpdateKeys(const QString &text, QStringList *rejected) {
    QList<QByteArray> keys;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // Runs of commas and white space count as one separator and empty pieces are skipped, so "a,
    // ,b" gives two entries.
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        const QByteArray key = decodeBase64Exactly(entry.toLatin1(), kUpdatePublicKeyBytes);
        if (!key.isEmpty())
            keys << key;
        else if (rejected != nullptr)
            *rejected << entry;
    }
    return keys;
}

SignatureCheck checkManifestSignature(const QByteArray &manifest, const QByteArray &signatureFile,
                                      const QList<QByteArray> &keys) {
    // A whitespace-only file counts as Missing; this is checked before decoding so that it is not
    // reported as Malformed.
    if (signatureFile.trimmed().isEmpty())
        return SignatureCheck::Missing;
    const QByteArray signature = decodeBase64Exactly(signatureFile, kManifestSignatureBytes);
    if (signature.isEmpty())
        return SignatureCheck::Malformed;
    // When sodiumReady reports false, no key is tried and the result is Mismatch, never Verified.
    if (!sodiumReady())
        return SignatureCheck::Mismatch;
    // The first key under which libsodium's crypto_sign_verify_detached returns 0 decides; keys of
    // the wrong size are skipped, and an empty list ends as Mismatch.
    for (const QByteArray &key : keys) {
        if (key.size() != kUpdatePublicKeyBytes)
            continue;
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                        reinterpret_cast<const unsigned char *>(manifest.constData()),
                                        static_cast<unsigned long long>(manifest.size()),
                                        reinterpret_cast<const unsigned char *>(key.constData())) == 0)
            return SignatureCheck::Verified;
    }
    return SignatureCheck::Mismatch;
}

QString signatureCheckText(SignatureCheck check) {
    switch (check) {
    case SignatureCheck::Verified:
        return QStringLiteral("signature verified");
    case SignatureCheck::Missing:
        return QStringLiteral("signature missing");
    case SignatureCheck::Malformed:
        return QStringLiteral("signature malformed");
    case SignatureCheck::Mismatch:
        return QStringLiteral("signature made by no trusted key over these bytes");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

QString manifestRootVersion(const QByteArray &manifest) {
    QXmlStreamReader reader(manifest);
    while (!reader.atEnd() && !reader.hasError()) {
        // The first start element is the root, so the search ends there; a root without a version
        // attribute, or a read error before any element, yields an empty string.
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes().value(QLatin1String("version")).toString();
    }
    return QString();
}

bool everyPackageCarriesSha256(const QByteArray &manifest, QString *problem) {
    static const QRegularExpression hex64(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    QXmlStreamReader reader(manifest);
    while (!reader.atEnd() && !reader.hasError()) {
        // Package elements are checked at any depth; a manifest with none passes, as long as it
        // reads to its end.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Package"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!hex64.match(attributes.value(QLatin1String("sha256")).toString()).hasMatch()) {
            if (problem != nullptr)
                *problem = QStringLiteral("package \"%1\" carries no sha256 digest")
                               .arg(attributes.value(QLatin1String("name")).toString());
            // Stops at the first package that lacks a 64-digit hexadecimal digest; either letter
            // case is accepted.
            return false;
        }
    }
    // The loop also ends on a read error, so a truncated document fails here even when every
    // Package read so far was fine.
    if (reader.hasError()) {
        if (problem != nullptr)
            *problem = QStringLiteral("the document does not read to its end: %1").arg(reader.errorString());
        return false;
    }
    return true;
}
