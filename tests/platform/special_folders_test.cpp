/*
 * Checks that the special-folder functions take their paths from the sandboxed user's environment
 * (compared as cleaned paths) and that the data folder is created on demand.
 */
#include "platform/special_folders.h"

#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(SpecialFoldersTest, AppDataIsTheDataHomeAndIsCreatedWhenMissing) {
    testsupport::SandboxHome sandbox;
    // Removing the data home first shows that appDataLocation creates it rather than merely
    // finding it.
    ASSERT_TRUE(QDir(sandbox.dataHome()).removeRecursively());
    const QString appData = platform::appDataLocation();
    EXPECT_EQ(appData, QDir::cleanPath(sandbox.dataHome()));
    EXPECT_TRUE(QFileInfo(appData).isDir());
}

TEST(SpecialFoldersTest, FoldersFollowTheUsersEnvironment) {
    testsupport::SandboxHome sandbox;
    EXPECT_EQ(platform::tempLocation(), QDir::cleanPath(sandbox.tempDir()));
    EXPECT_EQ(platform::applicationsLocation(),
              QDir::cleanPath(sandbox.dataHome() + QStringLiteral("/applications")));
    EXPECT_TRUE(platform::desktopLocation().startsWith(QDir::cleanPath(sandbox.home())))
        << platform::desktopLocation().toStdString();
}
