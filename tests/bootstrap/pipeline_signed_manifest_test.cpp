// The online way with update keys: the manifest's detached signature is fetched
// from the same base and checked before the manifest is read, every package is
// checked by SHA-256 beside its MD5, and a refused base is followed by the
// next. Real 7z packages, a real HTTP server, real Ed25519 keys.
#include "bootstrap/product.h"
#include "bootstrap/update_keys.h"
#include "package/sha256.h"
#include "tests/bootstrap/pipeline_fixture.h"
#include "tests/bootstrap/update_check_fixture.h"
#include "tests/support/update_key_pair.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

using namespace pipelinetest;

/// `product`'s manifest with the version it is signed for on its root element.
QByteArray forRelease(const ProductFixture &product) {
    return QByteArray(product.manifest)
        .replace("<Manifest>", "<Manifest version=\"" + product.version.toUtf8() + "\">");
}

using KeyPair = testsupport::UpdateKeyPair;

/// `product`'s manifest as a publisher signs it: its root names the version, and
/// a sha256 attribute stands beside each package's MD5 (the real digest of its
/// archive, or `forced` for the package named `forcedName`).
QByteArray withSha256(const ProductFixture &product, const QString &forcedName = {},
                      const QByteArray &forced = {}) {
    QString text = QString::fromUtf8(forRelease(product));
    for (const PackageFixture &package : product.packages) {
        const QByteArray digest = package.name == forcedName ? forced : sha256(package.archive).toHex();
        text.replace(
            QStringLiteral("hash=\"%1\"").arg(package.hash()),
            QStringLiteral("hash=\"%1\" sha256=\"%2\"").arg(package.hash(), QString::fromLatin1(digest)));
    }
    return text.toUtf8();
}

class SignedManifest : public testing::Test {
  protected:
    void SetUp() override { setTrustedUpdateKeys({keys_.publicKey}); }
    void TearDown() override { useBuiltInUpdateKeys(); }

    QString root() const { return dir_.filePath(QStringLiteral("Quorvia")); }

    /// Serves `manifest` with signature file `signature` (none when empty) and
    /// every package of `product` below `prefix`.
    void serve(const ProductFixture &product, const QString &prefix, const QByteArray &manifest,
               const QByteArray &signature) {
        for (const PackageFixture &package : product.packages)
            server_.serve(packagePath(prefix, package), package.archive);
        server_.serve(manifestPath(prefix, product.version), manifest, 200, QStringLiteral("text/xml"));
        if (!signature.isEmpty())
            server_.serve(manifestPath(prefix, product.version) + QStringLiteral(".sig"), signature);
    }

    /// Installs `version` as a fresh install queued by the update-check server
    /// does, fetching from the loopback bases `prefixes` in order.
    bool install(const QString &version, const QStringList &prefixes, ProgressRecorder *recorder) {
        updates_.answer(QStringLiteral("{\"updateInfo\":\"%1\",\"r\":7}").arg(version).toStdString());
        CProduct product(root(), recorder);
        EXPECT_TRUE(product.loadRemote(QStringLiteral("0.0.0")));
        QStringList bases;
        for (const QString &prefix : prefixes)
            bases << server_.url(prefix);
        product.versions().front()->setDownloadBases(bases);
        return product.install(0);
    }

    /// Leading items of each outcome report, in order.
    QStringList reports() const {
        QStringList out;
        for (const QString &target : updates_.targetsOf(QStringLiteral("/report")))
            out << target.mid(target.indexOf(QLatin1Char('?')) + 1)
                       .split(QLatin1Char('&'))
                       .mid(0, 2)
                       .join('&');
        return out;
    }

    /// Nothing of `product` was installed, recorded or kept as an accepted package.
    void expectNothingInstalled(const ProductFixture &product) const {
        EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(product.version)));
        EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("versions.ini"))));
        for (const PackageFixture &package : product.packages)
            EXPECT_FALSE(QFileInfo::exists(package.cacheFile())) << package.name.toStdString();
    }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir dir_;
    testsupport::HttpServer server_;
    producttest::UpdateServer updates_;
    KeyPair keys_;
};

TEST_F(SignedManifest, ARefusedFirstBaseIsFollowedByAVerifiedSecond) {
    const ProductFixture product(QStringLiteral("2.1.0"));
    const QByteArray manifest = withSha256(product);
    const KeyPair stranger;
    struct Case {
        const char *label;
        QByteArray firstManifest;
        QByteArray firstSignature;
    };
    const Case cases[] = {
        {"signed by another key", manifest, stranger.sign(manifest)},
        {"no signature", manifest, QByteArray()},
        {"signature of other bytes", manifest + "\n", keys_.sign(manifest)},
        {"signature that is no base64 signature", manifest, "not a signature\n"},
    };
    serve(product, QStringLiteral("/good"), manifest, keys_.sign(manifest));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(userDataDirectory() + QStringLiteral("/packages")).removeRecursively();
        QDir(root()).removeRecursively();
        updates_.clear();
        server_.clearRequests();
        serve(product, QStringLiteral("/bad"), c.firstManifest, c.firstSignature);
        if (c.firstSignature.isEmpty())
            server_.serveStatus(
                manifestPath(QStringLiteral("/bad"), product.version) + QStringLiteral(".sig"), 404);

        ProgressRecorder recorder;
        ASSERT_TRUE(install(product.version, {QStringLiteral("/bad"), QStringLiteral("/good")}, &recorder))
            << recorder.describe().join('\n').toStdString();
        expectLines(recorder, {{1, 0, "rc_str_manifestStart", 0.05f},
                               {1, CodeManifestUnverified, "rc_str_manifestFailed", 0.05f},
                               {1, 0, "rc_str_manifestStart", 0.05f},
                               {2, 0, "rc_str_downloadStart", 0.1f},
                               {2, 0, "rc_str_downloadStart", 0.1f},
                               {3, 0, "rc_str_installStart", 0.8f, QStringLiteral("core")},
                               {3, 0, "rc_str_installStart", 0.89f, QStringLiteral("data")}});
        EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(product.version)), [&] {
            Tree tree = product.installedTree();
            tree[QStringLiteral("manifest.xml")] = manifest;
            return tree;
        }());
        // Packages may still come from the refused base: the verified manifest's
        // digests decide over them.
        EXPECT_EQ(server_.requestCount(manifestPath(QStringLiteral("/bad"), product.version) + ".sig"), 1);
        EXPECT_EQ(reports(), (QStringList{"scode=900&s=1", "scode=901&s=1"}));
    }
}

TEST_F(SignedManifest, RefusalsInstallAndRecordNothing) {
    const ProductFixture product(QStringLiteral("2.2.0"));
    const QByteArray manifest = withSha256(product);
    QByteArray tamperedCore = product.package(QStringLiteral("core")).archive;
    tamperedCore[tamperedCore.size() / 2] = static_cast<char>(tamperedCore[tamperedCore.size() / 2] ^ 0x20);
    // A signed manifest whose SHA-256 for "core" is wrong while its MD5 is right:
    // the package must match both.
    const QByteArray wrongSha = withSha256(product, QStringLiteral("core"), QByteArray(64, 'a'));
    // A manifest that names no SHA-256 at all, though signed.
    const QByteArray noSha = forRelease(product);
    // The signed manifest of another version, served under this version's name.
    const QByteArray otherVersion =
        QByteArray(manifest).replace("<Manifest version=\"2.2.0\">", "<Manifest version=\"2.1.9\">");
    struct Case {
        const char *label;
        QByteArray manifest;
        QByteArray signature;
        QByteArray core;
        const char *report;
        int manifestCode;
    };
    const Case cases[] = {
        {"tampered manifest", QByteArray(manifest).replace("quorviaMain", "quorviaMaim"),
         keys_.sign(manifest), product.package(QStringLiteral("core")).archive, "scode=203&s=0",
         CodeManifestUnverified},
        {"signed manifest without sha256", noSha, keys_.sign(noSha),
         product.package(QStringLiteral("core")).archive, "scode=203&s=0", CodeManifestUnverified},
        {"signed manifest of another version", otherVersion, keys_.sign(otherVersion),
         product.package(QStringLiteral("core")).archive, "scode=203&s=0", CodeManifestUnverified},
        {"tampered package", manifest, keys_.sign(manifest), tamperedCore, "scode=203&s=0", 0},
        {"sha256 mismatch with a matching MD5", wrongSha, keys_.sign(wrongSha),
         product.package(QStringLiteral("core")).archive, "scode=203&s=0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(userDataDirectory() + QStringLiteral("/packages")).removeRecursively();
        updates_.clear();
        serve(product, QString(), c.manifest, c.signature);
        server_.serve(packagePath(QString(), product.package(QStringLiteral("core"))), c.core);

        ProgressRecorder recorder;
        EXPECT_FALSE(install(product.version, {QString()}, &recorder));
        EXPECT_EQ(reports(), QStringList{QString::fromLatin1(c.report)});
        int refusedLines = 0;
        for (const ProgressRecorder::Call &line : recorder.progressLines())
            refusedLines += line.code == CodeManifestUnverified ? 1 : 0;
        // One refused manifest per attempt, and there are three attempts.
        EXPECT_EQ(refusedLines, c.manifestCode == CodeManifestUnverified ? 3 : 0)
            << recorder.describe().join('\n').toStdString();
        expectNothingInstalled(product);
    }
}

TEST_F(SignedManifest, AToolWithoutKeysNeitherAsksForNorNeedsASignature) {
    setTrustedUpdateKeys({});
    const ProductFixture product(QStringLiteral("2.3.0"));
    serve(product, QString(), product.manifest, QByteArray());
    ProgressRecorder recorder;
    ASSERT_TRUE(install(product.version, {QString()}, &recorder))
        << recorder.describe().join('\n').toStdString();
    EXPECT_EQ(testsupport::readTree(QDir(root()).filePath(product.version)), product.installedTree());
    EXPECT_EQ(server_.requestCount(manifestPath(QString(), product.version) + QStringLiteral(".sig")), 0);
}

} // namespace
