// The createDirectory verb run by the real tool; the access entries are read
// back with getfacl, as an administrator would.
#include "tests/app/app_fixtures.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using testsupport::ChildResult;
using testsupport::runChild;

// Returns getfacl's text for one path, or an empty string on a timeout or a non-zero exit, so a
// failed read makes grantsUsers false. --omit-header drops the lines that name the file and its
// owners, and --absolute-names keeps the path as given.
QString facl(const QString &path) {
    QProcess getfacl;
    getfacl.start(QStringLiteral("getfacl"), {"--absolute-names", "--omit-header", path});
    if (!getfacl.waitForFinished(30000) || getfacl.exitCode() != 0)
        return {};
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

// Both the access entry and the default entry must be present, because the default entry is what
// later folders and files inside inherit. The leading newline stops "default:group:users:rwx" from
// also satisfying the first check.
bool grantsUsers(const QString &acl) {
    return acl.contains(QStringLiteral("\ngroup:users:rwx")) &&
           acl.contains(QStringLiteral("\ndefault:group:users:rwx"));
}

class VerbCreateDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("getfacl")).isEmpty())
            GTEST_SKIP() << "getfacl is needed to read the access entries";
        // The tool sits in its own bin folder, apart from the paths the tests create.
        tool = testsupport::copyTool(dir.filePath("bin"));
    }
    QString path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    testsupport::ScopedTempDir dir;
    QString tool;
};

TEST_F(VerbCreateDirectory, CreatesEveryPathWritableForUsers) {
    // Writing the placeholder creates "work", which must exist to serve as the child's working
    // directory below.
    testsupport::writeFile(path("work/placeholder"), "");
    // Running in "work" makes "relative/x" resolve to work/relative/x, and "single/" checks that a
    // trailing separator still yields the folder "single".
    const ChildResult result = runChild(
        tool, {"createDirectory", path("root/a/b/c"), "relative/x", path("single/"), path("root/a/other")},
        QProcessEnvironment(), 60000, path("work"));

    EXPECT_EQ(result.exitCode, 0);
    for (const char *created : {"root/a/b/c", "work/relative/x", "single", "root/a/other"})
        EXPECT_TRUE(QFileInfo(path(created)).isDir()) << created;
    // The highest level created carries the entry; the levels below inherit it.
    EXPECT_TRUE(grantsUsers(facl(path("root")))) << facl(path("root")).toStdString();
    EXPECT_TRUE(grantsUsers(facl(path("root/a/b/c")))) << facl(path("root/a/b/c")).toStdString();
    // "work" already existed, so the highest level created for relative/x is work/relative.
    EXPECT_TRUE(grantsUsers(facl(path("work/relative"))));
    EXPECT_TRUE(grantsUsers(facl(path("single"))));
    // Files later created inside are writable for the group too.
    testsupport::writeFile(path("root/a/b/c/file"), "x");
    // The check asks only for read and write, so an entry shown as either rw- or rwx passes.
    EXPECT_TRUE(facl(path("root/a/b/c/file")).contains(QStringLiteral("\ngroup:users:rw")));
}

TEST_F(VerbCreateDirectory, LeavesExistingFoldersAndImpossiblePathsAlone) {
    QDir().mkpath(path("existing"));
    testsupport::writeFile(path("a-file"), "content");

    // "a-file/below" cannot be made under a file, and "a-file" is a file already; the exit code of
    // 0 shows that these paths do not fail the run.
    const ChildResult result =
        runChild(tool, {"createDirectory", path("existing"), path("a-file/below"), path("a-file")});

    EXPECT_EQ(result.exitCode, 0);
    // No "users" entry anywhere shows that a folder that already existed kept its access entries.
    EXPECT_FALSE(facl(path("existing")).contains(QStringLiteral("users")));
    EXPECT_EQ(testsupport::readFile(path("a-file")), "content");
    EXPECT_FALSE(QFileInfo::exists(path("a-file/below")));
}

} // namespace
