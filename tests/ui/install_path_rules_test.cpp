/*
 * Checks the install-folder rules behind the setup screen. validateInstallPath sorts a typed
 * folder into a valid, no-disk, bad-character or empty-name code under either POSIX or Windows
 * syntax. Free space comes through an injected FreeSpaceQuery, so the tables do not depend on the
 * machine's disks, and one test swaps in the real platform::availableBytes on a temporary folder.
 * freeMegabytes turns the same query into megabytes that are compared with kRequiredFreeMegabytes.
 * browseStartFolder and folderWithSuffix are tested as a round trip, and installRootFromText and
 * defaultInstallPath are tested for the text they produce.
 */
#include "ui/install_path_rules.h"

#include "platform/free_space.h"
#include "platform/special_folders.h"
#include "tests/support/sandbox.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A file system that answers for any absolute path with `bytes` free.
FreeSpaceQuery answering(quint64 bytes) {
    // bytes is captured by value, so the query stays usable after answering returns; the path
    // argument is ignored, so every path gets the same amount.
    return [bytes](const QString &, quint64 *free) {
        *free = bytes;
        return true;
    };
}

// Reports failure without writing through the output pointer; the rows at 106 expect this to
// become InstallPathNoDisk.
FreeSpaceQuery failing() {
    return [](const QString &, quint64 *) { return false; };
}

// One mebibyte (2^20 bytes); the rows at 139 expect 3 * kMiB + kMiB / 2 bytes to come back from
// freeMegabytes as exactly 3.5.
constexpr quint64 kMiB = 1048576;

using platform::PathSyntax;

} // namespace

TEST(InstallPathRulesTest, ValidateInstallPathTable) {
    struct Case {
        const char *path;
        int expected;
    };
    // A relative path fails with NoDisk before any character is looked at, and a bad character
    // beats an empty name, as the last row shows: "/opt//wren?kit" has both but gives
    // BadCharacter.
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
    // 100000 MiB is far above the required space, so each row tests only the syntax of its path.
    const FreeSpaceQuery plenty = answering(100000 * kMiB);
    for (const Case &c : cases)
        EXPECT_EQ(validateInstallPath(QString::fromUtf8(c.path), plenty, PathSyntax::Posix), c.expected)
            << c.path;
}

TEST(InstallPathRulesTest, ValidateInstallPathTableWindows) {
    struct Case {
        const char *path;
        int expected;
    };
    // A valid Windows path needs a letter, a colon and a separator; UNC paths, rootless paths, a
    // digit in place of the letter and POSIX paths all give NoDisk.
    const Case cases[] = {
        {"C:\\Users\\u\\AppData\\Roaming\\wrenkit", InstallPathValid},
        {"d:\\wrenkit", InstallPathValid},
        {"C:\\", InstallPathValid},
        {"  C:\\Program Files\\wrenkit  ", InstallPathValid},
        {"C:/Program Files/wrenkit", InstallPathValid}, // "/" as Qt's dialogs write it
        {"C:\\games\\", InstallPathValid},              // the last name is never checked
        {"C:\\a\\   \\b", InstallPathValid},            // a name of only blanks is still a name
        {"wrenkit", InstallPathNoDisk},                 // a bare folder name has no drive root
        {"C:wrenkit", InstallPathNoDisk},               // relative to the drive's current folder
        {"C:", InstallPathNoDisk},
        {"\\\\server\\share\\wrenkit", InstallPathNoDisk},
        {"\\wrenkit", InstallPathNoDisk},
        {"1:\\wrenkit", InstallPathNoDisk},
        {"/opt/wrenkit", InstallPathNoDisk},
        {"", InstallPathNoDisk},
        {"C:\\wren?kit", InstallPathBadCharacter},
        {"C:\\a:b", InstallPathBadCharacter}, // a colon after the root
        {"C:\\a*b", InstallPathBadCharacter},
        {"C:\\\"q\"", InstallPathBadCharacter},
        {"C:\\<x>", InstallPathBadCharacter},
        {"C:\\a|b", InstallPathBadCharacter},
        {"C:\\games\\\\wrenkit", InstallPathEmptyName},
        {"C:\\games//wrenkit", InstallPathEmptyName},
        {"C:\\\\wrenkit", InstallPathEmptyName},
        {"C:\\  \\wrenkit", InstallPathEmptyName},          // blanks after the root go before names are split
        {"C:\\games\\\\wren?kit", InstallPathBadCharacter}, // characters are checked before names
    };
    // Same generous free space as the POSIX table, so only syntax decides each row.
    const FreeSpaceQuery plenty = answering(100000 * kMiB);
    for (const Case &c : cases)
        EXPECT_EQ(validateInstallPath(QString::fromUtf8(c.path), plenty, PathSyntax::Windows), c.expected)
            << c.path;
}

TEST(InstallPathRulesTest, AFileSystemThatCannotBeQueriedGivesTheDiskCode) {
    for (const PathSyntax syntax : {PathSyntax::Posix, PathSyntax::Windows}) {
        const QString path =
            syntax == PathSyntax::Posix ? QStringLiteral("/opt/wrenkit") : QStringLiteral("Q:\\wrenkit");
        EXPECT_EQ(validateInstallPath(path, failing(), syntax), InstallPathNoDisk) << path.toStdString();
        // A default-constructed query is treated like one that reports failure.
        EXPECT_EQ(validateInstallPath(path, FreeSpaceQuery(), syntax), InstallPathNoDisk)
            << path.toStdString();
    }
}

// The two functions ask about different text: validateInstallPath trims and, on Windows, asks only
// for the drive root with native separators, while freeMegabytes passes the POSIX text untouched
// and, on Windows, the first three characters as typed, so " C:\Games\wrenkit " becomes " C:".
TEST(InstallPathRulesTest, TheFreeSpaceQueryIsAskedForThePathOrItsDriveRoot) {
    struct Case {
        PathSyntax syntax;
        const char *typed;
        const char *validateAsks;      // trimmed, separators made native
        const char *freeMegabytesAsks; // as typed
    };
    const Case cases[] = {
        {PathSyntax::Posix, "  /opt/wrenkit ", "/opt/wrenkit", "  /opt/wrenkit "},
        {PathSyntax::Windows, " C:\\Games\\wrenkit ", "C:\\", " C:"},
        {PathSyntax::Windows, "D:/Games/wrenkit", "D:\\", "D:/"},
    };
    for (const Case &c : cases) {
        QString asked;
        // Keeps the last path it was asked about and answers 3.5 MiB whatever the path.
        const FreeSpaceQuery recording = [&asked](const QString &path, quint64 *free) {
            asked = path;
            *free = 3 * kMiB + kMiB / 2;
            return true;
        };
        const QString typed = QString::fromUtf8(c.typed);
        // The result is ignored; this call is made only to see which path reaches the query.
        validateInstallPath(typed, recording, c.syntax);
        EXPECT_EQ(asked, QString::fromUtf8(c.validateAsks)) << c.typed;
        // Cleared so the next expectation sees only what freeMegabytes asked, not the path left by
        // validateInstallPath.
        asked.clear();
        EXPECT_DOUBLE_EQ(freeMegabytes(typed, recording, c.syntax), 3.5) << c.typed;
        EXPECT_EQ(asked, QString::fromUtf8(c.freeMegabytesAsks)) << c.typed;
    }
}

TEST(InstallPathRulesTest, FreeMegabytesAgainstTheRequiredSpace) {
    // A query that fails gives 0.0 megabytes, below any positive requirement.
    EXPECT_EQ(freeMegabytes(QStringLiteral("/opt/x"), failing()), 0.0);
    // 499.9 MiB is cut to whole bytes. Together with the 500 MiB row, this pins
    // kRequiredFreeMegabytes above 499.9 and no higher than 500.
    const quint64 justBelow = static_cast<quint64>(499.9 * kMiB);
    EXPECT_LT(freeMegabytes(QStringLiteral("/opt"), answering(justBelow)), kRequiredFreeMegabytes);
    EXPECT_GE(freeMegabytes(QStringLiteral("/opt"), answering(500 * kMiB)), kRequiredFreeMegabytes);
}

TEST(InstallPathRulesTest, AvailableBytesComeFromTheNearestExistingFolder) {
    testsupport::ScopedTempDir root;
    quint64 atRoot = 0;
    // The real query on a folder that exists.
    ASSERT_TRUE(platform::availableBytes(root.path(), &atRoot));
    EXPECT_GT(atRoot, 0u);

    // A folder that does not exist yet is measured where it would be made. The
    // numbers may move a little between two calls, but not by half.
    quint64 deeper = 0;
    // None of these three names is created; the expectations below show the answer still comes
    // from the disk holding root.
    ASSERT_TRUE(platform::availableBytes(root.filePath(QStringLiteral("not/yet/there")), &deeper));
    EXPECT_GT(deeper, atRoot / 2);
    EXPECT_LT(deeper, atRoot * 2);

    // The sentinel proves that a failing call leaves the output untouched, both for a relative
    // path and for an empty one.
    quint64 untouched = 12345;
    EXPECT_FALSE(platform::availableBytes(QStringLiteral("relative/folder"), &untouched));
    EXPECT_FALSE(platform::availableBytes(QString(), &untouched));
    EXPECT_EQ(untouched, 12345u);

    // The real query behind the checks: a fresh folder on a real file system passes.
    EXPECT_EQ(validateInstallPath(root.filePath(QStringLiteral("wrenkit")), platform::availableBytes),
              InstallPathValid);
}

// browseStartFolder drops one trailing name only when it is exactly "wrenkit" with that case, so
// "/wrenkit" leaves the empty string. folderWithSuffix cleans the picked folder and appends that
// name with native separators.
TEST(InstallPathRulesTest, BrowseKeepsOneWrenkitSuffix) {
    struct Case {
        PathSyntax syntax;
        const char *text;
        const char *expected;
    };
    const Case starts[] = {
        {PathSyntax::Posix, "/home/u/.local/share/wrenkit", "/home/u/.local/share"},
        {PathSyntax::Posix, "/opt/Wrenkit", "/opt/Wrenkit"}, // case counts
        {PathSyntax::Posix, "/opt/mywrenkit", "/opt/mywrenkit"},
        {PathSyntax::Posix, "/wrenkit", ""},
        {PathSyntax::Posix, "/opt\\wrenkit", "/opt\\wrenkit"}, // a backslash is part of a name here
        {PathSyntax::Windows, "C:\\Users\\u\\AppData\\Roaming\\wrenkit", "C:\\Users\\u\\AppData\\Roaming"},
        {PathSyntax::Windows, "C:/Games/wrenkit", "C:\\Games"},
        {PathSyntax::Windows, "C:\\Games\\Wrenkit", "C:\\Games\\Wrenkit"},
    };
    for (const Case &c : starts)
        EXPECT_EQ(browseStartFolder(QString::fromUtf8(c.text), c.syntax), QString::fromUtf8(c.expected))
            << c.text;

    // Cleaning collapses doubled separators and removes "." and "..": "/opt//a/./b/../" becomes
    // "/opt/a" before the suffix is added.
    const Case picks[] = {
        {PathSyntax::Posix, "/opt", "/opt/wrenkit"},
        {PathSyntax::Posix, "/", "/wrenkit"},
        {PathSyntax::Posix, "/opt//a/./b/../", "/opt/a/wrenkit"},
        {PathSyntax::Windows, "C:\\", "C:\\wrenkit"},
        {PathSyntax::Windows, "C:/Games", "C:\\Games\\wrenkit"},
        {PathSyntax::Windows, "D:\\a\\\\.\\b\\..\\", "D:\\a\\wrenkit"},
    };
    for (const Case &c : picks) {
        const QString picked = folderWithSuffix(QString::fromUtf8(c.text), c.syntax);
        EXPECT_EQ(picked, QString::fromUtf8(c.expected)) << c.text;
        // Picking again replaces the whole text, so the suffix never stacks.
        EXPECT_EQ(folderWithSuffix(browseStartFolder(picked, c.syntax), c.syntax), picked) << c.text;
    }
}

// The default folder is the platform's app data location plus "wrenkit", written with native
// separators.
TEST(InstallPathRulesTest, TheDefaultFolderAndTheInstallRoot) {
    EXPECT_EQ(defaultInstallPath(),
              QDir::toNativeSeparators(platform::appDataLocation() + QStringLiteral("/wrenkit")));
    struct Case {
        PathSyntax syntax;
        const char *text;
        const char *expected;
    };
    // installRootFromText trims blanks, drops a trailing separator, collapses doubled separators
    // and, on Windows, turns "/" into "\".
    const Case cases[] = {
        {PathSyntax::Posix, "  /opt/wrenkit/  ", "/opt/wrenkit"},
        {PathSyntax::Posix, "/opt/wrenkit", "/opt/wrenkit"},
        {PathSyntax::Windows, "  C:\\Games\\wrenkit\\  ", "C:\\Games\\wrenkit"},
        {PathSyntax::Windows, "C:/Games//wrenkit", "C:\\Games\\wrenkit"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(installRootFromText(QString::fromUtf8(c.text), c.syntax), QString::fromUtf8(c.expected))
            << c.text;
}
