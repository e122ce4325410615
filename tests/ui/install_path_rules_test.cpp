#include "ui/install_path_rules.h"

#include "platform/free_space.h"
#include "platform/special_folders.h"
#include "tests/support/sandbox.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A file system that answers for any absolute path with `bytes` free.
FreeSpaceQuery answering(quint64 bytes) {
    return [bytes](const QString &, quint64 *free) {
        *free = bytes;
        return true;
    };
}

FreeSpaceQuery failing() {
    return [](const QString &, quint64 *) { return false; };
}

constexpr quint64 kMiB = 1048576;

} // namespace

TEST(InstallPathRulesTest, ValidateInstallPathTable) {
    struct Case {
        const char *path;
        int expected;
    };
    const Case cases[] = {
        {"/home/user/.local/share/wrenkit", InstallPathValid},
        {"/", InstallPathValid},
        {"  /opt/wrenkit  ", InstallPathValid}, // surrounding blanks are ignored
        {"/opt/wrenkit/", InstallPathValid},    // the last name is never checked
        {"/opt/   /wrenkit", InstallPathValid}, // a name of only blanks is still a name
        {"wrenkit", InstallPathNoDisk},         // relative
        {"opt/wrenkit", InstallPathNoDisk},
        {"./wrenkit", InstallPathNoDisk},
        {"", InstallPathNoDisk},
        {"    ", InstallPathNoDisk}, // only blanks: kept as they are, so not absolute
        {"C:\\Program Files\\wrenkit", InstallPathNoDisk},
        {"/opt/wren?kit", InstallPathBadCharacter},
        {"/opt/wren:kit", InstallPathBadCharacter},
        {"/opt/a*b", InstallPathBadCharacter},
        {"/opt/\"quoted\"", InstallPathBadCharacter},
        {"/opt/<x>", InstallPathBadCharacter},
        {"/opt/a|b", InstallPathBadCharacter},
        {"/opt//wrenkit", InstallPathEmptyName},
        {"//opt/wrenkit", InstallPathEmptyName},
        {"/opt/ /wrenkit", InstallPathValid},
        {"/opt//", InstallPathEmptyName},
        {"/opt//wren?kit", InstallPathBadCharacter}, // characters are checked before names
    };
    const FreeSpaceQuery plenty = answering(100000 * kMiB);
    for (const Case &c : cases)
        EXPECT_EQ(validateInstallPath(QString::fromUtf8(c.path), plenty), c.expected) << c.path;
}

TEST(InstallPathRulesTest, AFileSystemThatCannotBeQueriedGivesTheDiskCode) {
    EXPECT_EQ(validateInstallPath(QStringLiteral("/opt/wrenkit"), failing()), InstallPathNoDisk);
    EXPECT_EQ(validateInstallPath(QStringLiteral("/opt/wrenkit"), FreeSpaceQuery()), InstallPathNoDisk);
    // Asked with the path the check went on with: blanks dropped.
    QString asked;
    validateInstallPath(QStringLiteral("  /opt/wrenkit "), [&asked](const QString &path, quint64 *free) {
        asked = path;
        *free = 0;
        return true;
    });
    EXPECT_EQ(asked, QStringLiteral("/opt/wrenkit"));
}

TEST(InstallPathRulesTest, FreeMegabytesIsTheQueriedSpaceOfThePathAsTyped) {
    QString asked;
    const double megabytes =
        freeMegabytes(QStringLiteral(" /opt/x "), [&asked](const QString &path, quint64 *free) {
            asked = path;
            *free = 3 * kMiB + kMiB / 2;
            return true;
        });
    EXPECT_EQ(asked, QStringLiteral(" /opt/x "));
    EXPECT_DOUBLE_EQ(megabytes, 3.5);
    EXPECT_EQ(freeMegabytes(QStringLiteral("/opt/x"), failing()), 0.0);

    // The boundary the install button applies.
    const quint64 justBelow = static_cast<quint64>(499.9 * kMiB);
    EXPECT_LT(freeMegabytes(QStringLiteral("/opt"), answering(justBelow)), kRequiredFreeMegabytes);
    EXPECT_GE(freeMegabytes(QStringLiteral("/opt"), answering(500 * kMiB)), kRequiredFreeMegabytes);
}

TEST(InstallPathRulesTest, AvailableBytesComeFromTheNearestExistingFolder) {
    testsupport::ScopedTempDir root;
    quint64 atRoot = 0;
    ASSERT_TRUE(platform::availableBytes(root.path(), &atRoot));
    EXPECT_GT(atRoot, 0u);

    // A folder that does not exist yet is measured where it would be made. The
    // numbers may move a little between two calls, but not by half.
    quint64 deeper = 0;
    ASSERT_TRUE(platform::availableBytes(root.filePath(QStringLiteral("not/yet/there")), &deeper));
    EXPECT_GT(deeper, atRoot / 2);
    EXPECT_LT(deeper, atRoot * 2);

    quint64 untouched = 12345;
    EXPECT_FALSE(platform::availableBytes(QStringLiteral("relative/folder"), &untouched));
    EXPECT_FALSE(platform::availableBytes(QString(), &untouched));
    EXPECT_EQ(untouched, 12345u);

    // The real query behind the checks: a fresh folder on a real file system passes.
    EXPECT_EQ(validateInstallPath(root.filePath(QStringLiteral("wrenkit")), platform::availableBytes),
              InstallPathValid);
}

TEST(InstallPathRulesTest, BrowseKeepsOneWrenkitSuffix) {
    EXPECT_EQ(browseStartFolder(QStringLiteral("/home/u/.local/share/wrenkit")),
              QStringLiteral("/home/u/.local/share"));
    EXPECT_EQ(browseStartFolder(QStringLiteral("/opt/Wrenkit")),
              QStringLiteral("/opt/Wrenkit")); // case counts
    EXPECT_EQ(browseStartFolder(QStringLiteral("/opt/mywrenkit")), QStringLiteral("/opt/mywrenkit"));
    EXPECT_EQ(browseStartFolder(QStringLiteral("/wrenkit")), QString());

    EXPECT_EQ(folderWithSuffix(QStringLiteral("/opt")), QStringLiteral("/opt/wrenkit"));
    EXPECT_EQ(folderWithSuffix(QStringLiteral("/")), QStringLiteral("/wrenkit"));
    EXPECT_EQ(folderWithSuffix(QStringLiteral("/opt//a/./b/../")), QStringLiteral("/opt/a/wrenkit"));
    // Picking again replaces the whole text, so the suffix never stacks.
    EXPECT_EQ(folderWithSuffix(browseStartFolder(folderWithSuffix(QStringLiteral("/opt")))),
              QStringLiteral("/opt/wrenkit"));
}

TEST(InstallPathRulesTest, TheDefaultFolderAndTheInstallRoot) {
    EXPECT_EQ(defaultInstallPath(), platform::appDataLocation() + QStringLiteral("/wrenkit"));
    EXPECT_EQ(installRootFromText(QStringLiteral("  /opt/wrenkit/  ")), QStringLiteral("/opt/wrenkit"));
    EXPECT_EQ(installRootFromText(QStringLiteral("/opt/wrenkit")), QStringLiteral("/opt/wrenkit"));
}
