// Clean-up of superseded versions after an update.
#include "base/user_data.h"
#include "bootstrap/product.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using producttest::installVersion;
using producttest::packageXml;

// Path of a cached package archive, for example ("core", "3") gives <user
// data>/packages/core/3.7z.
QString cachedFile(const QString &name, const QString &version) {
    return userDataDirectory() + QStringLiteral("/packages/%1/%2.7z").arg(name, version);
}

bool exists(const QString &path) {
    return QFileInfo::exists(path);
}

// Sets up four registered versions with overlapping package lists, a mapped 1.0.2, a directory
// with no loadable entry, and user data. removeOldVersions must delete only unmapped, superseded
// versions and the cached packages that no kept version names. Versions.ini is rewritten to match.
TEST(ProductRemoveOldVersions, KeepsListedAndMappedVersionsAndTheirPackages) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    // Every package gets the same hash. This test looks only at which directories and cached files
    // survive, never at their contents.
    const QString hash = QStringLiteral("00");
    // 1.0.3 is the version just installed; 1.0.2 is running somewhere.
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("1.0.3"),
                               packageXml("core", "3", hash) + packageXml("shared", "1", hash)));
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("1.0.2"),
                               packageXml("core", "2", hash) + packageXml("extra", "1", hash)));
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("1.0.1"),
                               packageXml("core", "1", hash) + packageXml("extra", "1", hash)));
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("1.0.0"),
                               packageXml("core", "0", hash) + packageXml("shared", "1", hash)));
    // Directories that hold no loadable version are not touched.
    ASSERT_TRUE(producttest::installVersionAt(
        QDir(root.path()).filePath(QStringLiteral("0.9.0")),
        producttest::manifestXml(QStringLiteral("gone.so"), QStringLiteral("f"))));
    ASSERT_TRUE(
        testsupport::writeFile(QDir(root.path()).filePath(QStringLiteral("userdata/notes.txt")), "mine"));
    // "bad" is not a version, yet it must survive every rewrite of the register.
    ASSERT_TRUE(
        producttest::writeVersionsIni(root.path(), QStringLiteral("1.0.3, 1.0.2, bad, 1.0.1, 1.0.0")));
    // One cached archive for each name/version pair named by some manifest. Its content is never
    // read here.
    const QString packages[][2] = {{"core", "3"}, {"core", "2"},   {"core", "1"},
                                   {"core", "0"}, {"shared", "1"}, {"extra", "1"}};
    for (const auto &p : packages)
        ASSERT_TRUE(testsupport::writeFile(cachedFile(p[0], p[1]), "7z"));

    // The holder is given the 1.0.2 library and the "ready" path. The test waits for that file so
    // that removeOldVersions runs only after the holder has started and written it.
    const QString ready = QDir(root.path()).filePath(QStringLiteral("ready"));
    QProcess holder;
    holder.start(producttest::libraryHolder(),
                 {QDir(root.path()).filePath(QStringLiteral("1.0.2/libquorvia.so")), ready});
    ASSERT_TRUE(holder.waitForStarted(30000));
    ASSERT_TRUE(testsupport::waitFor([&] { return exists(ready); }, 60000));

    CProduct product(root.path());
    ASSERT_TRUE(product.useVersion(QStringLiteral("1.0.3")));
    // Loading 1.0.3 in this process makes the current version mapped as well, as it would be right
    // after an install.
    ASSERT_TRUE(product.versions().front()->load()); // as the install left it
    EXPECT_TRUE(product.removeOldVersions());

    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.3/libquorvia.so"))));
    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.2/libquorvia.so")))) << "in use";
    EXPECT_FALSE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.1"))));
    EXPECT_FALSE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.0"))));
    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("0.9.0/manifest.xml"))));
    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("userdata/notes.txt"))));
    // The removed 1.0.1 and 1.0.0 leave the register. The kept versions and the unparsable "bad"
    // keep their order.
    EXPECT_EQ(producttest::versionsLine(root.path()), QStringLiteral("1.0.3, 1.0.2, bad"));

    EXPECT_TRUE(exists(cachedFile("core", "3")));
    EXPECT_TRUE(exists(cachedFile("core", "2")));
    // A cached package stays while any kept version's manifest names it, even when a removed
    // version named it too. core 1 and core 0 were named only by removed versions.
    EXPECT_TRUE(exists(cachedFile("shared", "1"))) << "used by the kept 1.0.3 as well as the removed 1.0.0";
    EXPECT_TRUE(exists(cachedFile("extra", "1"))) << "used by the running 1.0.2 as well as the removed 1.0.1";
    EXPECT_FALSE(exists(cachedFile("core", "1")));
    EXPECT_FALSE(exists(cachedFile("core", "0")));

    // Once nothing maps it any more, the old version goes too.
    holder.kill(); // ends the holder we started, by its id
    ASSERT_TRUE(holder.waitForFinished(30000));
    // A second call on the same product now removes 1.0.2, because nothing maps it. extra 1 goes
    // with it, while shared 1 still belongs to 1.0.3.
    EXPECT_TRUE(product.removeOldVersions());
    EXPECT_FALSE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.2"))));
    EXPECT_FALSE(exists(cachedFile("core", "2")));
    EXPECT_FALSE(exists(cachedFile("extra", "1")));
    EXPECT_TRUE(exists(cachedFile("shared", "1")));
    EXPECT_EQ(producttest::versionsLine(root.path()), QStringLiteral("1.0.3, bad"));
}

TEST(ProductRemoveOldVersions, TheFirstTwoListedVersionsStay) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    for (const char *version : {"2.0.0", "1.0.0", "0.5.0"})
        ASSERT_TRUE(installVersion(root.path(), QString::fromLatin1(version)));
    ASSERT_TRUE(producttest::writeVersionsIni(root.path(), QStringLiteral("2.0.0, 1.0.0, 0.5.0")));
    CProduct product(root.path());
    ASSERT_TRUE(product.loadLocal());
    EXPECT_TRUE(product.removeOldVersions());
    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("2.0.0"))));
    EXPECT_TRUE(exists(QDir(root.path()).filePath(QStringLiteral("1.0.0"))));
    EXPECT_FALSE(exists(QDir(root.path()).filePath(QStringLiteral("0.5.0"))));
    EXPECT_EQ(producttest::versionsLine(root.path()), QStringLiteral("2.0.0, 1.0.0"));
}

TEST(ProductRemoveOldVersions, LinkedVersionDirectoryLosesOnlyTheLink) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    testsupport::ScopedTempDir elsewhere;
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("2.0.0")));
    ASSERT_TRUE(installVersion(elsewhere.path(), QStringLiteral("1.0.0")));
    // root/1.0.0 is a symbolic link to a complete version kept elsewhere.
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QStringLiteral("1.0.0")),
                            QDir(root.path()).filePath(QStringLiteral("1.0.0"))));
    CProduct product(root.path());
    ASSERT_TRUE(product.useVersion(QStringLiteral("2.0.0")));
    EXPECT_TRUE(product.removeOldVersions());
    // QFileInfo reports no link for a path that is gone, so this passes once the link itself has
    // been removed.
    EXPECT_FALSE(QFileInfo(QDir(root.path()).filePath(QStringLiteral("1.0.0"))).isSymLink());
    // The link's target and its files are left in place.
    EXPECT_TRUE(exists(QDir(elsewhere.path()).filePath(QStringLiteral("1.0.0/libquorvia.so"))));
    EXPECT_TRUE(exists(QDir(elsewhere.path()).filePath(QStringLiteral("1.0.0/manifest.xml"))));
}

} // namespace
