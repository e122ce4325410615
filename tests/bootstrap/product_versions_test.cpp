// The version choice of a product and its register of installed versions.
#include "bootstrap/product.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using producttest::versionsLine;
using producttest::writeVersionsIni;

QStringList listedVersions(const CProduct &product) {
    QStringList out;
    for (const auto &version : product.versions())
        out << version->version();
    return out;
}

// A version is accepted when it has at least three dot-separated numbers, and only the first three
// are kept, so "1.2.3.4.5" queues 1.2.3. Fewer parts, an empty text, a non-digit, a leading space
// or an empty part are refused. A refused version leaves the earlier 9.9.9 as the only queued
// version.
TEST(ProductVersions, UseVersionAcceptsOnlyWhatNormalisesToThreeNumbers) {
    struct Case {
        const char *given;
        bool accepted;
        const char *queued; // what the list holds afterwards
    };
    const Case cases[] = {
        {"1.2.3", true, "1.2.3"},   {"1.2.3.4", true, "1.2.3"}, {"1.2.3.4.5", true, "1.2.3"},
        {"1.2", false, "9.9.9"},    {"", false, "9.9.9"},       {"1.2.x", false, "9.9.9"},
        {" 1.2.3", false, "9.9.9"}, {"1..3", false, "9.9.9"},
    };
    testsupport::ScopedTempDir root;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh product for each case, so every refusal is checked against 9.9.9 alone.
        CProduct product(root.path());
        ASSERT_TRUE(product.useVersion(QStringLiteral("9.9.9")));
        EXPECT_EQ(product.useVersion(QString::fromLatin1(c.given)), c.accepted);
        EXPECT_EQ(listedVersions(product), QStringList{QString::fromLatin1(c.queued)});
        // The queued version's directory is the root joined with its three-number name.
        EXPECT_EQ(product.versions().front()->versionDirectory(),
                  QDir(root.path()).filePath(QString::fromLatin1(c.queued)));
    }
}

TEST(ProductVersions, BuiltInVersionReplacesTheList) {
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    ASSERT_TRUE(product.useVersion(QStringLiteral("2.0.0")));
    // The built-in version (1.1.4) takes the place of the queued 2.0.0 rather than being added
    // next to it.
    EXPECT_TRUE(product.useBuiltInVersion());
    EXPECT_EQ(listedVersions(product), QStringList{QStringLiteral("1.1.4")});
}

// Reading skips "bad", but the raw line keeps it. Adding moves an entry to the front: "1.0.1, bad,
// 1.0.0" plus 1.0.0 gives "1.0.0, 1.0.1, bad". A new version is put at the front, and removing one
// leaves every other entry in place.
TEST(ProductVersions, RegisterSkipsInvalidEntriesOnReadingAndKeepsThemOnRewriting) {
    testsupport::ScopedTempDir root;
    ASSERT_TRUE(writeVersionsIni(root.path(), QStringLiteral("1.0.1, bad, 1.0.0")));
    CProduct product(root.path());

    EXPECT_TRUE(product.loadLocal());
    EXPECT_EQ(listedVersions(product), (QStringList{QStringLiteral("1.0.1"), QStringLiteral("1.0.0")}));
    EXPECT_EQ(product.readVersionsFile(), (QStringList{QStringLiteral("1.0.1"), QStringLiteral("1.0.0")}));

    product.addToVersionsFile(QStringLiteral("1.0.0"));
    EXPECT_EQ(versionsLine(root.path()), QStringLiteral("1.0.0, 1.0.1, bad"));

    product.addToVersionsFile(QStringLiteral("1.2.0"));
    EXPECT_EQ(versionsLine(root.path()), QStringLiteral("1.2.0, 1.0.0, 1.0.1, bad"));

    product.removeFromVersionsFile(QStringLiteral("1.0.1"));
    EXPECT_EQ(versionsLine(root.path()), QStringLiteral("1.2.0, 1.0.0, bad"));
    EXPECT_EQ(product.readVersionsFile(), (QStringList{QStringLiteral("1.2.0"), QStringLiteral("1.0.0")}));
}

TEST(ProductVersions, RegisterDropsEveryDuplicate) {
    testsupport::ScopedTempDir root;
    ASSERT_TRUE(writeVersionsIni(root.path(), QStringLiteral("1.0.0, 1.0.1, 1.0.0")));
    CProduct product(root.path());
    // 1.0.1 moves to the front, and both copies of 1.0.0 are kept as they were.
    product.addToVersionsFile(QStringLiteral("1.0.1"));
    EXPECT_EQ(versionsLine(root.path()), QStringLiteral("1.0.1, 1.0.0, 1.0.0"));
    // Removing 1.0.0 drops both of its copies, leaving only 1.0.1.
    product.removeFromVersionsFile(QStringLiteral("1.0.0"));
    EXPECT_EQ(product.readVersionsFile(), QStringList{QStringLiteral("1.0.1")});
}

TEST(ProductVersions, MissingOrOddRegisterReadsAsWhatItHolds) {
    testsupport::ScopedTempDir root;
    CProduct product(root.path());
    ASSERT_TRUE(product.useVersion(QStringLiteral("2.0.0")));
    // With no register, loadLocal fails and also empties the queue, so the 2.0.0 queued before is
    // gone.
    EXPECT_FALSE(product.loadLocal()) << "no versions.ini";
    EXPECT_TRUE(product.versions().empty());

    // One entry has no list separator at all.
    ASSERT_TRUE(writeVersionsIni(root.path(), QStringLiteral("1.0.0")));
    EXPECT_EQ(product.readVersionsFile(), QStringList{QStringLiteral("1.0.0")});

    // Another key or section does not count.
    ASSERT_TRUE(testsupport::writeFile(QDir(root.path()).filePath(QStringLiteral("versions.ini")),
                                       "[Other]\nversions=1.0.0\n[General]\nversion=1.0.1\n"));
    EXPECT_TRUE(product.readVersionsFile().isEmpty());

    // Adding to a file without the key creates it and keeps the rest.
    product.addToVersionsFile(QStringLiteral("1.0.2"));
    EXPECT_EQ(product.readVersionsFile(), QStringList{QStringLiteral("1.0.2")});
    EXPECT_TRUE(
        QString::fromUtf8(testsupport::readFile(QDir(root.path()).filePath(QStringLiteral("versions.ini"))))
            .contains(QStringLiteral("[Other]")));
}

TEST(ProductVersions, ExecutablePathIsTheToolInTheRoot) {
    testsupport::ScopedTempDir root;
    // The root is given with a trailing "/./", and rootDirectory returns it cleaned to the plain
    // path.
    CProduct product(root.path() + QStringLiteral("/./"));
    EXPECT_EQ(product.rootDirectory(), root.path());
    EXPECT_EQ(product.executablePath(), root.path() + QStringLiteral("/wrenkit"));
    // This constructor gets no listener, yet listener() is not null.
    EXPECT_NE(product.listener(), nullptr) << "a product without a listener still reports somewhere";
}

} // namespace
