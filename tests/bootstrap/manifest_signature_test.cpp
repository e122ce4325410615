// The pieces of the signature check: key texts, strict base64, the detached
// signature over exact bytes, the SHA-256 rule for signed manifests, and a
// package whose cached file must match both of its digests.
#include "bootstrap/manifest_signature.h"
#include "package/package.h"
#include "package/sha256.h"
#include "tests/support/sandbox.h"
#include "tests/support/update_key_pair.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

using KeyPair = testsupport::UpdateKeyPair;

TEST(UpdateKeys, KeyTextsTakeOnlyWholeKeys) {
    const KeyPair a;
    const KeyPair b;
    // The case comments put a key text at 44 characters, so left(43) is one short and four more
    // 'A' decode to three extra bytes.
    const QString keyA = QString::fromLatin1(a.publicKey.toBase64());
    const QString keyB = QString::fromLatin1(b.publicKey.toBase64());
    struct Case {
        QString text;
        QList<QByteArray> keys;
        int rejected;
    };
    // Keys come back in the order written, with blanks and line breaks around entries ignored; a
    // bad entry is counted in rejected while the good ones beside it are kept, and empty text
    // gives neither.
    const Case cases[] = {
        {QString(), {}, 0},
        {keyA, {a.publicKey}, 0},
        {QStringLiteral("  %1 ,\n %2  ").arg(keyB, keyA), {b.publicKey, a.publicKey}, 0},
        {keyA.left(43), {}, 1},                                      // one character short
        {keyA + QStringLiteral("AAAA"), {}, 1},                      // 35 bytes
        {keyA.left(20) + QStringLiteral("!") + keyA.mid(21), {}, 1}, // outside the alphabet
        {QStringLiteral("%1,garbage").arg(keyA), {a.publicKey}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList rejected;
        EXPECT_EQ(parseUpdateKeys(c.text, &rejected), c.keys);
        EXPECT_EQ(rejected.size(), c.rejected);
    }
}

TEST(ManifestSignature, OnlyATrustedKeyOverTheExactBytesVerifies) {
    const KeyPair trusted;
    const KeyPair rotatedIn;
    // Both trusted and rotatedIn are passed as trusted keys below; stranger is not.
    const KeyPair stranger;
    const QByteArray manifest = "<Manifest><Entry file=\"a.so\" function=\"f\"/></Manifest>\n";
    struct Case {
        const char *label;
        QByteArray bytes;
        QByteArray signature;
        SignatureCheck expected;
    };
    // The signature covers the exact manifest bytes, so one added or changed byte is a mismatch
    // while trimming the signature text still verifies; empty or blank text counts as missing, and
    // text that is not a whole signature as malformed.
    const Case cases[] = {
        {"signed by the key", manifest, trusted.sign(manifest), SignatureCheck::Verified},
        {"signed by the second key carried", manifest, rotatedIn.sign(manifest), SignatureCheck::Verified},
        {"without a line end", manifest, trusted.sign(manifest).trimmed(), SignatureCheck::Verified},
        {"one byte more", manifest + " ", trusted.sign(manifest), SignatureCheck::Mismatch},
        {"one byte changed", QByteArray(manifest).replace("a.so", "b.so"), trusted.sign(manifest),
         SignatureCheck::Mismatch},
        {"another key", manifest, stranger.sign(manifest), SignatureCheck::Mismatch},
        {"empty file", manifest, QByteArray(), SignatureCheck::Missing},
        {"blank file", manifest, "\n \n", SignatureCheck::Missing},
        {"not base64", manifest, "<html>404</html>", SignatureCheck::Malformed},
        {"a signature cut short", manifest, trusted.sign(manifest).left(80), SignatureCheck::Malformed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(checkManifestSignature(c.bytes, c.signature, {trusted.publicKey, rotatedIn.publicKey}),
                  c.expected);
    }
    // An empty key list verifies nothing: even the right signature is a mismatch.
    EXPECT_EQ(checkManifestSignature(manifest, trusted.sign(manifest), {}), SignatureCheck::Mismatch);
}

TEST(ManifestSignature, SignedManifestsNameASha256ForEveryPackage) {
    const QByteArray digest(64, 'a');
    struct Case {
        const char *label;
        QByteArray manifest;
        bool expected;
    };
    // Digests must be 64 hexadecimal characters, either case, on every Package at any depth; no
    // packages at all passes, and a document cut off fails even though its one package has a
    // digest.
    const Case cases[] = {
        {"every package",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\" sha256=\"" + digest +
             "\"/><x><Package name=\"b\" version=\"1\" hash=\"00\" sha256=\"" + digest.toUpper() +
             "\"/></x></M>",
         true},
        {"no package", "<M><Entry file=\"a\" function=\"f\"/></M>", true},
        {"one without",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\" sha256=\"" + digest +
             "\"/><Package name=\"b\" version=\"1\" hash=\"00\"/></M>",
         false},
        {"too short",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\" sha256=\"" + digest.left(63) + "\"/></M>", false},
        {"not hexadecimal",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\" sha256=\"" + QByteArray(64, 'g') + "\"/></M>",
         false},
        {"document broken off",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\" sha256=\"" + digest + "\"/>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(everyPackageCarriesSha256(c.manifest), c.expected);
    }
}

TEST(PackageSha256, ACachedFileMustMatchBothDigestsOnceOneIsNamed) {
    testsupport::SandboxHome home;
    const QByteArray bytes = "package bytes";
    // The MD5 as lowercase hex, the form verify is checked against here.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    Package plain(QStringLiteral("core"), QStringLiteral("1.0.0"), md5);
    ASSERT_TRUE(testsupport::writeFile(plain.localFile(), bytes));
    // With only the MD5 named, the cached file matches it and verify passes.
    EXPECT_TRUE(plain.verify());

    Package named = plain;
    // Once a SHA-256 is named both digests must match: an uppercase hex digest is accepted, and a
    // digest of other bytes fails though the MD5 still matches.
    named.setSha256(QString::fromLatin1(sha256(bytes).toHex().toUpper()));
    EXPECT_TRUE(named.verify());
    named.setSha256(QString::fromLatin1(sha256("other bytes").toHex()));
    EXPECT_FALSE(named.verify());
    // A digest given but empty never matches, as an empty MD5 never does.
    named.setSha256(QString());
    EXPECT_FALSE(named.verify());
}

} // namespace
