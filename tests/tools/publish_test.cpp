// wrenkit-publish against the product's own readers: the manifest parser, the
// package record and the unpacker must take its output back to the product folder.
#include "tests/support/tree_compare.h"

#include "bootstrap/product.h"
#include "bootstrap/version.h"
#include "package/package.h"
#include "package/unpack_archive.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using testsupport::ChildResult;
using testsupport::executableFiles;
using testsupport::md5Hex;
using testsupport::ScopedTempDir;
using testsupport::Tree;

// The entry path is relative to the product folder. The 7-Zip listing shows entries in the same
// form, so the two are compared directly.
const QString kEntryFile = QStringLiteral("bin/libproduct.so");

/// A product folder with what real ones have: nested folders, executables, an
/// empty file, an empty folder, a hidden file and a name outside ASCII.
Tree productTree() {
    // Keys ending in "/" are folders and the rest are files with the given bytes. An empty value
    // gives the empty file data/zero.bin, and libproduct.so gets 300 * 1024 = 307200 bytes of
    // noise.
    return {
        {QStringLiteral("bin/"), {}},
        {QStringLiteral("bin/libproduct.so"), testsupport::noise(300 * 1024, 7)},
        {QStringLiteral("bin/helper"), "#!/bin/sh\necho helper\n"},
        {QStringLiteral("readme.txt"), "Read me.\n"},
        {QStringLiteral(".settings"), "hidden=1\n"},
        {QStringLiteral("data/"), {}},
        {QStringLiteral("data/levels/"), {}},
        {QStringLiteral("data/levels/one.json"), "{\"level\":1}\n"},
        {QStringLiteral("data/zero.bin"), {}},
        {QStringLiteral("data/cache/"), {}},
        {QString::fromUtf8("data/名前.txt"), "unicode\n"},
    };
}

class Publish : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeTree(product(), productTree()));
        // The entry file and helper get execute permission for owner, group and others. The
        // round-trip test expects exactly this set to survive unpacking.
        for (const QString &file : {kEntryFile, QStringLiteral("bin/helper")})
            ASSERT_TRUE(QFile::setPermissions(QDir(product()).filePath(file),
                                              QFile::permissions(QDir(product()).filePath(file)) |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                  QFileDevice::ExeOther));
    }

    QString product() const { return temp_.filePath(QStringLiteral("product")); }
    QString out() const { return temp_.filePath(QStringLiteral("server")); }
    // Paths given here are relative to the temporary folder, not to the product folder.
    QString filePath(const QString &relative) const { return temp_.filePath(relative); }

    /// The arguments that publish the fixture as `version`, its packages being
    /// "core" (1.0.0) and "data" (2.5.1).
    QStringList arguments(const QString &version = QStringLiteral("1.0.0")) const {
        // Between them, core (bin, readme.txt, .settings) and data (data) take every top-level
        // entry of productTree, as the publisher requires (see EntryInNoPackage).
        return {QStringLiteral("--product"),  product(),
                QStringLiteral("--version"),  version,
                QStringLiteral("--package"),  QStringLiteral("core=1.0.0:bin,readme.txt,.settings"),
                QStringLiteral("--package"),  QStringLiteral("data=2.5.1:data"),
                QStringLiteral("--entry"),    kEntryFile,
                QStringLiteral("--function"), QStringLiteral("ProductMain"),
                QStringLiteral("--out"),      out()};
    }

    // Static, because these arguments do not depend on the fixture. The same five-minute limit
    // applies.
    static ChildResult publish(const QStringList &arguments) {
        return testsupport::runChild(QStringLiteral(WRENKIT_PUBLISH_PATH), arguments, QProcessEnvironment(),
                                     300000);
    }

    QString manifestPath(const QString &version) const {
        return QDir(out()).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version));
    }
    QString packagePath(const QString &name, const QString &version) const {
        return QDir(out()).filePath(QStringLiteral("pc/wrenkit/%1/%1_%2.7z").arg(name, version));
    }

    ScopedTempDir temp_;
};

std::string text(const ChildResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout: " + result.out.toStdString() +
           "\nstderr: " + result.err.toStdString();
}

/// Path, attributes and method of every entry, as 7-Zip itself lists them.
struct ListedEntry {
    QString path;
    QString attributes;
    QString method;
};

// The listing uses 7-Zip's technical format (l -slt). If the tool fails or takes more than 120 s,
// an empty list comes back, and the later path comparison then fails.
QList<ListedEntry> listWithSevenZip(const QString &archive) {
    QProcess process;
    process.start(QStringLiteral("7z"), {QStringLiteral("l"), QStringLiteral("-slt"), archive});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QList<ListedEntry> entries;
    // Entries follow the "----------" line, one "Key = value" block each.
    const QByteArray output = process.readAllStandardOutput();
    // Parsing starts at the separator so that the archive's own header block before it, which has
    // its own "Path =" line, is skipped.
    const int start = output.indexOf("----------");
    for (const QByteArray &line : output.mid(start).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // The mid() offsets are the prefix lengths: 7 for "Path = ", 13 for "Attributes = " and 9
        // for "Method = ". Attribute and method lines belong to the most recent Path, and those
        // before the first Path are ignored.
        if (text.startsWith(QLatin1String("Path = ")))
            entries.append({text.mid(7), QString(), QString()});
        else if (!entries.isEmpty() && text.startsWith(QLatin1String("Attributes = ")))
            entries.last().attributes = text.mid(13);
        else if (!entries.isEmpty() && text.startsWith(QLatin1String("Method = ")))
            entries.last().method = text.mid(9);
    }
    return entries;
}

TEST_F(Publish, TreeParsesVerifiesAndUnpacksToTheProductFolder) {
    // The publish must succeed; a warning on stderr does not change the exit code.
    const ChildResult result = publish(arguments());
    ASSERT_EQ(result.exitCode, 0) << text(result);
    // The fixture carries no tool, so installs of it could never update the tool.
    EXPECT_TRUE(result.err.contains("warning: the product folder holds no executable \"wrenkit\""))
        << text(result);

    CProduct owner(filePath(QStringLiteral("root")));
    CVersion version(owner.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    ASSERT_TRUE(version.parseManifest(testsupport::readFile(manifestPath(QStringLiteral("1.0.0")))));
    EXPECT_EQ(version.entryFile(), kEntryFile);
    EXPECT_EQ(version.entryFunction(), QStringLiteral("ProductMain"));
    ASSERT_EQ(version.packages().size(), 2u);
    EXPECT_EQ(version.packages()[0].name(), QStringLiteral("core"));
    EXPECT_EQ(version.packages()[0].version(), QStringLiteral("1.0.0"));
    EXPECT_EQ(version.packages()[1].name(), QStringLiteral("data"));
    EXPECT_EQ(version.packages()[1].version(), QStringLiteral("2.5.1"));

    // The integrity list names every file with its digest.
    const Tree expected = testsupport::readTree(product());
    QSet<QString> listed;
    // Every key of the integrity map is a path relative to the product folder, with the hex MD5 of
    // that file as its value. The set of keys must equal the product's files, so no file is
    // missing and none is extra.
    for (auto it = version.integrityMap().cbegin(); it != version.integrityMap().cend(); ++it) {
        listed.insert(it.key());
        EXPECT_EQ(it.value(), md5Hex(QDir(product()).filePath(it.key()))) << it.key().toStdString();
    }
    EXPECT_EQ(listed, testsupport::filesOf(expected));

    // The expected contents are listed sorted, with folders named without a trailing slash. The
    // empty folder data/cache must be stored too.
    const QMap<QString, QStringList> expectedEntries = {
        {QStringLiteral("core"),
         {QStringLiteral(".settings"), QStringLiteral("bin"), QStringLiteral("bin/helper"),
          QStringLiteral("bin/libproduct.so"), QStringLiteral("readme.txt")}},
        {QStringLiteral("data"),
         {QStringLiteral("data"), QStringLiteral("data/cache"), QStringLiteral("data/levels"),
          QStringLiteral("data/levels/one.json"), QStringLiteral("data/zero.bin"),
          QString::fromUtf8("data/名前.txt")}},
    };
    const QString unpacked = filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    for (const Package &package : version.packages()) {
        SCOPED_TRACE(package.name().toStdString());
        // The file lies where the tool asks for it, and its digest is the manifest's.
        const QString archive = packagePath(package.name(), package.version());
        // With the server folder as base, the tool's URL must be the very path the publisher
        // wrote, so the layouts of the two agree.
        EXPECT_EQ(package.remoteUrl(out()), archive);
        // The manifest's MD5 is compared with the raw digest of the archive, not with hex.
        EXPECT_EQ(package.md5(), testsupport::md5Raw(archive));

        QStringList paths;
        QSet<QString> methods;
        for (const ListedEntry &entry : listWithSevenZip(archive)) {
            paths << entry.path;
            // Folders and empty files have no data and so no method.
            if (!entry.method.isEmpty())
                methods.insert(entry.method.section(QLatin1Char(':'), 0, 0));
            if (entry.path == kEntryFile) {
                // The 7-Zip attribute text carries the Unix mode, so "-rwx" shows that the entry
                // file keeps owner execute permission in the archive.
                EXPECT_TRUE(entry.attributes.contains(QLatin1String("-rwx")))
                    << entry.attributes.toStdString();
            }
        }
        EXPECT_EQ(methods, QSet<QString>{QStringLiteral("LZMA2")});
        // Sorting first means the comparison does not depend on the order inside the archive.
        paths.sort();
        EXPECT_EQ(paths, expectedEntries.value(package.name()));

        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        // Both packages unpack into one folder with the product's own unpacker, and together they
        // must rebuild the whole product tree.
        ASSERT_TRUE(unpackArchive(file, QDir(unpacked), &error)) << error.toStdString();
    }

    const Tree actual = testsupport::readTree(unpacked);
    EXPECT_EQ(actual, expected) << "expected:\n"
                                << testsupport::describe(expected) << "actual:\n"
                                << testsupport::describe(actual);
    // The executable bits are compared to the source tree, and also to a literal set, so a source
    // tree that lost its bits cannot make the test pass.
    EXPECT_EQ(executableFiles(unpacked), executableFiles(product()));
    EXPECT_EQ(executableFiles(unpacked), (QSet<QString>{kEntryFile, QStringLiteral("bin/helper")}));
}

// Each bad request is refused with a message naming the problem, before anything
// is written into the server tree.
struct BadInput {
    // The name becomes both the test's suffix and its printed form. `change` edits the arguments
    // or the product folder before the run, and `message` must appear in stderr.
    const char *name;
    std::function<void(QStringList &arguments, const QString &product)> change;
    const char *message;
};

// Without PrintTo, gtest would print the parameter as raw bytes in failure reports.
void PrintTo(const BadInput &input, std::ostream *os) {
    *os << input.name;
}

// Each case inherits Publish's SetUp, so it starts from the valid product folder and arguments.
class PublishRefuses : public Publish, public ::testing::WithParamInterface<BadInput> {};

void replaceValue(QStringList &arguments, const QString &option, const QString &value) {
    // The option must be present in the list. The value that follows it is overwritten in place.
    arguments[arguments.indexOf(option) + 1] = value;
}

void replacePackage(QStringList &arguments, const QString &from, const QString &to) {
    // `from` must equal a whole element, character for character, or nothing is found to replace.
    arguments[arguments.indexOf(from)] = to;
}

TEST_P(PublishRefuses, WithAClearMessageAndWritesNothing) {
    QStringList args = arguments();
    GetParam().change(args, product());
    const ChildResult result = publish(args);
    // Exit code 2 marks a refused request, and the server folder must stay empty.
    EXPECT_EQ(result.exitCode, 2) << text(result);
    EXPECT_TRUE(result.err.contains(GetParam().message)) << text(result);
    EXPECT_TRUE(testsupport::readTree(out()).empty()) << testsupport::describe(testsupport::readTree(out()));
}

// kCore must match the core specification in arguments() exactly, or replacePackage finds nothing
// to change.
const QString kCore = QStringLiteral("core=1.0.0:bin,readme.txt,.settings");

// The last lambda names the cases, giving, for example,
// Cases/PublishRefuses.WithAClearMessageAndWritesNothing/ShortVersion.
INSTANTIATE_TEST_SUITE_P(
    Cases, PublishRefuses,
    ::testing::Values(
        BadInput{"ShortVersion",
                 [](QStringList &a, const QString &) { replaceValue(a, QStringLiteral("--version"), "1.2"); },
                 "bad version text \"1.2\""},
        BadInput{
            "FourPartVersion",
            [](QStringList &a, const QString &) { replaceValue(a, QStringLiteral("--version"), "1.2.0.1"); },
            "bad version text \"1.2.0.1\""},
        BadInput{"PackageVersion",
                 [](QStringList &a, const QString &) {
                     replacePackage(a, kCore, QStringLiteral("core=1.0.x:bin,readme.txt,.settings"));
                 },
                 "bad version text \"1.0.x\" for package \"core\""},
        BadInput{"MissingEntryFile",
                 [](QStringList &a, const QString &) {
                     replaceValue(a, QStringLiteral("--entry"), QStringLiteral("bin/missing.so"));
                 },
                 "the entry file \"bin/missing.so\" does not exist"},
        BadInput{"EntryIsAFolder",
                 [](QStringList &a, const QString &) { replaceValue(a, QStringLiteral("--entry"), "bin"); },
                 "the entry file \"bin\" is a folder"},
        BadInput{"PackageWithoutEntries",
                 [](QStringList &a, const QString &) {
                     // Nothing follows the colon, so the package names no entry at all.
                     a << QStringLiteral("--package") << QStringLiteral("extra=1.0.0:");
                 },
                 "package \"extra\" is empty"},
        BadInput{"PackageWithoutFiles",
                 [](QStringList &a, const QString &product) {
                     // The cache folder holds only an empty folder. The package names an entry,
                     // but it has no file, and it is still refused.
                     QDir(product).mkpath(QStringLiteral("cache/empty"));
                     a << QStringLiteral("--package") << QStringLiteral("cache=1.0.0:cache");
                 },
                 "package \"cache\" is empty"},
        BadInput{"EntryInNoPackage",
                 [](QStringList &a, const QString &) {
                     // With readme.txt dropped, a top-level file of the product folder belongs to
                     // no package.
                     replacePackage(a, kCore, QStringLiteral("core=1.0.0:bin,.settings"));
                 },
                 "\"readme.txt\" of the product folder is in no package"},
        BadInput{"EntryInTwoPackages",
                 [](QStringList &a, const QString &) {
                     a << QStringLiteral("--package") << QStringLiteral("again=1.0.0:readme.txt");
                 },
                 "\"readme.txt\" is given to more than one package"},
        BadInput{"SymbolicLink",
                 [](QStringList &, const QString &product) {
                     // bin/link is made as a symbolic link inside the product folder. Its presence
                     // alone is what the message names.
                     QFile::link(QStringLiteral("readme.txt"),
                                 QDir(product).filePath(QStringLiteral("bin/link")));
                 },
                 "\"bin/link\" is a symbolic link"},
        BadInput{"ColonInName",
                 [](QStringList &, const QString &product) {
                     testsupport::writeFile(QDir(product).filePath(QStringLiteral("data/a:b.txt")), "x");
                 },
                 "\"data/a:b.txt\" cannot be published"},
        BadInput{"OfferNotPublished",
                 [](QStringList &a, const QString &) {
                     // No manifest for 0.9.0 exists in the server folder, so there is nothing to
                     // offer.
                     a << QStringLiteral("--offer") << QStringLiteral("0.9.0");
                 },
                 "cannot offer 0.9.0"}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST_F(Publish, AnswersOfferThePublishedOrTheChosenVersion) {
    ChildResult result = publish(arguments(QStringLiteral("1.0.0")));
    ASSERT_EQ(result.exitCode, 0) << text(result);
    const QString check = QDir(out()).filePath(QStringLiteral("update/check4update"));
    // The update-check answer is static JSON, with the offered version in updateInfo and the rule
    // in r, which is 1 when no --rule is given.
    EXPECT_EQ(testsupport::readFile(check), QByteArray(R"({"updateInfo":"1.0.0","r":1})"));
    // The same publish writes a 35-byte pc/test.gif with a fixed digest, and an empty file for
    // each other answer.
    EXPECT_EQ(md5Hex(QDir(out()).filePath(QStringLiteral("pc/test.gif"))),
              QStringLiteral("c2196de8ba412c60c22ab491af7b1409"));
    EXPECT_EQ(QFileInfo(QDir(out()).filePath(QStringLiteral("pc/test.gif"))).size(), 35);
    for (const char *answer : {"update/acquire", "update/report", "stat/c.gif"}) {
        const QFileInfo info(QDir(out()).filePath(QString::fromLatin1(answer)));
        EXPECT_TRUE(info.isFile() && info.size() == 0) << answer;
    }

    // A newer version is published while the older one stays on offer.
    result =
        publish(arguments(QStringLiteral("1.1.0")) << QStringLiteral("--offer") << QStringLiteral("1.0.0")
                                                   << QStringLiteral("--rule") << QStringLiteral("7"));
    // 1.1.0 is now published, but --offer keeps the answer at 1.0.0 while --rule 7 sets r.
    ASSERT_EQ(result.exitCode, 0) << text(result);
    EXPECT_TRUE(QFileInfo::exists(manifestPath(QStringLiteral("1.1.0"))));
    EXPECT_EQ(testsupport::readFile(check), QByteArray(R"({"updateInfo":"1.0.0","r":7})"));

    // Later the offer alone moves on to it.
    result = publish({QStringLiteral("--out"), out(), QStringLiteral("--offer"), QStringLiteral("1.1.0")});
    ASSERT_EQ(result.exitCode, 0) << text(result);
    EXPECT_EQ(testsupport::readFile(check), QByteArray(R"({"updateInfo":"1.1.0","r":1})"));

    result = publish({QStringLiteral("--out"), out(), QStringLiteral("--offer"), QStringLiteral("2.0.0")});
    // Offering a version that is not published is refused with exit 2, and the answer keeps its
    // previous contents.
    EXPECT_EQ(result.exitCode, 2) << text(result);
    EXPECT_TRUE(result.err.contains("cannot offer 2.0.0")) << text(result);
    EXPECT_EQ(testsupport::readFile(check), QByteArray(R"({"updateInfo":"1.1.0","r":1})"));
}

// Published files are cached by name on every client and CDN, so changing the
// bytes behind a published name must be asked for.
TEST_F(Publish, KeepsPublishedBytesUnlessReplaceIsGiven) {
    ChildResult result = publish(arguments());
    ASSERT_EQ(result.exitCode, 0) << text(result);
    const QString core = packagePath(QStringLiteral("core"), QStringLiteral("1.0.0"));
    const QString manifest = manifestPath(QStringLiteral("1.0.0"));
    const QByteArray firstCore = testsupport::readFile(core);
    const QByteArray firstManifest = testsupport::readFile(manifest);

    // The same folder gives the same bytes, so publishing it again is harmless.
    result = publish(arguments());
    ASSERT_EQ(result.exitCode, 0) << text(result);
    EXPECT_EQ(testsupport::readFile(core), firstCore);
    EXPECT_EQ(testsupport::readFile(manifest), firstManifest);

    // Changing one file changes core's archive. Without --replace, the publish must fail and name
    // the file, keep both published files as they were, and leave no .partial file beside the
    // archive.
    ASSERT_TRUE(testsupport::writeFile(QDir(product()).filePath(QStringLiteral("readme.txt")), "Changed.\n"));
    result = publish(arguments());
    EXPECT_EQ(result.exitCode, 2) << text(result);
    EXPECT_TRUE(result.err.contains("pc/wrenkit/core/core_1.0.0.7z\" is already published")) << text(result);
    EXPECT_EQ(testsupport::readFile(core), firstCore);
    EXPECT_EQ(testsupport::readFile(manifest), firstManifest);
    EXPECT_FALSE(QFileInfo::exists(core + QStringLiteral(".partial")));

    // With --replace, the new archive is written, and the manifest's MD5 and integrity entry
    // follow the new bytes.
    result = publish(arguments() << QStringLiteral("--replace"));
    ASSERT_EQ(result.exitCode, 0) << text(result);
    EXPECT_NE(testsupport::readFile(core), firstCore);
    CProduct owner(filePath(QStringLiteral("root")));
    CVersion version(owner.rootDirectory(), nullptr, QStringLiteral("1.0.0"));
    ASSERT_TRUE(version.parseManifest(testsupport::readFile(manifest)));
    EXPECT_EQ(version.packages()[0].md5(), testsupport::md5Raw(core));
    EXPECT_EQ(version.integrityMap().value(QStringLiteral("readme.txt")),
              md5Hex(QDir(product()).filePath(QStringLiteral("readme.txt"))));
}

} // namespace
