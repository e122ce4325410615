// The embedded way under update keys: the manifest the executable carries is
// checked like a downloaded one, against the signature carried beside it.
#include "bootstrap/embedded_package.h"
#include "bootstrap/phases_status.h"
#include "bootstrap/product.h"
#include "bootstrap/update_keys.h"
#include "net/download_bases.h"
#include "package/sha256.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sodium.h>

#ifndef WRENKIT_OFFLINE_MISSING

namespace {

TEST(OfflineSigned, ACarriedManifestNoTrustedKeySignedInstallsNothing) {
    ASSERT_TRUE(hasEmbeddedPackage());
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir dir;
    // A key this build's manifest was never signed with (whether it carries a
    // signature or none at all).
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    ASSERT_TRUE(sodiumReady());
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    setTrustedUpdateKeys({publicKey});

    testsupport::ProgressRecorder recorder;
    const QString root = dir.filePath(QStringLiteral("Quorvia"));
    CProduct product(root, &recorder);
    ASSERT_TRUE(product.useBuiltInVersion());
    ASSERT_TRUE(product.prepareEnvironment());
    const bool installed = product.install(0);
    useBuiltInUpdateKeys();

    EXPECT_FALSE(installed);
    bool refused = false;
    for (const testsupport::ProgressRecorder::Call &line : recorder.progressLines())
        refused = refused || (line.code == CodeManifestParseFailed &&
                              line.text == statusText("rc_str_manifestParseFailed"));
    EXPECT_TRUE(refused) << recorder.describe().join('\n').toStdString();
    EXPECT_TRUE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(userDataDirectory() + QStringLiteral("/packages/core")));
}

} // namespace

#endif
