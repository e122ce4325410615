// What a hostile or broken server can send: update answers that climb, are
// huge, deep or not JSON; manifests that are deep, declare entities, or name an
// entry library or integrity paths outside the version folder. Each ends in a
// clean refusal and nothing outside the tool's folders is used.
#include "bootstrap/product.h"
#include "bootstrap/update_answer.h"
#include "bootstrap/version.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/bootstrap/update_check_fixture.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

using producttest::installVersionAt;
using producttest::manifestXml;
using producttest::UpdateServer;

// checkUpdate writes to standard output; capturing and dropping it keeps the test log quiet, and
// the version it offers, empty when none, is returned.
QString quietCheck(const QString &sourceVersion) {
    testing::internal::CaptureStdout();
    const QString offered = checkUpdate(sourceVersion);
    testing::internal::GetCapturedStdout();
    return offered;
}

TEST(HostileAnswers, UpdateAnswersThatClimbAreDeepOrAreNotJsonOfferNothing) {
    // A valid answer wrapped in 100000 brackets on each side, so a parser that recursed once per
    // level would run out of stack; it must be refused instead.
    const std::string deep =
        std::string(100000, '[') + "{\"updateInfo\":\"1.2.0\"}" + std::string(100000, ']');
    // Version names that climb, an absolute URL with climbing segments, an object where a string
    // belongs, a byte order mark before the JSON, form-style text and 5000 unclosed braces.
    const std::string cases[] = {
        R"({"updateInfo":"../../x"})",
        R"({"updateInfo":"http://cdn.example/../../x.xml"})",
        R"({"updateInfo":"../1.2.0"})",
        R"({"updateInfo":"1.2.0/../../x"})",
        R"({"updateInfo":{"a":"1.2.0"}})",
        deep,
        "\xef\xbb\xbf{\"updateInfo\":\"1.2.0\"}",
        "updateInfo=1.2.0",
        std::string(5000, '{'),
    };
    UpdateServer server;
    for (const std::string &body : cases) {
        SCOPED_TRACE(body.substr(0, 60));
        // Each body is tried twice: parsed directly, and served by the loopback server to the full
        // check; neither path may offer a version.
        EXPECT_TRUE(parseUpdateAnswer(QByteArray::fromStdString(body), QStringLiteral("1.0.0"))
                        .destVersion.isEmpty());
        server.answer(body);
        EXPECT_EQ(quietCheck(QStringLiteral("1.0.0")), QString());
    }
}

TEST(HostileAnswers, AHugeUpdateAnswerFailsTheCheckInsteadOfFillingMemory) {
    UpdateServer server;
    // A valid answer padded far beyond any real one.
    std::string body = "{\"updateInfo\":\"1.2.0\",\"pad\":\"";
    // Four times the limit, whatever its value; the cast makes the product a size_t before
    // multiplying.
    body += std::string(static_cast<std::size_t>(kMaxUpdateAnswerBytes) * 4, 'x');
    body += "\"}";
    server.answer(body);
    EXPECT_EQ(quietCheck(QStringLiteral("1.0.0")), QString());
    EXPECT_TRUE(currentUpdateInfo().empty) << "a refused answer leaves nothing to report on";

    // The same server then answers a small valid body and 1.2.0 is offered, so the refusal came
    // from the size and left nothing that blocks the next check.
    server.answer(R"({"updateInfo":"1.2.0"})");
    EXPECT_EQ(quietCheck(QStringLiteral("1.0.0")), QStringLiteral("1.2.0"));
}

class HostileManifest : public ::testing::Test {
  protected:
    // The product root lies inside the temporary folder, and the version folder 1.0.0 below it.
    QString root() const { return temp_.filePath(QStringLiteral("Quorvia")); }
    QString versionDir() const { return QDir(root()).filePath(QStringLiteral("1.0.0")); }

    testsupport::SandboxHome home_;
    testsupport::ScopedTempDir temp_;
};

TEST_F(HostileManifest, DeepNestingAndEntityExpansionEndTheReadingCleanly) {
    const CProduct product(root());
    // Far deeper than any document; the reader streams and keeps no tree.
    QByteArray deep;
    // 200000 opening tags that are never closed, then the entry element.
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    deep += "<Entry file=\"lib.so\" function=\"run\"/>";
    CVersion nested(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    const bool parsed = nested.parseManifest(deep);
    // Either outcome is allowed, but they must agree: a successful parse keeps the entry and the
    // exact bytes, a failed one keeps neither.
    EXPECT_EQ(parsed, nested.entryFile() == QLatin1String("lib.so"));
    EXPECT_EQ(parsed, nested.manifestBytes() == deep);

    // Each level multiplies by ten: a billion characters if fully expanded.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE m [\n<!ENTITY l0 \"lollollollol\">\n";
    // l0 holds 12 characters, so l1 holds 120 and l9 would hold 12 followed by nine zeros; only
    // the declarations and one reference are written.
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + QByteArray::number(level - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<m><Entry file=\"&l9;\" function=\"run\"/></m>\n";
    CVersion expanded(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    // The parse fails, and a refused manifest leaves the entry file empty.
    EXPECT_FALSE(expanded.parseManifest(laughs));
    EXPECT_TRUE(expanded.entryFile().isEmpty());

    // An external entity is never fetched or read.
    const QByteArray external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n"
        "<m><Entry file=\"&x;\" function=\"run\"/></m>\n";
    CVersion outside(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    // Refused outright rather than parsed with the file's text or a blank in its place.
    EXPECT_FALSE(outside.parseManifest(external));
}

TEST_F(HostileManifest, AHugeManifestFailsItsBaseAndTheNextBaseIsTried) {
    // A complete, valid manifest, padded with a comment far beyond any real one.
    const QByteArray valid = manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"));
    QByteArray huge = valid;
    // The comment goes just before the Manifest element, so the document stays well-formed and
    // only its 64 MiB size is wrong.
    huge.insert(huge.indexOf("<Manifest>"), "<!--" + QByteArray(64 * 1024 * 1024, 'x') + "-->");
    testsupport::HttpServer hostile;
    hostile.serve(QStringLiteral("/pc/wrenkit/manifest/1.0.0.xml"), huge);
    testsupport::HttpServer honest;
    honest.serve(QStringLiteral("/pc/wrenkit/manifest/1.0.0.xml"), valid);

    const CProduct product(root());
    CVersion version(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    version.setDownloadBases({hostile.baseUrl()});
    EXPECT_FALSE(version.manifestPhaseFromInternet());
    EXPECT_TRUE(version.manifestBytes().isEmpty());
    // With both bases the hostile one is tried first and refused, and the honest one supplies
    // bytes equal to the valid manifest, so nothing of the huge one is kept.
    version.setDownloadBases({hostile.baseUrl(), honest.baseUrl()});
    EXPECT_TRUE(version.manifestPhaseFromInternet());
    EXPECT_EQ(version.manifestBytes(), valid);
}

TEST_F(HostileManifest, AnEntryLibraryOutsideTheVersionFolderIsNeverLoaded) {
    // A real library beside the version folder, where a climbing entry points.
    ASSERT_TRUE(installVersionAt(QDir(root()).filePath(QStringLiteral("elsewhere")), QByteArray()));
    // Forward and backslash climbs, a climb after a descent, and an absolute path into the same
    // folder.
    const QString entries[] = {
        QStringLiteral("../elsewhere/libquorvia.so"),
        QStringLiteral("..\\elsewhere\\libquorvia.so"),
        QStringLiteral("sub/../../elsewhere/libquorvia.so"),
        QDir(root()).filePath(QStringLiteral("elsewhere/libquorvia.so")),
    };
    const CProduct product(root());
    for (const QString &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(
            installVersionAt(versionDir(), manifestXml(entry, QStringLiteral("quorviaMain")), QString()));
        CVersion version(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
        EXPECT_FALSE(version.load());
        EXPECT_EQ(version.entryPoint(), nullptr);
        // parseManifest accepts the climbing entry text, so this case shows entryPoint itself
        // rejects it, apart from the checks inside load.
        CVersion parsedOnly(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
        ASSERT_TRUE(parsedOnly.parseManifest(manifestXml(entry, QStringLiteral("quorviaMain"))));
        EXPECT_EQ(parsedOnly.entryPoint(), nullptr) << "a parsed entry is checked again before loading";
    }
}

TEST_F(HostileManifest, IntegrityPathsOutsideTheVersionFolderFailTheCheck) {
    // Every listed path exists, seen from the version folder, yet lies outside it.
    ASSERT_TRUE(
        installVersionAt(QDir(root()).filePath(QStringLiteral("0.9.0")),
                         manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"))));
    // A plain climb, a backslash climb, a list where one good entry sits beside a climbing one,
    // and an absolute path; each reaches a real file of 0.9.0.
    const QString lists[] = {
        QStringLiteral("../0.9.0/manifest.xml:1"),
        QStringLiteral("..\\0.9.0\\libquorvia.so:1"),
        QStringLiteral("libquorvia.so:1|a/../../0.9.0/libquorvia.so:2"),
        QStringLiteral("%1:3").arg(QDir(root()).filePath(QStringLiteral("0.9.0/libquorvia.so"))),
    };
    const CProduct product(root());
    for (const QString &list : lists) {
        SCOPED_TRACE(list.toStdString());
        const QString body = QStringLiteral("<FileIntegrity fileList=\"%1\"/>").arg(list);
        ASSERT_TRUE(installVersionAt(
            versionDir(), manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"), body)));
        CVersion version(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
        // One bad entry is enough for both the load and the integrity check to fail.
        EXPECT_FALSE(version.load());
        EXPECT_FALSE(version.checkIntegrity());
    }
    // The same version with its own files listed is intact.
    ASSERT_TRUE(installVersionAt(
        versionDir(),
        manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"),
                    QStringLiteral("<FileIntegrity fileList=\"libquorvia.so:1|./manifest.xml:2\"/>"))));
    // Loading succeeds with a "./" entry, so a leading current-folder step counts as inside and
    // the earlier failures came from where those paths lead.
    CVersion intact(product.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    EXPECT_TRUE(intact.load());
}

} // namespace
