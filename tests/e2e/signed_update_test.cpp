// Signed updates end to end: the demo product published with a signing key,
// served by nginx through tools/serve, installed, updated and launched by a tool
// built with the matching public key; and every way of slipping it other bytes
// refused with nothing installed or recorded. A tool built without a key takes
// the same tree unsigned, as it always did.
#include "tests/e2e/e2e_support.h"

#include "app/registered_tool.h"
#include "package/sha256.h"
#include "tests/support/served_tree.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace e2etest;
using testsupport::ChildResult;

// Built with the public key matching kSigningKey, so this tool checks manifest signatures; the
// build supplies its path as a macro.
const QString kKeyedToolPath = QStringLiteral(WRENKIT_KEYED_TOOL_PATH);
// The private key that every demo version is published and re-signed with; the other-key case
// signs with a freshly generated pair instead.
const QString kSigningKey = QStringLiteral(WRENKIT_TEST_KEY_DIR "/wrenkit-update.key");

// Runs the publish tool with an empty QProcessEnvironment, allowing it kRunMs. It serves for
// publishing, changing the offer, keygen and sign alike.
ChildResult publisher(const QStringList &arguments) {
    return testsupport::runChild(kPublishPath, arguments, QProcessEnvironment(), kRunMs);
}

// The manifest of a version in a server tree, e.g. pc/wrenkit/manifest/1.1.4.xml; its signature
// sits beside it with ".sig" appended.
QString manifestIn(const QString &server, const QString &version) {
    return QDir(server).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version));
}

QString coreIn(const QString &server, const QString &version) {
    return QDir(server).filePath(QStringLiteral("pc/wrenkit/core/core_%1.7z").arg(version));
}

// Lowercase hex, the form the manifest text holds, so a digest can be swapped by plain text
// replacement.
QByteArray md5HexOf(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

/// The demo versions as a publisher with keys keeps them (their tool is the
/// keyed one, so installed tools keep checking) and their signed server tree.
/// Made once for the suite; each test serves a copy.
class SignedDemo : public ::testing::Test {
  protected:
    // Both runs publish into the same server folder and both offer 1.1.4, so the tree starts by
    // offering the older version and tests offer 1.2.0 themselves. A failing ASSERT here only
    // returns from this function; SetUp then skips every test.
    static void SetUpTestSuite() {
        suite_ = new testsupport::ScopedTempDir;
        for (const QString &version : {QStringLiteral("1.1.4"), QStringLiteral("1.2.0")}) {
            const QString product = productDir(version);
            // "cp -a" keeps file modes, so the copied product stays runnable.
            ASSERT_EQ(testsupport::runChild(QStringLiteral("/bin/cp"),
                                            {QStringLiteral("-a"), QDir(kDemoDir).filePath(version), product})
                          .exitCode,
                      0);
            // The demo's own tool is removed so the keyed one takes its place. The core package
            // lists wrenkit, so every installed root carries a tool that keeps checking
            // signatures.
            ASSERT_TRUE(QFile::remove(QDir(product).filePath(QStringLiteral("wrenkit"))));
            ASSERT_FALSE(placeTool(kKeyedToolPath, product, QByteArray()).isEmpty());
            // core holds libquorvia.so and wrenkit, assets holds the assets folder, and the entry
            // is QuorviaMain in libquorvia.so.
            const ChildResult published = publisher(
                {QStringLiteral("--product"), product, QStringLiteral("--version"), version,
                 QStringLiteral("--package"), QStringLiteral("core=%1:libquorvia.so,wrenkit").arg(version),
                 QStringLiteral("--package"), QStringLiteral("assets=%1:assets").arg(version),
                 QStringLiteral("--entry"), QStringLiteral("libquorvia.so"), QStringLiteral("--function"),
                 QStringLiteral("QuorviaMain"), QStringLiteral("--out"), pristineServer(), QStringLiteral("--offer"),
                 QStringLiteral("1.1.4"), QStringLiteral("--signing-key"), kSigningKey});
            ASSERT_EQ(published.exitCode, 0) << describe(published);
            // Publishing with a key must leave a signature beside the manifest.
            ASSERT_TRUE(QFileInfo::exists(manifestIn(pristineServer(), version) + QStringLiteral(".sig")));
        }
    }
    // Nulling the pointer after the delete lets SetUp recognise a suite without a tree.
    static void TearDownTestSuite() {
        delete suite_;
        suite_ = nullptr;
    }

    static QString productDir(const QString &version) {
        return suite_->filePath(QStringLiteral("product-%1").arg(version));
    }
    static QString pristineServer() { return suite_->filePath(QStringLiteral("server")); }

    // 1.2.0 is published last, so its manifest exists only when both versions were published.
    void SetUp() override {
        if (suite_ == nullptr || !QFileInfo::exists(manifestIn(pristineServer(), QStringLiteral("1.2.0"))))
            GTEST_SKIP() << "the signed demo tree could not be published";
    }

    /// A fresh copy of the signed tree in `temp`, changed by `damage`, served by nginx.
    static std::unique_ptr<testsupport::ServedTree> serveCopy(const testsupport::ScopedTempDir &temp,
                                                              const std::function<void(const QString &)> &damage) {
        // The folder name matters: tests rebuild this same path to run the publisher against the
        // served copy.
        const QString server = temp.filePath(QStringLiteral("server"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(testsupport::makeTree(server, testsupport::readTree(pristineServer())));
        // Callers pass nullptr for an untouched copy; an empty std::function is false, so it is
        // skipped.
        if (damage)
            damage(server);
        auto served = std::make_unique<testsupport::ServedTree>(server);
        // Callers still ASSERT running() themselves, since this function cannot stop the test.
        EXPECT_TRUE(served->running()) << served->errorString().toStdString();
        return served;
    }

    static ChildResult install(const QString &tool) {
        return testsupport::runChild(
            tool, {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
            headless(), kRunMs);
    }

    // Null before the suite sets up and after it tears down.
    static inline testsupport::ScopedTempDir *suite_ = nullptr;
};

TEST_F(SignedDemo, InstallsUpdatesAndLaunchesThroughNginx) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir temp;
    // No damage: the signed tree exactly as published.
    const auto server = serveCopy(temp, nullptr);
    ASSERT_TRUE(server->running());
    const QString serverDir = temp.filePath(QStringLiteral("server"));
    const QString root = temp.filePath(QStringLiteral("Quorvia"));
    // The tool is given the server's debug.ini so that it downloads from this nginx instance.
    const QString tool = placeTool(kKeyedToolPath, root, server->debugIni());
    ASSERT_FALSE(tool.isEmpty());

    const ChildResult installed = install(tool);
    ASSERT_EQ(installed.exitCode, 0) << describe(installed) << server->accessLog().toStdString();
    EXPECT_EQ(testsupport::readTree(QDir(root).filePath(QStringLiteral("1.1.4"))),
              installedTree(productDir(QStringLiteral("1.1.4")), serverDir, QStringLiteral("1.1.4")));
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.4"));
    // The access log can lag behind the response, so the log is polled for up to 30 s. A 200 for
    // the signature shows the tool fetched it.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return hasLine(server->accessLog(), {" 200 ", "GET /pc/wrenkit/manifest/1.1.4.xml.sig"}); }, 30000))
        << server->accessLog().toStdString();

    // Passing only --out and --offer switches the offer to 1.2.0 without publishing anything
    // again.
    const ChildResult offered =
        publisher({QStringLiteral("--out"), serverDir, QStringLiteral("--offer"), QStringLiteral("1.2.0")});
    ASSERT_EQ(offered.exitCode, 0) << describe(offered);
    // The tool staged into the root is the keyed one the core package carries.
    const QString rootTool = QDir(root).filePath(QStringLiteral("wrenkit"));
    const ChildResult updated = testsupport::runChild(
        rootTool, {QStringLiteral("update"), QStringLiteral("-sourceVersion"), QStringLiteral("1.1.4")}, headless(),
        kRunMs, root);
    ASSERT_EQ(updated.exitCode, 0) << describe(updated) << server->accessLog().toStdString();
    EXPECT_EQ(testsupport::readTree(QDir(root).filePath(QStringLiteral("1.2.0"))),
              installedTree(productDir(QStringLiteral("1.2.0")), serverDir, QStringLiteral("1.2.0")));
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.2.0"));
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return hasLine(server->accessLog(), {" 200 ", "GET /pc/wrenkit/manifest/1.2.0.xml.sig"}); }, 30000))
        << server->accessLog().toStdString();

    // Run with no arguments, the root tool launches the installed version, which prints its name
    // and version first.
    const ChildResult run = testsupport::runChild(rootTool, {}, headless(), kRunMs, root);
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(run.out.startsWith("Quorvia 1.2.0\n")) << describe(run);
}

/// Puts the 1.2.0 core package in place of 1.1.4's and rewrites the 1.1.4
/// manifest to vouch for it by both digests: what a compromised mirror serves.
void swapCorePackage(const QString &server) {
    // The original digests are read first, because the manifest is searched for them before they
    // are replaced.
    const QByteArray original = testsupport::readFile(coreIn(server, QStringLiteral("1.1.4")));
    const QByteArray swapped = testsupport::readFile(coreIn(server, QStringLiteral("1.2.0")));
    ASSERT_TRUE(testsupport::writeFile(coreIn(server, QStringLiteral("1.1.4")), swapped));
    QByteArray manifest = testsupport::readFile(manifestIn(server, QStringLiteral("1.1.4")));
    // If either digest were absent, replace would change nothing, and the case would only test a
    // tampered package.
    ASSERT_TRUE(manifest.contains(md5HexOf(original)) && manifest.contains(sha256(original).toHex()));
    // Rewriting the text leaves the old signature over different bytes. The tool therefore refuses
    // the manifest itself, as the case's log line expects.
    manifest.replace(md5HexOf(original), md5HexOf(swapped));
    manifest.replace(sha256(original).toHex(), sha256(swapped).toHex());
    ASSERT_TRUE(testsupport::writeFile(manifestIn(server, QStringLiteral("1.1.4")), manifest));
}

TEST_F(SignedDemo, RefusesWhatTheKeyDoesNotVouchForAndInstallsNothing) {
    testsupport::ScopedTempDir keys;
    const QString strangerDir = keys.filePath(QStringLiteral("stranger"));
    // Writes a second key pair into strangerDir that the keyed tool does not trust.
    ASSERT_EQ(publisher({QStringLiteral("keygen"), QStringLiteral("--out"), strangerDir}).exitCode, 0);

    struct Case {
        const char *label;
        std::function<void(const QString &)> damage;
        // The query that the tool's failure report must carry to the server.
        const char *report;
        /// What the install log says of a refused manifest (none for a refused package).
        const char *logged;
    };
    // Every case expects the same report. Only the cases that refuse the manifest also name a log
    // line, because a refused package logs none of these.
    const Case cases[] = {
        {"tampered package",
         [](const QString &server) {
             QByteArray bytes = testsupport::readFile(coreIn(server, QStringLiteral("1.1.4")));
             // XOR with 0x55 changes the middle byte whatever its value, e.g. 0x00 becomes 0x55.
             // The manifest and its signature stay intact, so only the package digests can catch
             // it.
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
             ASSERT_TRUE(testsupport::writeFile(coreIn(server, QStringLiteral("1.1.4")), bytes));
         },
         "scode=203&s=0", nullptr},
        {"tampered manifest vouching for a swapped package", swapCorePackage, "scode=203&s=0",
         "manifest refused, signature made by no trusted key"},
        {"manifest signed by another key",
         [&](const QString &server) {
             // Signs the unchanged manifest again with the stranger's key.
             const ChildResult signedAgain = publisher(
                 {QStringLiteral("sign"), QStringLiteral("--signing-key"),
                  QDir(strangerDir).filePath(QStringLiteral("wrenkit-update.key")), QStringLiteral("--manifest"),
                  manifestIn(server, QStringLiteral("1.1.4"))});
             ASSERT_EQ(signedAgain.exitCode, 0) << describe(signedAgain);
         },
         "scode=203&s=0", "manifest refused, signature made by no trusted key"},
        {"signed manifest of another version",
         [](const QString &server) {
             // The manifest and its signature are both taken from 1.2.0, so the signature is valid
             // and by the trusted key but made for another version. QFile::copy will not overwrite
             // an existing file, hence the remove first.
             for (const QString &suffix : {QString(), QStringLiteral(".sig")}) {
                 const QString target = manifestIn(server, QStringLiteral("1.1.4")) + suffix;
                 ASSERT_TRUE(QFile::remove(target));
                 ASSERT_TRUE(QFile::copy(manifestIn(server, QStringLiteral("1.2.0")) + suffix, target));
             }
         },
         "scode=203&s=0", "manifest refused, signed for version \"1.2.0\" instead of 1.1.4"},
        {"missing signature",
         [](const QString &server) {
             // Without the file, a keyed tool must refuse rather than fall back to unsigned
             // behaviour.
             ASSERT_TRUE(QFile::remove(manifestIn(server, QStringLiteral("1.1.4")) + QStringLiteral(".sig")));
         },
         "scode=203&s=0", "manifest refused, signature missing"},
        {"sha256 mismatch with a matching MD5",
         [](const QString &server) {
             const QByteArray core = testsupport::readFile(coreIn(server, QStringLiteral("1.1.4")));
             QByteArray manifest = testsupport::readFile(manifestIn(server, QStringLiteral("1.1.4")));
             ASSERT_TRUE(manifest.contains(sha256(core).toHex()));
             // 64 characters is the length of a hex SHA-256, so the manifest stays well formed
             // while the MD5 still matches.
             manifest.replace(sha256(core).toHex(), QByteArray(64, 'e'));
             ASSERT_TRUE(testsupport::writeFile(manifestIn(server, QStringLiteral("1.1.4")), manifest));
             // Signed by the right key: only the package check can catch it.
             const ChildResult signedAgain =
                 publisher({QStringLiteral("sign"), QStringLiteral("--signing-key"), kSigningKey,
                            QStringLiteral("--manifest"), manifestIn(server, QStringLiteral("1.1.4"))});
             ASSERT_EQ(signedAgain.exitCode, 0) << describe(signedAgain);
         },
         "scode=203&s=0", nullptr},
    };
    // Each case gets its own home, temp folder and server, so nothing one case leaves behind
    // affects the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::SandboxHome home;
        testsupport::ScopedTempDir temp;
        const auto server = serveCopy(temp, c.damage);
        ASSERT_TRUE(server->running());
        const QString root = temp.filePath(QStringLiteral("Quorvia"));
        const QString tool = placeTool(kKeyedToolPath, root, server->debugIni());
        ASSERT_FALSE(tool.isEmpty());

        const ChildResult result = install(tool);
        // A silent install that failed.
        EXPECT_EQ(result.exitCode, 255) << describe(result) << server->accessLog().toStdString();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return hasLine(server->accessLog(), {QByteArray("GET /update/report?") + c.report}); }, 30000))
            << server->accessLog().toStdString();
        // A refused install leaves no version folder, no versions entry, no registered tool and no
        // cached package.
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("1.1.4"))));
        EXPECT_TRUE(versionsLine(root).isEmpty());
        EXPECT_TRUE(registeredToolPath().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + QStringLiteral("/Fenlake/wrenkit/packages/core/1.1.4.7z")));
        // The report must not carry scode=901.
        EXPECT_FALSE(hasLine(server->accessLog(), {"scode=901"})) << server->accessLog().toStdString();
        if (c.logged != nullptr) {
            const QString log = home.dataHome() + QStringLiteral("/log/WrenkitInstall.log");
            EXPECT_TRUE(testsupport::readFile(log).contains(c.logged)) << testsupport::readFile(log).toStdString();
        }
    }
}

TEST_F(SignedDemo, AToolWithoutAKeyTakesTheTreeUnsignedAsBefore) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir temp;
    // The swapped package with its rewritten manifest is exactly what an unsigned
    // deployment cannot tell from the real thing; the signatures are gone too.
    const auto server = serveCopy(temp, [](const QString &server) {
        swapCorePackage(server);
        for (const QString &version : {QStringLiteral("1.1.4"), QStringLiteral("1.2.0")})
            ASSERT_TRUE(QFile::remove(manifestIn(server, version) + QStringLiteral(".sig")));
    });
    ASSERT_TRUE(server->running());
    const QString root = temp.filePath(QStringLiteral("Quorvia"));
    // toolPath() is the tool built without a key, which never asks for signatures.
    const QString tool = placeTool(testsupport::toolPath(), root, server->debugIni());
    ASSERT_FALSE(tool.isEmpty());

    const ChildResult installed = install(tool);
    ASSERT_EQ(installed.exitCode, 0) << describe(installed) << server->accessLog().toStdString();
    EXPECT_EQ(versionsLine(root), QStringLiteral("1.1.4"));
    // A tool without a key must not request any signature file at all.
    EXPECT_FALSE(server->accessLog().contains(".sig")) << server->accessLog().toStdString();
    // The 1.1.4 folder runs the swapped-in 1.2.0 library.
    const ChildResult run = testsupport::runChild(QDir(root).filePath(QStringLiteral("wrenkit")), {}, headless(),
                                                  kRunMs, root);
    // The output shows that the unchecked swap went through: the 1.1.4 folder reports 1.2.0.
    EXPECT_TRUE(run.out.startsWith("Quorvia 1.2.0\n")) << describe(run);
}

} // namespace
