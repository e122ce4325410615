/*
 * Checks that composeDownloadBases returns the three built-in download bases unless debug.ini has
 * a non-empty downloadPath, which is then put before them, and that userDataDirectory lies below
 * the sandboxed data home.
 */
#include "base/user_data.h"
#include "net/download_bases.h"

#include "tests/support/sandbox.h"
#include "wrenkit_config.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
// The built-in bases from the build configuration, in order; the expected result whenever no
// developer base applies.
const QStringList kBuiltIn = {QStringLiteral(WRENKIT_DOWNLOAD_BASE_1),
                              QStringLiteral(WRENKIT_DOWNLOAD_BASE_2),
                              QStringLiteral(WRENKIT_DOWNLOAD_BASE_3)};
}

TEST(DownloadBases, DeveloperBaseComesFirstWhenSet) {
    testsupport::ScopedTempDir dir;
    const QString ini = dir.filePath(QStringLiteral("debug.ini"));

    EXPECT_EQ(composeDownloadBases(ini), kBuiltIn) << "no debug.ini";

    ASSERT_TRUE(testsupport::writeFile(ini, "[General]\ndownloadPath=\n"));
    EXPECT_EQ(composeDownloadBases(ini), kBuiltIn) << "empty downloadPath";

    // The other key, lang, does not change the list.
    ASSERT_TRUE(testsupport::writeFile(ini, "[General]\nlang=en-US\ndownloadPath=http://127.0.0.1:8080\n"));
    EXPECT_EQ(composeDownloadBases(ini), QStringList{QStringLiteral("http://127.0.0.1:8080")} + kBuiltIn);
}

TEST(DownloadBases, UserDataDirectoryLivesInTheDataHome) {
    testsupport::SandboxHome home;
    EXPECT_EQ(userDataDirectory(), QDir(home.dataHome()).filePath(QStringLiteral("Fenlake/wrenkit")));
}
