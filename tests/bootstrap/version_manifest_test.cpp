// Reading manifest documents into a version.
#include "base/user_data.h"
#include "bootstrap/product.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char kMd5OfAbc[] = "900150983cd24fb0d6963f7d28e17f72"; // MD5("abc")

// Joins name and version as "name@version" in the version's own order, so each comparison checks
// both the order and which packages were kept.
QStringList packageNames(const CVersion &version) {
    QStringList names;
    for (const Package &package : version.packages())
        names << package.name() + QLatin1Char('@') + package.version();
    return names;
}

// One document and the state a fresh version must hold after it has been parsed.
struct ManifestCase {
    const char *what;
    const char *document;
    bool parses;
    QStringList packages;  // name@version, in order
    const char *entryFile; // after the parse (the earlier value on failure)
    const char *entryFunction;
    QMap<QString, QString> integrity; // what the map holds afterwards
};

TEST(VersionManifest, DocumentQuirks) {
    // The fileList case keeps only the pieces with exactly one colon. "plain" has none and
    // "C:/x.so:h3" has two. ":" gives an empty key with an empty hash, and "c:" gives key c with
    // an empty hash.
    const ManifestCase cases[] = {
        {"packages at any depth, in document order",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\"/><Group><Deeper>"
         "<Package name=\"b\" version=\"2\" hash=\"11\"><Package name=\"c\" version=\"3\" "
         "hash=\"22\"/></Package>"
         "</Deeper></Group><Entry file=\"e.so\" function=\"f\"/></M>",
         true,
         {"a@1", "b@2", "c@3"},
         "e.so",
         "f",
         {}},
        {"a missing hash skips the package, an empty one does not",
         "<M><Package name=\"a\" version=\"1\"/><Package name=\"b\" version=\"2\" hash=\"\"/>"
         "<Package version=\"3\" hash=\"00\"/><Package name=\"d\" hash=\"00\"/>"
         "<Entry file=\"e.so\" function=\"f\"/></M>",
         true,
         {"b@2"},
         "e.so",
         "f",
         {}},
        {"the last Entry wins, even a partial one after a full one",
         "<M><Entry file=\"one.so\" function=\"first\"/><Entry file=\"two.so\" function=\"second\"/></M>",
         true,
         {},
         "two.so",
         "second",
         {}},
        {"a later Entry without a function spoils the parse",
         "<M><Entry file=\"one.so\" function=\"first\"/><Entry file=\"two.so\"/></M>",
         false,
         {},
         "",
         "",
         {}},
        {"a fileList of four pieces adds the two path:hash pieces",
         "<M><FileIntegrity fileList=\"bin/a.so:h1|plain|C:/x.so:h3|b.dat:h2\"/>"
         "<Entry file=\"e.so\" function=\"f\"/></M>",
         true,
         {},
         "e.so",
         "f",
         {{"bin/a.so", "h1"}, {"b.dat", "h2"}}},
        {"several FileIntegrity elements share one map; a later hash replaces",
         "<M><FileIntegrity fileList=\"a:1|b:2\"/><X><FileIntegrity fileList=\"a:3|:|c:\"/></X>"
         "<Entry file=\"e.so\" function=\"f\"/></M>",
         true,
         {},
         "e.so",
         "f",
         {{"a", "3"}, {"b", "2"}, {"", ""}, {"c", ""}}},
        {"a document cut after the Entry keeps what was read",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\"/><Entry file=\"e.so\" function=\"f\"/>"
         "<Package name=\"b\" version=\"2\" hash=\"00\"/><Package name=\"c\" vers",
         true,
         {"a@1", "b@2"},
         "e.so",
         "f",
         {}},
        {"a document cut before the Entry fails and takes none of its integrity entries",
         "<M><FileIntegrity fileList=\"kept:1\"/><Package name=\"a\" version=\"1\" hash=\"00\"/><Entry fi",
         false,
         {},
         "",
         "",
         {}},
        {"packages without an Entry fail",
         "<M><Package name=\"a\" version=\"1\" hash=\"00\"/></M>",
         false,
         {},
         "",
         "",
         {}},
        {"element names are case-sensitive",
         "<M><package name=\"a\" version=\"1\" hash=\"00\"/><entry file=\"x\" function=\"y\"/>"
         "<Entry file=\"e.so\" function=\"f\"/></M>",
         true,
         {},
         "e.so",
         "f",
         {}},
        {"not XML at all", "this is no manifest", false, {}, "", "", {}},
        {"an empty document", "", false, {}, "", "", {}},
    };

    // Every case starts from a new home, root, product and version, so no cached folder or earlier
    // parse carries over.
    for (const ManifestCase &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::SandboxHome home;
        testsupport::ScopedTempDir root;
        CProduct product(root.path());
        CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
        const QByteArray document(c.document);
        // A Package needs a name, a version and a hash attribute, though the hash may be empty. An
        // Entry needs both file and function. Matching is case-sensitive, and elements are found
        // at any depth, even inside another Package.
        EXPECT_EQ(version.parseManifest(document), c.parses);
        // For the document cut after the Entry, the complete packages a and b are kept and the
        // unfinished c is dropped. A cut before the Entry fails, and the FileIntegrity it had read
        // is dropped as well.
        EXPECT_EQ(packageNames(version), c.packages);
        EXPECT_EQ(version.entryFile(), QString::fromLatin1(c.entryFile));
        EXPECT_EQ(version.entryFunction(), QString::fromLatin1(c.entryFunction));
        EXPECT_EQ(version.integrityMap(), c.integrity);
        // The raw bytes are stored only on success; a fresh version that fails keeps an empty
        // array.
        EXPECT_EQ(version.manifestBytes(), c.parses ? document : QByteArray());
    }
}

// The second document has no Entry, so it fails, and its package b and its b.so entry must not
// reach the state left by the first.
TEST(VersionManifest, FailedParseKeepsEarlierValues) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
    const QByteArray good =
        "<M><Package name=\"a\" version=\"1\" hash=\"00\"/><FileIntegrity fileList=\"a.so:1\"/>"
        "<Entry file=\"e.so\" function=\"f\"/></M>";
    ASSERT_TRUE(version.parseManifest(good));
    EXPECT_FALSE(version.parseManifest("<M><Package name=\"b\" version=\"2\" hash=\"00\"/>"
                                       "<FileIntegrity fileList=\"b.so:2\"/></M>"));
    EXPECT_EQ(packageNames(version), QStringList{QStringLiteral("a@1")});
    EXPECT_EQ(version.entryFile(), QStringLiteral("e.so"));
    EXPECT_EQ(version.manifestBytes(), good);
    EXPECT_EQ(version.integrityMap(), (QMap<QString, QString>{{"a.so", "1"}}));

    // A successful parse replaces the packages and the integrity map rather than
    // adding to them: a key of an earlier document would make a complete
    // version look incomplete.
    ASSERT_TRUE(version.parseManifest(
        "<M><Package name=\"c\" version=\"3\" hash=\"00\"/><FileIntegrity fileList=\"c.so:3\"/>"
        "<Entry file=\"g.so\" function=\"h\"/></M>"));
    EXPECT_EQ(packageNames(version), QStringList{QStringLiteral("c@3")});
    EXPECT_EQ(version.integrityMap(), (QMap<QString, QString>{{"c.so", "3"}}));
}

TEST(VersionManifest, ParsingCreatesTheCacheFoldersOfItsPackages) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(version.parseManifest(
        producttest::manifestXml(QStringLiteral("e.so"), QStringLiteral("f"),
                                 producttest::packageXml(QStringLiteral("core"), QStringLiteral("7"),
                                                         QString::fromLatin1(kMd5OfAbc)))));
    // Parsing alone creates the folder packages/<name> under the per-user data folder, before
    // anything is downloaded.
    const QString cache = QDir(home.appData()).filePath(QStringLiteral("Fenlake/wrenkit/packages/core"));
    EXPECT_TRUE(QFileInfo(cache).isDir());
    ASSERT_EQ(version.packages().size(), 1u);
    // The local file is <folder>/<version>.7z; version "7" gives ".../packages/core/7.7z".
    EXPECT_EQ(version.packages().front().localFile(), cache + QStringLiteral("/7.7z"));
}

// Hex in either case, whether or not it is split by '-', ':' or spaces, must decode to the same 16
// bytes.
TEST(VersionManifest, HashTextDecodesWhateverItsCaseAndSeparators) {
    testsupport::SandboxHome home;
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    const QString lower = QString::fromLatin1(kMd5OfAbc);
    const QString spaced = QStringLiteral("90-01-50-98 3c:d2:4f:b0 d6963f7d 28e17f72");
    const QString forms[] = {lower, lower.toUpper(), spaced, spaced.toUpper()};
    for (const QString &hash : forms) {
        SCOPED_TRACE(hash.toStdString());
        CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(version.parseManifest(producttest::manifestXml(
            QStringLiteral("e.so"), QStringLiteral("f"),
            producttest::packageXml(QStringLiteral("core"), QStringLiteral("7"), hash))));
        const Package &package = version.packages().front();
        EXPECT_EQ(package.md5().toHex(), QByteArray(kMd5OfAbc));
        // The cache file then holds "abc", whose MD5 is the expected hash, so verify() succeeds.
        ASSERT_TRUE(testsupport::writeFile(package.localFile(), "abc"));
        EXPECT_TRUE(package.verify());
    }

    // An empty hash is taken, and never verifies.
    CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(version.parseManifest(producttest::manifestXml(
        QStringLiteral("e.so"), QStringLiteral("f"),
        producttest::packageXml(QStringLiteral("core"), QStringLiteral("7"), QString()))));
    EXPECT_TRUE(version.packages().front().md5().isEmpty());
    EXPECT_FALSE(version.packages().front().verify());
}

// Names and versions from the network become folder and file names in the
// package cache. A manifest naming a package that would step out of it is
// refused whole: installing the rest without that package would record an
// incomplete version as installed.
TEST(VersionManifest, PackageThatWouldLeaveTheCacheRefusesTheManifest) {
    testsupport::SandboxHome home;
    // What the per-user data folder held before (nothing in a Linux sandbox;
    // the system's own folders in a Windows profile).
    const QString data = home.appData();
    // Snapshot of the data folder, so that what was there before can be told apart from what the
    // parses create.
    const QStringList dataBefore =
        QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Likewise the package cache, which earlier tests of the same process may
    // have filled where no variable moves it.
    const QStringList packagesBefore = QDir(data + QStringLiteral("/Fenlake/wrenkit/packages"))
                                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    const QString hash = QString::fromLatin1(kMd5OfAbc);
    // "..core" is accepted: dots at the start of a name are not a path step on their own.
    const QByteArray good = producttest::manifestXml(
        QStringLiteral("e.so"), QStringLiteral("f"),
        producttest::packageXml(QStringLiteral("..core"), QStringLiteral("1.0"), hash));
    // Refused names and versions: empty, "." or "..", anything with '/' or '\\', any ':' and a
    // trailing dot or space.
    const QString unsafe[][2] = {
        {"", "1"},           {"core", ""},         {".", "1"},
        {"..", "1"},         {"core", "."},        {"core", ".."},
        {"../../x", "1"},    {"a/b", "1"},         {"a\\..\\..\\x", "1"},
        {"core", "../../1"}, {"core", "1\\..\\2"}, {"core", ":1"},
        {"c:", "1"},         {"core", "1:stream"}, {"core.", "1"},
        {"core ", "1"},      {"core", "1."},
    };
    for (const auto &pair : unsafe) {
        SCOPED_TRACE((pair[0] + QLatin1Char('@') + pair[1]).toStdString());
        CVersion version(product.rootDirectory(), product.listener(), QStringLiteral("1.0.0"));
        // A successful parse comes first, so the failing one below must leave these values
        // untouched.
        ASSERT_TRUE(version.parseManifest(good));
        // The unsafe package stands between two safe ones, after the Entry.
        const QString body = producttest::packageXml(QStringLiteral("first"), QStringLiteral("1"), hash) +
                             producttest::packageXml(pair[0], pair[1], hash) +
                             producttest::packageXml(QStringLiteral("last"), QStringLiteral("1"), hash) +
                             QStringLiteral("  <FileIntegrity fileList=\"x.so:1\"/>\n");
        // Refused even though the bad package sits after the Entry and between two safe packages:
        // one unsafe package spoils the whole document.
        EXPECT_FALSE(version.parseManifest(
            producttest::manifestXml(QStringLiteral("g.so"), QStringLiteral("h"), body)));
        EXPECT_EQ(packageNames(version), QStringList{QStringLiteral("..core@1.0")});
        EXPECT_EQ(version.entryFile(), QStringLiteral("e.so"));
        EXPECT_EQ(version.manifestBytes(), good);
        // The good document had no FileIntegrity, and x.so from the refused one is not added.
        EXPECT_TRUE(version.integrityMap().isEmpty());
    }

    // Nothing was created next to or above the cache.
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // At the top level, the only new entry allowed is the product's folder.
    QStringList expected = dataBefore;
    if (!expected.contains(QStringLiteral("Fenlake")))
        expected << QStringLiteral("Fenlake");
    expected.sort();
    EXPECT_EQ(entries(data), expected);
    EXPECT_EQ(entries(data + QStringLiteral("/Fenlake")), QStringList{QStringLiteral("wrenkit")});
    EXPECT_EQ(entries(data + QStringLiteral("/Fenlake/wrenkit")), QStringList{QStringLiteral("packages")});
    // Only "..core" and "first" may be new; "first" is allowed because it comes before the unsafe
    // package.
    for (const QString &name : entries(data + QStringLiteral("/Fenlake/wrenkit/packages"))) {
        if (!packagesBefore.contains(name)) {
            EXPECT_TRUE(name == QLatin1String("..core") || name == QLatin1String("first"))
                << name.toStdString();
        }
    }
}

} // namespace
