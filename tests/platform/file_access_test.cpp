/*
 * Exercises platform::moveReplacing, removeTree and grantUsersFullAccess on real temporary
 * folders. Cases that need a second file system, chattr or the ACL tools skip when these are
 * missing or unsupported. run() starts such a helper and returns its standard output only on a
 * normal zero exit within 30 seconds, so a failed setup step can end the test as a failure or a
 * skip.
 */
#include "platform/file_access.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Runs a helper program; its output, or nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout, a crash or a nonzero exit all give nullopt. A success with no output gives an
    // empty string, which still tests true.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(MoveReplacing, ReplacesOrCreatesTheTargetWithinOneFileSystem) {
    testsupport::ScopedTempDir dir;
    writeFile(dir.filePath("source"), "new");
    writeFile(dir.filePath("target"), "old");
    EXPECT_TRUE(platform::moveReplacing(dir.filePath("source"), dir.filePath("target")));
    EXPECT_EQ(readFile(dir.filePath("target")), "new");
    EXPECT_FALSE(QFile::exists(dir.filePath("source")));

    // Moving from a subfolder to a name that does not exist yet must create the target.
    writeFile(dir.filePath("sub/source"), "moved");
    EXPECT_TRUE(platform::moveReplacing(dir.filePath("sub/source"), dir.filePath("fresh")));
    EXPECT_EQ(readFile(dir.filePath("fresh")), "moved");

    // A missing source fails. So does a target that is a non-empty folder, and in that case the
    // source keeps its content.
    EXPECT_FALSE(platform::moveReplacing(dir.filePath("missing"), dir.filePath("target")));
    QDir().mkpath(dir.filePath("folder/inside"));
    EXPECT_FALSE(platform::moveReplacing(dir.filePath("target"), dir.filePath("folder")));
    EXPECT_EQ(readFile(dir.filePath("target")), "new");
}

TEST(MoveReplacing, DoesNotCopyAcrossFileSystems) {
    // The folder under /dev/shm serves as a second file system. The move must fail rather than
    // fall back to copying, and the source must stay in place.
    QTemporaryDir other(QStringLiteral("/dev/shm/wrenkit-test-XXXXXX"));
    testsupport::ScopedTempDir dir;
    if (!other.isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    writeFile(other.filePath("source"), "x");
    EXPECT_FALSE(platform::moveReplacing(other.filePath("source"), dir.filePath("target")));
    EXPECT_TRUE(QFile::exists(other.filePath("source")));
}

TEST(RemoveTree, RemovesEverythingButNeverFollowsLinks) {
    testsupport::ScopedTempDir dir;
    writeFile(dir.filePath("tree/.hidden/file"), "h");
    writeFile(dir.filePath("tree/a/b/c/file"), "f");
    writeFile(dir.filePath("keep/precious"), "p");
    // One link points at a folder and one at a file outside the tree. Removal must delete the
    // links themselves, not what they point to.
    ASSERT_TRUE(QFile::link(dir.filePath("keep"), dir.filePath("tree/a/link")));
    ASSERT_TRUE(QFile::link(dir.filePath("keep/precious"), dir.filePath("tree/file-link")));

    EXPECT_TRUE(platform::removeTree(dir.filePath("tree")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tree")));
    EXPECT_EQ(readFile(dir.filePath("keep/precious")), "p");

    // A link given as the tree itself is removed as a link.
    ASSERT_TRUE(QFile::link(dir.filePath("keep"), dir.filePath("top-link")));
    EXPECT_TRUE(platform::removeTree(dir.filePath("top-link")));
    EXPECT_FALSE(QFileInfo(dir.filePath("top-link")).isSymLink());
    EXPECT_EQ(readFile(dir.filePath("keep/precious")), "p");

    // Both a missing path and an empty path count as failure, not as nothing to remove.
    EXPECT_FALSE(platform::removeTree(dir.filePath("missing")));
    EXPECT_FALSE(platform::removeTree(QString()));
}

TEST(RemoveTree, ReportsWhatStays) {
    // The immutable flag keeps even root from deleting the file, so the removal fails whatever
    // user runs the test.
    if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
        GTEST_SKIP() << "chattr is needed to make a file undeletable for root";
    testsupport::ScopedTempDir dir;
    writeFile(dir.filePath("tree/stuck"), "s");
    writeFile(dir.filePath("tree/loose"), "l");
    if (!run(QStringLiteral("chattr"), {"+i", dir.filePath("tree/stuck")}))
        GTEST_SKIP() << "this file system does not support the immutable flag";

    // removeTree goes on past the stuck file: it returns false, yet the other file is gone.
    EXPECT_FALSE(platform::removeTree(dir.filePath("tree")));
    EXPECT_FALSE(QFile::exists(dir.filePath("tree/loose")));
    EXPECT_TRUE(QFile::exists(dir.filePath("tree/stuck")));
    // Clearing the flag lets the temporary folder be removed afterwards.
    run(QStringLiteral("chattr"), {"-i", dir.filePath("tree/stuck")});
}

TEST(GrantUsersFullAccess, AddsUsersToExistingAndInheritedEntries) {
    if (QStandardPaths::findExecutable(QStringLiteral("setfacl")).isEmpty())
        GTEST_SKIP() << "setfacl/getfacl are needed to set up and read access lists";
    testsupport::ScopedTempDir dir;
    QDir().mkpath(dir.filePath("parent"));
    // The parent hands down an entry of its own; the grant keeps it.
    ASSERT_TRUE(run(QStringLiteral("setfacl"), {"-d", "-m", "user:nobody:r-x", dir.filePath("parent")}));
    QDir().mkpath(dir.filePath("parent/child"));

    EXPECT_TRUE(platform::grantUsersFullAccess(dir.filePath("parent/child")));
    const auto readAcl = [&] {
        return run(QStringLiteral("getfacl"), {"--omit-header", dir.filePath("parent/child")})
            .value_or(QString());
    };
    const QString acl = readAcl();
    // The leading newline anchors each match at the start of a getfacl line, so "group:users"
    // cannot match inside "default:group:users".
    EXPECT_TRUE(acl.contains(QStringLiteral("\ngroup:users:rwx"))) << acl.toStdString();
    EXPECT_TRUE(acl.contains(QStringLiteral("\ndefault:group:users:rwx"))) << acl.toStdString();
    EXPECT_TRUE(acl.contains(QStringLiteral("\ndefault:user:nobody:r-x"))) << acl.toStdString();

    // Granting twice changes nothing.
    EXPECT_TRUE(platform::grantUsersFullAccess(dir.filePath("parent/child")));
    // Comparing the whole listing shows that a second grant adds no duplicate entries.
    EXPECT_EQ(readAcl(), acl);
}

} // namespace
