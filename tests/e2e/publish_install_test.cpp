// What a publisher publishes is what users get: a product folder with the
// awkward parts real ones have, published with wrenkit-publish, served by nginx
// and installed online by the real tool, comes out byte for byte, folder for
// folder and with the same executable bits.
#include "tests/e2e/e2e_support.h"

#include "tests/support/posix/served_tree.h"
#include "tests/support/tree_compare.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace e2etest;
using testsupport::ChildResult;
using testsupport::executableFiles;
using testsupport::Tree;

/// Nested and empty folders, an empty file, a hidden file, a name outside
/// ASCII, a large file that does not compress, and executables besides the tool.
Tree productTree() {
    return {
        {QStringLiteral("bin/"), {}},
        {QStringLiteral("bin/libproduct.so"), testsupport::noise(2 * 1024 * 1024 + 17, 11)},
        {QStringLiteral("bin/helper"), "#!/bin/sh\necho helper\n"},
        {QStringLiteral(".settings"), "hidden=1\n"},
        {QStringLiteral("readme.txt"), "Read me.\n"},
        {QStringLiteral("data/"), {}},
        {QStringLiteral("data/cache/"), {}},
        {QStringLiteral("data/levels/"), {}},
        {QStringLiteral("data/levels/deep/"), {}},
        {QStringLiteral("data/levels/deep/one.json"), "{\"level\":1}\n"},
        {QStringLiteral("data/zero.bin"), {}},
        {QString::fromUtf8("data/名前 with space.txt"), "unicode\n"},
    };
}

TEST(PublishedTree, InstallsOnlineToExactlyTheProductFolder) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir temp;
    const QString product = temp.filePath(QStringLiteral("product"));
    ASSERT_TRUE(testsupport::makeTree(product, productTree()));
    // The tool travels in the product, as every publisher's core package carries it.
    ASSERT_FALSE(placeTool(testsupport::toolPath(), product, QByteArray()).isEmpty());
    for (const QString &file : {QStringLiteral("bin/libproduct.so"), QStringLiteral("bin/helper")}) {
        const QString path = QDir(product).filePath(file);
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                                    QFileDevice::ExeGroup | QFileDevice::ExeOther));
    }

    const QString serverDir = temp.filePath(QStringLiteral("server"));
    const ChildResult publish = testsupport::runChild(
        kPublishPath,
        {QStringLiteral("--product"), product, QStringLiteral("--version"), QStringLiteral("3.1.0"),
         QStringLiteral("--package"), QStringLiteral("core=3.1.0:bin,wrenkit,readme.txt,.settings"),
         QStringLiteral("--package"), QStringLiteral("data=2.5.1:data"), QStringLiteral("--entry"),
         QStringLiteral("bin/libproduct.so"), QStringLiteral("--function"), QStringLiteral("ProductMain"),
         QStringLiteral("--out"), serverDir},
        QProcessEnvironment(), kRunMs);
    ASSERT_EQ(publish.exitCode, 0) << describe(publish);

    testsupport::ServedTree server(serverDir);
    ASSERT_TRUE(server.running()) << server.errorString().toStdString();
    const QString root = temp.filePath(QStringLiteral("root"));
    const QString tool = placeTool(testsupport::toolPath(), root, server.debugIni());
    ASSERT_FALSE(tool.isEmpty());
    const ChildResult install = testsupport::runChild(
        tool, {QStringLiteral("install"), QStringLiteral("--silent"), QStringLiteral("--no-launch")},
        headless(), kRunMs, root);
    ASSERT_EQ(install.exitCode, 0) << describe(install) << server.accessLog().toStdString();

    const QString installed = QDir(root).filePath(QStringLiteral("3.1.0"));
    EXPECT_EQ(testsupport::readTree(installed), installedTree(product, serverDir, QStringLiteral("3.1.0")));
    EXPECT_EQ(executableFiles(installed), executableFiles(product));
    EXPECT_EQ(executableFiles(installed),
              (QSet<QString>{QStringLiteral("bin/libproduct.so"), QStringLiteral("bin/helper"),
                             QStringLiteral("wrenkit")}));
    EXPECT_EQ(versionsLine(root), QStringLiteral("3.1.0"));
    // Each package was fetched under its own version.
    EXPECT_TRUE(hasLine(server.accessLog(), {"200 ", "GET /pc/wrenkit/data/data_2.5.1.7z"}))
        << server.accessLog().toStdString();
}

} // namespace
