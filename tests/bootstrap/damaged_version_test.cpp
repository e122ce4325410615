// An installed version that lost one of the files its manifest lists (a
// cleaner, a disk error, a half-restored backup) is passed over by the
// launcher, which starts the previous intact version instead.
#include "bootstrap/product.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(DamagedVersion, AMissingIntegrityListedFileFallsBackToThePreviousIntactVersion) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    // Each listed file is a path, a colon and a number, entries joined by "|", the second written
    // with a backslash; both versions get the same list.
    const QString integrity =
        QStringLiteral("<FileIntegrity fileList=\"assets/skin.dat:1|bin\\tool.dat:2\"/>");
    for (const QString &version : {QStringLiteral("1.0.1"), QStringLiteral("1.0.2")}) {
        ASSERT_TRUE(producttest::installVersion(root.path(), version, integrity));
        ASSERT_TRUE(
            testsupport::writeFile(root.filePath(version + QStringLiteral("/assets/skin.dat")), "skin"));
        ASSERT_TRUE(testsupport::writeFile(root.filePath(version + QStringLiteral("/bin/tool.dat")), "tool"));
    }
    // Newest first, so 1.0.2 is tried before 1.0.1.
    ASSERT_TRUE(producttest::writeVersionsIni(root.path(), QStringLiteral("1.0.2, 1.0.1")));
    // Removing one listed file from 1.0.2 alone leaves 1.0.1 as the only intact version.
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("1.0.2/bin/tool.dat"))));

    // Loading a version changes the working directory and the search paths, so they are saved here
    // and put back before the checks.
    const QString previousDirectory = QDir::currentPath();
    const QByteArray previousPath = qgetenv("PATH");
    const bool hadLibraryPath = qEnvironmentVariableIsSet("LD_LIBRARY_PATH");
    const QByteArray previousLibraryPath = qgetenv("LD_LIBRARY_PATH");

    CProduct product(root.path());
    ASSERT_TRUE(product.loadLocal());
    const RunFunction entry = product.entryPoint();
    // Read before restoring: the working directory the load left behind is the folder of the
    // version it started.
    const QString started = QDir::currentPath();

    QDir::setCurrent(previousDirectory);
    qputenv("PATH", previousPath);
    if (hadLibraryPath)
        qputenv("LD_LIBRARY_PATH", previousLibraryPath);
    else
        qunsetenv("LD_LIBRARY_PATH");

    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(started, QFileInfo(root.filePath(QStringLiteral("1.0.1"))).canonicalFilePath());
}

} // namespace
