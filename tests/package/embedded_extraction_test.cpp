// Copying a package that travels inside the program into the package cache. The
// packages are real 7z archives, embedded at run time through Qt's resource
// compiler exactly as the build embeds them.
#include "package/embedded_extraction.h"

#include "package/counting_file.h"
#include "package/package.h"
#include "package/unpack_archive.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/embedded_files.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

using namespace testsupport;

namespace {

const Tree &demoTree() {
    static const Tree tree{{QStringLiteral("bin/app"), noise(40000, 11)},
                           {QStringLiteral("share/readme.txt"), "embedded demo\n"}};
    return tree;
}

// The embedded packages of this test program, made and registered once per process.
struct Embedded {
    QByteArray demo;
    QString error;
};

const Embedded &embedded() {
    static const Embedded result = [] {
        Embedded made;
        ScopedTempDir temp;
        const QString source = temp.filePath(QStringLiteral("source"));
        const QString archive = temp.filePath(QStringLiteral("demo.7z"));
        QString log;
        if (!makeTree(source, demoTree()) || !sevenZip(archive, source, {}, {QStringLiteral(".")}, &log)) {
            made.error = log;
            return made;
        }
        made.demo = readFile(archive);
        embedFiles({{QStringLiteral("res/package/demo/demo_1.1.4.7z"), made.demo},
                    {QStringLiteral("res/package/empty/empty_1.1.4.7z"), QByteArray()}},
                   &made.error);
        return made;
    }();
    return result;
}

QString md5Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class ExtractEmbedded : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(embedded().demo.isEmpty()) << embedded().error.toStdString();
        ASSERT_TRUE(embedded().error.isEmpty()) << embedded().error.toStdString();
    }
    SandboxHome home_; // a fresh package cache for every test
};

TEST_F(ExtractEmbedded, CopiesIntoTheCacheThroughTheCountingFile) {
    const QByteArray &demo = embedded().demo;
    Package package(QStringLiteral("demo"), QStringLiteral("1.1.4"), md5Hex(demo));
    EXPECT_EQ(QStringLiteral("res/package/demo/demo_1.1.4.7z"), embeddedPackageResource(package));
    ASSERT_TRUE(writeFile(package.localFile(), "an older, broken copy"));

    std::atomic<qint64> counted{0};
    CountingFile file(&counted);
    ASSERT_TRUE(extractEmbedded(package, file));
    EXPECT_EQ(demo, readFile(package.localFile()));
    EXPECT_EQ(demo.size(), counted.load());
    EXPECT_FALSE(QFileInfo::exists(package.localFile() + QStringLiteral(".partial")));
    EXPECT_TRUE(package.verify());

    // The copy is the package itself: it unpacks to the tree it was made from.
    ScopedTempDir versionDir;
    QFile copy(package.localFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(unpackArchive(copy, QDir(versionDir.path()), &error)) << error.toStdString();
    EXPECT_EQ(demoTree().at(QStringLiteral("bin/app")),
              readFile(versionDir.filePath(QStringLiteral("bin/app"))));
}

TEST_F(ExtractEmbedded, WrongDigestLeavesTheCachedFileUntouched) {
    Package package(QStringLiteral("demo"), QStringLiteral("1.1.4"), md5Hex("something else"));
    ASSERT_TRUE(writeFile(package.localFile(), "an intact earlier download"));

    std::atomic<qint64> counted{0};
    CountingFile file(&counted);
    EXPECT_FALSE(extractEmbedded(package, file));
    EXPECT_EQ(QByteArray("an intact earlier download"), readFile(package.localFile()));
    EXPECT_FALSE(QFileInfo::exists(package.localFile() + QStringLiteral(".partial")));
    EXPECT_EQ(0, counted.load());
}

TEST_F(ExtractEmbedded, MissingOrEmptyResourceFails) {
    for (const QString &name : {QStringLiteral("absent"), QStringLiteral("empty")}) {
        Package package(name, QStringLiteral("1.1.4"), md5Hex(QByteArray()));
        QFile file;
        EXPECT_FALSE(extractEmbedded(package, file)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(package.localFile())) << name.toStdString();
    }
}

// The last step renames the finished copy; when that fails the package is not
// in place and must not be reported as such.
TEST_F(ExtractEmbedded, FailedRenameFails) {
    const QByteArray &demo = embedded().demo;
    Package package(QStringLiteral("demo"), QStringLiteral("1.1.4"), md5Hex(demo));
    // An append-only folder takes new files but refuses renames.
    const QString folder = package.directory().absolutePath();
    const ChildResult seal = runChild(QStringLiteral("chattr"), {QStringLiteral("+a"), folder});
    if (seal.exitCode != 0)
        GTEST_SKIP() << "an append-only folder needs root and a file system with attributes: "
                     << seal.err.toStdString();
    struct Unseal {
        QString path;
        ~Unseal() { runChild(QStringLiteral("chattr"), {QStringLiteral("-a"), path}); }
    } unseal{folder};

    std::atomic<qint64> counted{0};
    CountingFile file(&counted);
    EXPECT_FALSE(extractEmbedded(package, file));
    EXPECT_FALSE(QFileInfo::exists(package.localFile()));
}

} // namespace
