// The publisher's keys: keygen, signing at publish time and afterwards, the
// check a tool with keys makes, and the offline installer's build-time check
// of the manifest it is to carry. Real key files, real processes.
#include "bootstrap/manifest_signature.h"
#include "bootstrap/version.h"
#include "bootstrap/product.h"
#include "package/sha256.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using testsupport::ChildResult;
using testsupport::ScopedTempDir;

// Every child this file starts goes through here: the given program and arguments, an empty
// QProcessEnvironment, and a limit of 300000 ms (five minutes).
ChildResult run(const QString &program, const QStringList &arguments) {
    return testsupport::runChild(program, arguments, QProcessEnvironment(), 300000);
}

ChildResult publisher(const QStringList &arguments) {
    return run(QStringLiteral(WRENKIT_PUBLISH_PATH), arguments);
}

// Joins exit code, stdout and stderr into one string. Failed expectations stream it so the report
// shows what the child printed.
std::string text(const ChildResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout: " + result.out.toStdString() +
           "\nstderr: " + result.err.toStdString();
}

// Each test gets a fresh temporary folder holding a two-file product and a newly generated key
// pair under keys/. Tests therefore share no keys and no published output.
class PublishSigned : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 40000-byte noise library and data/one.txt are the files that the two packages in
        // publishArguments take.
        ASSERT_TRUE(testsupport::makeTree(product(), {{QStringLiteral("libproduct.so"), testsupport::noise(40000, 3)},
                                                       {QStringLiteral("data/one.txt"), "one\n"}}));
        // Every test relies on the key files that keygen writes into keyDir(), so a failure here
        // stops the test at once.
        const ChildResult made = publisher({QStringLiteral("keygen"), QStringLiteral("--out"), keyDir()});
        ASSERT_EQ(made.exitCode, 0) << text(made);
    }

    QString product() const { return temp_.filePath(QStringLiteral("product")); }
    QString out() const { return temp_.filePath(QStringLiteral("server")); }
    QString keyDir() const { return temp_.filePath(QStringLiteral("keys")); }
    QString secretKey() const { return QDir(keyDir()).filePath(QStringLiteral("wrenkit-update.key")); }
    // The trailing newline is trimmed so the key can be searched for in the publisher's stdout and
    // joined with another key by a comma.
    QByteArray publicKey() const {
        return testsupport::readFile(QDir(keyDir()).filePath(QStringLiteral("wrenkit-update.pub"))).trimmed();
    }
    // The default version 1.1.4 matches the --version that publishArguments passes.
    QString manifest(const QString &version = QStringLiteral("1.1.4")) const {
        return QDir(out()).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version));
    }
    QString package(const QString &name, const QString &version) const {
        return QDir(out()).filePath(QStringLiteral("pc/wrenkit/%1/%1_%2.7z").arg(name, version));
    }

    // The arguments publish 1.1.4 with core 1.0.3 (libproduct.so) and data 2.0.0 (data). Changing
    // `function` changes the manifest's bytes without touching any file, which the stale-signature
    // test relies on.
    QStringList publishArguments(const QString &function = QStringLiteral("ProductMain")) const {
        return {QStringLiteral("--product"),  product(),         QStringLiteral("--version"),
                QStringLiteral("1.1.4"),      QStringLiteral("--package"),
                QStringLiteral("core=1.0.3:libproduct.so"),       QStringLiteral("--package"),
                QStringLiteral("data=2.0.0:data"),                QStringLiteral("--entry"),
                QStringLiteral("libproduct.so"),                  QStringLiteral("--function"),
                function,                     QStringLiteral("--out"), out()};
    }

    // The keys go to the publisher as one Latin-1 string. Exit 0 means the manifest is accepted;
    // the tests expect exit 1 when no listed key made the signature.
    ChildResult verify(const QByteArray &keys) const {
        return publisher({QStringLiteral("verify"), QStringLiteral("--public-key"), QString::fromLatin1(keys),
                          QStringLiteral("--manifest"), manifest()});
    }

    ScopedTempDir temp_;
};

TEST_F(PublishSigned, KeygenWritesAPrivateSecretKeyAndNeverOverwritesOne) {
    const QString secret = secretKey();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &status), 0);
    // The mask keeps the setuid, setgid and sticky bits as well as the permissions, so 0600 means
    // owner read/write and nothing else.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // The secret key file must decode as base64 to exactly kUpdateSecretKeyBytes bytes.
    EXPECT_EQ(decodeBase64Exactly(testsupport::readFile(secret), kUpdateSecretKeyBytes).size(),
              kUpdateSecretKeyBytes);
    EXPECT_EQ(parseUpdateKeys(QString::fromLatin1(publicKey())).size(), 1);

    // The bytes are kept to show that a second keygen into the same folder exits 1 and leaves the
    // secret key as it was.
    const QByteArray before = testsupport::readFile(secret);
    const ChildResult again = publisher({QStringLiteral("keygen"), QStringLiteral("--out"), keyDir()});
    EXPECT_EQ(again.exitCode, 1) << text(again);
    EXPECT_TRUE(again.err.contains("never overwritten")) << text(again);
    EXPECT_EQ(testsupport::readFile(secret), before);
}

TEST_F(PublishSigned, SignsTheManifestsExactBytesAndNamesEveryPackagesSha256) {
    // The fixture's argument list is returned by value, and << appends the signing key option to
    // that copy.
    const ChildResult published = publisher(publishArguments() << QStringLiteral("--signing-key") << secretKey());
    ASSERT_EQ(published.exitCode, 0) << text(published);
    // While signing, the publisher prints the public key that matches the secret key it was given.
    EXPECT_TRUE(published.out.contains("public key " + publicKey())) << text(published);

    const QByteArray bytes = testsupport::readFile(manifest());
    const QByteArray signature = testsupport::readFile(manifest() + QStringLiteral(".sig"));
    // The detached .sig is checked against the manifest's exact bytes with the library call the
    // tool itself uses.
    EXPECT_EQ(checkManifestSignature(bytes, signature, parseUpdateKeys(QString::fromLatin1(publicKey()))),
              SignatureCheck::Verified);
    EXPECT_TRUE(everyPackageCarriesSha256(bytes));

    // The tool's own reader takes the digests, and they are the files' own.
    testsupport::SandboxHome home;
    CProduct owner(temp_.filePath(QStringLiteral("root")), nullptr);
    CVersion version(owner, nullptr, QStringLiteral("1.1.4"));
    ASSERT_TRUE(version.parseManifest(bytes));
    ASSERT_EQ(version.packages().size(), 2u);
    for (const Package &entry : version.packages()) {
        SCOPED_TRACE(entry.name().toStdString());
        // Each digest read from the manifest must equal the SHA-256 of the archive at the path
        // derived from its name and version, held as 32 raw bytes rather than hex.
        EXPECT_EQ(entry.sha256(), sha256OfFile(package(entry.name(), entry.version())));
        EXPECT_EQ(entry.sha256().size(), 32);
    }

    // The message calls verify a second time, which happens only if the expectation fails.
    EXPECT_EQ(verify(publicKey()).exitCode, 0) << text(verify(publicKey()));
    // A tool carrying the old and the new key during a rotation takes it too.
    ScopedTempDir other;
    // A second key pair in its own folder stands for the next key of a rotation.
    ASSERT_EQ(publisher({QStringLiteral("keygen"), QStringLiteral("--out"), other.path()}).exitCode, 0);
    const QByteArray otherKey = testsupport::readFile(QDir(other.path()).filePath("wrenkit-update.pub")).trimmed();
    // Keys are separated by commas. The manifest verifies when any listed key made the signature;
    // the other key alone is refused with exit 1.
    EXPECT_EQ(verify(otherKey + "," + publicKey()).exitCode, 0);
    EXPECT_EQ(verify(otherKey).exitCode, 1);

    // Signing it again with the other key (a rotation) replaces the signature.
    const ChildResult resigned =
        publisher({QStringLiteral("sign"), QStringLiteral("--signing-key"),
                   QDir(other.path()).filePath(QStringLiteral("wrenkit-update.key")), QStringLiteral("--manifest"),
                   manifest()});
    // The sign subcommand re-signs a manifest that is already published, in place.
    ASSERT_EQ(resigned.exitCode, 0) << text(resigned);
    EXPECT_EQ(verify(otherKey).exitCode, 0);
    // The old key is now refused, so the .sig was replaced rather than given a second signature.
    EXPECT_EQ(verify(publicKey()).exitCode, 1);
    // Signing touches only the .sig; the manifest's bytes stay the same.
    EXPECT_EQ(testsupport::readFile(manifest()), bytes);
}

TEST_F(PublishSigned, AnUnusableKeyStopsPublishingBeforeAnythingIsWritten) {
    const QString garbage = temp_.filePath(QStringLiteral("garbage.key"));
    ASSERT_TRUE(testsupport::writeFile(garbage, "not a key\n"));
    QByteArray halves = decodeBase64Exactly(testsupport::readFile(secretKey()), kUpdateSecretKeyBytes);
    // Flipping one bit of byte 40 and encoding again gives a key file that still decodes to the
    // right length but holds altered bytes.
    halves[40] = static_cast<char>(halves[40] ^ 1);
    const QString damaged = temp_.filePath(QStringLiteral("damaged.key"));
    ASSERT_TRUE(testsupport::writeFile(damaged, halves.toBase64() + "\n"));
    // Three cases are tried: text that is not a key, the altered key, and a path with no file.
    // Each must exit 2 without even creating the server folder, so the key is checked before
    // anything is written.
    for (const QString &key : {garbage, damaged, temp_.filePath(QStringLiteral("missing.key"))}) {
        SCOPED_TRACE(key.toStdString());
        const ChildResult result = publisher(publishArguments() << QStringLiteral("--signing-key") << key);
        EXPECT_EQ(result.exitCode, 2) << text(result);
        EXPECT_FALSE(QFileInfo::exists(out())) << text(result);
    }
}

TEST_F(PublishSigned, ReplacingASignedManifestUnsignedDropsItsStaleSignature) {
    ASSERT_EQ(publisher(publishArguments() << QStringLiteral("--signing-key") << secretKey()).exitCode, 0);
    // The same manifest published again unsigned keeps its still valid signature.
    ASSERT_EQ(publisher(publishArguments()).exitCode, 0);
    EXPECT_EQ(verify(publicKey()).exitCode, 0);
    // OtherMain changes the manifest's bytes, so the old signature no longer matches. Replacing
    // the manifest without a signing key must remove that .sig.
    const ChildResult replaced = publisher(publishArguments(QStringLiteral("OtherMain")) << QStringLiteral("--replace"));
    ASSERT_EQ(replaced.exitCode, 0) << text(replaced);
    EXPECT_FALSE(QFileInfo::exists(manifest() + QStringLiteral(".sig")));
}

TEST_F(PublishSigned, TheOfflineBuildEmbedsOnlyAManifestItsToolWouldTake) {
    ASSERT_EQ(publisher(publishArguments() << QStringLiteral("--signing-key") << secretKey()).exitCode, 0);
    // The signed output is copied once so that every case below starts from the same signed tree.
    const QString pristine = temp_.filePath(QStringLiteral("pristine"));
    ASSERT_TRUE(testsupport::makeTree(pristine, testsupport::readTree(out())));

    struct Case {
        const char *label;
        std::function<void()> damage;
        // `keys` is the comma-separated list handed to the build script. An empty list stands for
        // a tool built without keys.
        QByteArray keys;
        const char *refusal; ///< null: the list is written
    };
    const QString core = package(QStringLiteral("core"), QStringLiteral("1.0.3"));
    const Case cases[] = {
        {"signed tree, tool with the key", [] {}, publicKey(), nullptr},
        {"unsigned tool takes the signature along", [] {}, QByteArray(), nullptr},
        {"missing signature", [&] { QFile::remove(manifest() + QStringLiteral(".sig")); }, publicKey(),
         "has no signature"},
        {"tampered manifest",
         [&] {
             QByteArray bytes = testsupport::readFile(manifest());
             // One letter of the entry function changes, which alters the signed bytes without
             // signing them again.
             ASSERT_TRUE(testsupport::writeFile(manifest(), bytes.replace("ProductMain", "ProductMaim")));
         },
         publicKey(), "signature made by no trusted key"},
        {"package whose SHA-256 is not the manifest's",
         [&] {
             // Same MD5 is out of reach; the manifest's MD5 check would catch
             // another file first, so the digest in the signed manifest is what
             // differs here: the file is the one published, the manifest names
             // another SHA-256 and is signed again.
             QByteArray bytes = testsupport::readFile(manifest());
             // The core archive's hex digest becomes 64 'c' characters, a well-formed but wrong
             // SHA-256. Signing again makes the signature valid, so only the digest check can
             // refuse it.
             ASSERT_TRUE(testsupport::writeFile(
                 manifest(), bytes.replace(sha256OfFile(core).toHex(), QByteArray(64, 'c'))));
             ASSERT_EQ(publisher({QStringLiteral("sign"), QStringLiteral("--signing-key"), secretKey(),
                                  QStringLiteral("--manifest"), manifest()})
                           .exitCode,
                       0);
         },
         publicKey(), "has SHA-256"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The server tree is rebuilt from the pristine copy so that one case's damage cannot leak
        // into the next.
        QDir(out()).removeRecursively();
        ASSERT_TRUE(testsupport::makeTree(out(), testsupport::readTree(pristine)));
        c.damage();
        const QString qrc = temp_.filePath(QStringLiteral("offline.qrc"));
        // A qrc left by an earlier case is removed so the existence check below reflects this case
        // only.
        QFile::remove(qrc);
        // CMake runs embed_published.cmake in script mode (-P), with the tree, version, qrc path,
        // keys and publisher path passed as -D variables.
        const ChildResult result =
            run(QStringLiteral(WRENKIT_CMAKE_COMMAND),
                {QStringLiteral("-DTREE=") + out(), QStringLiteral("-DVERSION=1.1.4"), QStringLiteral("-DQRC=") + qrc,
                 QStringLiteral("-DKEYS=") + QString::fromLatin1(c.keys),
                 QStringLiteral("-DPUBLISH=") + QStringLiteral(WRENKIT_PUBLISH_PATH), QStringLiteral("-P"),
                 QStringLiteral(WRENKIT_SOURCE_DIR "/tools/offline/embed_published.cmake")});
        if (c.refusal == nullptr) {
            EXPECT_EQ(result.exitCode, 0) << text(result);
            // Both accepted cases, including the one with no keys, must list the signature under
            // the alias res/package/1.1.4.xml.sig.
            EXPECT_TRUE(testsupport::readFile(qrc).contains("alias=\"res/package/1.1.4.xml.sig\"")) << text(result);
        } else {
            EXPECT_NE(result.exitCode, 0) << text(result);
            EXPECT_TRUE(result.err.contains(c.refusal)) << text(result);
            // A refused build must leave no qrc behind, so no resource list can carry the refused
            // manifest.
            EXPECT_FALSE(QFileInfo::exists(qrc));
        }
    }
}

} // namespace
