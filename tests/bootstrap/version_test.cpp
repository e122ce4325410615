// Whether an installed version is intact, and starting its entry library.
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
using producttest::installVersionAt;
using producttest::manifestXml;

/// Puts the working directory and the variables the launcher changes back as
/// they were, so that one test's launch does not leak into the next.
class ProcessStateGuard {
  public:
    // Records whether LD_LIBRARY_PATH was set at all, so that an unset variable is restored as
    // unset rather than as empty.
    ProcessStateGuard()
        : cwd_(QDir::currentPath()), path_(qgetenv("PATH")), libraryPath_(qgetenv("LD_LIBRARY_PATH")),
          hadLibraryPath_(qEnvironmentVariableIsSet("LD_LIBRARY_PATH")) {}
    // Restores what entryPoint() may change: the working directory, PATH and LD_LIBRARY_PATH.
    ~ProcessStateGuard() {
        QDir::setCurrent(cwd_);
        qputenv("PATH", path_);
        if (hadLibraryPath_)
            qputenv("LD_LIBRARY_PATH", libraryPath_);
        else
            qunsetenv("LD_LIBRARY_PATH");
    }
    const QString &cwd() const { return cwd_; }
    const QByteArray &path() const { return path_; }

  private:
    QString cwd_;
    QByteArray path_;
    QByteArray libraryPath_;
    bool hadLibraryPath_;
};

// Returns the text after "key=" on the first line that starts with it, or an empty string when no
// line does.
QString recordLine(const QByteArray &record, const QString &key) {
    for (const QString &line : QString::fromUtf8(record).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// load() needs the version folder, the manifest, an Entry in it, every file the integrity list
// names and the entry file. Each case drops one of these.
TEST(Version, LoadChecksDirectoryManifestIntegrityAndEntryInOrder) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    // The list names a forward-slash path, a backslash path and the bare folder "data", while the
    // intact case writes only data/a.dat and bin/b.dat.
    const QString body = QStringLiteral("<FileIntegrity fileList=\"data/a.dat:1|bin\\b.dat:2|data:3\"/>");
    const QByteArray manifest =
        manifestXml(QStringLiteral("lib/libquorvia.so"), QStringLiteral("quorviaMain"), body);
    struct Case {
        const char *what;
        QByteArray manifest; // empty: no manifest.xml
        QStringList files;   // extra files created in the version directory
        bool withEntry;
        bool loads;
    };
    const QStringList allFiles = {QStringLiteral("data/a.dat"), QStringLiteral("bin/b.dat")};
    const Case cases[] = {
        {"intact", manifest, allFiles, true, true},
        {"no manifest", QByteArray(), allFiles, true, false},
        {"manifest without entry", "<M><FileIntegrity fileList=\"data/a.dat:1\"/></M>", allFiles, true,
         false},
        {"an integrity file is missing", manifest, {QStringLiteral("data/a.dat")}, true, false},
        {"the entry file is missing", manifest, allFiles, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString directory = QDir(root.path()).filePath(QStringLiteral("1.0.0"));
        // The same folder is reused, so it is emptied before each case is installed.
        QDir(directory).removeRecursively();
        ASSERT_TRUE(installVersionAt(directory, c.manifest,
                                     c.withEntry ? QStringLiteral("lib/libquorvia.so") : QString()));
        for (const QString &file : c.files)
            ASSERT_TRUE(testsupport::writeFile(QDir(directory).filePath(file), "x"));
        CProduct product(root.path());
        CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
        EXPECT_EQ(version.load(), c.loads);
    }

    CProduct product(root.path());
    CVersion absent(product.rootDirectory(), product.listener(), QStringLiteral("2.0.0"));
    EXPECT_FALSE(absent.load()) << "no version directory";
}

TEST(Version, EntryPointPreparesTheProcessAndKeepsTheLibrary) {
    ProcessStateGuard guard;
    testsupport::ScopedTempDir root;
    ASSERT_TRUE(
        installVersionAt(QDir(root.path()).filePath(QStringLiteral("1.0.0")),
                         manifestXml(QStringLiteral("lib/libquorvia.so"), QStringLiteral("quorviaMain")),
                         QStringLiteral("lib/libquorvia.so")));
    // Gives a value that must end up last in LD_LIBRARY_PATH after the entry folders.
    qputenv("LD_LIBRARY_PATH", "/opt/previous");
    CProduct product(root.path());
    CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
    // Not loaded beforehand: asking for the entry loads the manifest itself.
    const RunFunction entry = version.entryPoint();
    ASSERT_NE(entry, nullptr);

    const QString directory = QDir(root.path()).filePath(QStringLiteral("1.0.0"));
    EXPECT_EQ(QDir::currentPath(), directory);
    EXPECT_EQ(qgetenv("PATH"), QFile::encodeName(directory) + ':' + guard.path());
    // For example, with the version at /r/1.0.0 this is "/r/1.0.0:/r/1.0.0/lib:/opt/previous".
    EXPECT_EQ(qgetenv("LD_LIBRARY_PATH"), QFile::encodeName(directory + QStringLiteral(":") + directory +
                                                            QStringLiteral("/lib:/opt/previous")));

    const QString record = QDir(root.path()).filePath(QStringLiteral("record.txt"));
    // The test expects the entry to return the value in the RESULT variable and to write "tail"
    // and "cwd" lines into the file named by the RECORD variable.
    qputenv("WRENKIT_TEST_PRODUCT_RECORD", QFile::encodeName(record));
    qputenv("WRENKIT_TEST_PRODUCT_RESULT", "-101");
    // The argument is UTF-16 and includes a character outside the BMP; it must reach the library
    // unchanged.
    EXPECT_EQ(entry(u"--flag \"two words\" \u00e9\U0001F600"), -101);
    const QByteArray written = testsupport::readFile(record);
    EXPECT_EQ(recordLine(written, QStringLiteral("tail")),
              QStringLiteral("--flag \"two words\" \u00e9\U0001F600"));
    // Compared with the canonical path, since the recorded directory may have its symlinks
    // resolved.
    EXPECT_EQ(recordLine(written, QStringLiteral("cwd")), QFileInfo(directory).canonicalFilePath());
    // The guard does not restore these two variables, so they are removed here.
    qunsetenv("WRENKIT_TEST_PRODUCT_RECORD");
    qunsetenv("WRENKIT_TEST_PRODUCT_RESULT");
}

// When the function cannot be found, entryPoint() returns null and changes neither the directory
// nor the variables.
TEST(Version, EntryPointWithoutTheFunctionLeavesTheProcessAlone) {
    ProcessStateGuard guard;
    // Unset here so the test can check that the variable is still unset afterwards, not merely
    // unchanged.
    qunsetenv("LD_LIBRARY_PATH");
    testsupport::ScopedTempDir root;
    struct Case {
        const char *what;
        QString entryFile;   // as the manifest names it
        QString installedAs; // where the library really is (empty: nowhere)
        QString function;
    };
    const Case cases[] = {
        {"function not exported", QStringLiteral("libquorvia.so"), QStringLiteral("libquorvia.so"),
         QStringLiteral("noSuchFunction")},
        {"not a library", QStringLiteral("manifest.xml"), QString(), QStringLiteral("quorviaMain")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString directory = QDir(root.path()).filePath(QStringLiteral("1.0.0"));
        QDir(directory).removeRecursively();
        ASSERT_TRUE(installVersionAt(directory, manifestXml(c.entryFile, c.function), c.installedAs));
        CProduct product(root.path());
        CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(version.load());
        EXPECT_EQ(version.entryPoint(), nullptr);
        EXPECT_EQ(QDir::currentPath(), guard.cwd());
        EXPECT_EQ(qgetenv("PATH"), guard.path());
        EXPECT_FALSE(qEnvironmentVariableIsSet("LD_LIBRARY_PATH"));
    }

    CProduct product(root.path());
    CVersion missing(product.rootDirectory(), product.listener(), QStringLiteral("3.0.0"));
    EXPECT_EQ(missing.entryPoint(), nullptr) << "a version that does not load has no entry";
}

// isEntryFree() is false while any process maps the entry library, even through another path to
// the same file, and false once the file is gone.
TEST(Version, EntryIsNotFreeWhileSomeProcessMapsIt) {
    testsupport::ScopedTempDir root;
    ASSERT_TRUE(installVersion(root.path(), QStringLiteral("1.0.0")));
    CProduct product(root.path());
    CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(version.load());
    EXPECT_TRUE(version.isEntryFree());

    // The library is the same file under another name too: identity, not path.
    const QString alias = QDir(root.path()).filePath(QStringLiteral("alias.so"));
    // A symbolic link, so the holder maps the library under a different path.
    ASSERT_TRUE(QFile::link(QDir(root.path()).filePath(QStringLiteral("1.0.0/libquorvia.so")), alias));
    const QString ready = QDir(root.path()).filePath(QStringLiteral("ready"));
    QProcess holder;
    holder.start(producttest::libraryHolder(), {alias, ready});
    ASSERT_TRUE(holder.waitForStarted(30000));
    // Checked only once the ready file exists, which the holder is given as its second argument.
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(ready); }, 60000));
    EXPECT_FALSE(version.isEntryFree());

    holder.kill(); // ends the holder we started, by its id
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_TRUE(version.isEntryFree());

    // With the entry file removed, isEntryFree() must report false rather than free.
    ASSERT_TRUE(QFile::remove(QDir(root.path()).filePath(QStringLiteral("1.0.0/libquorvia.so"))));
    EXPECT_FALSE(version.isEntryFree()) << "a missing entry file counts as not free";
}

} // namespace
