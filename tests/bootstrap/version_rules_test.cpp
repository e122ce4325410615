/*
 * Checks the version-string rules. isValidVersion accepts exactly three runs of ASCII digits
 * joined by dots. normalizeVersion cuts text of four or more dot-separated parts to its first
 * three. compareVersions orders part by part as numbers. The built-in version is pinned and must
 * pass the same rule.
 */
#include "base/version_rules.h"

#include <gtest/gtest.h>

TEST(VersionRulesTest, BuiltInVersionIsValid) {
    // Pins the built-in version; changing it means changing this expectation too.
    EXPECT_STREQ(PRODUCT_VERSION_STRING, "1.1.4");
    EXPECT_TRUE(isValidVersion(QString::fromLatin1(PRODUCT_VERSION_STRING)));
}

TEST(VersionRulesTest, IsValidVersionNeedsExactlyThreeDigitRuns) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("1.2.3"), true},
        {QStringLiteral("0.0.0"), true},
        {QStringLiteral("10.200.3000"), true},
        {QStringLiteral("01.02.03"), true},
        {QStringLiteral("1.2.3.4"), false},
        {QStringLiteral("1.2"), false},
        {QStringLiteral(" 1.2.3"), false},
        {QStringLiteral("1.2.3 "), false},
        {QStringLiteral("1.2.3."), false},
        {QStringLiteral(".1.2.3"), false},
        {QStringLiteral("1..3"), false},
        {QStringLiteral("1.2.3\n"), false},
        {QStringLiteral("1.2.x"), false},
        {QStringLiteral("+1.2.3"), false},
        {QStringLiteral("-1.2.3"), false},
        {QStringLiteral("1,2,3"), false},
        {QString(), false},
        // Digits outside ASCII would be valid yet not comparable as numbers.
        {QString::fromUtf8("\xd9\xa1.\xd9\xa2.\xd9\xa3"), false}, // Arabic-Indic 1.2.3
        {QString::fromUtf8("\xef\xbc\x91.2.3"), false},           // fullwidth 1
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidVersion(c.text), c.valid) << c.text.toStdString();
}

// The cut is textual. Text with fewer than three dots is returned unchanged, spaces included.
// Otherwise everything from the third dot on is dropped. So "1.2.3." becomes "1.2.3" (its fourth
// part is empty), "..." becomes "..", and non-digit parts pass through.
TEST(VersionRulesTest, NormalizeVersionKeepsTheFirstThreeOfFourOrMoreParts) {
    const struct {
        QString text;
        QString normalized;
    } cases[] = {
        {QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3")},
        {QStringLiteral("1.2.3.4.5"), QStringLiteral("1.2.3")},
        {QStringLiteral("1.0.0.7"), QStringLiteral("1.0.0")},
        {QStringLiteral("1.2.3."), QStringLiteral("1.2.3")},
        {QStringLiteral("..."), QStringLiteral("..")},
        {QStringLiteral("a.b.c.d"), QStringLiteral("a.b.c")},
        {QStringLiteral("%2.x.y.z"), QStringLiteral("%2.x.y")},
        {QStringLiteral("1.2.3"), QStringLiteral("1.2.3")},
        {QStringLiteral("1.2"), QStringLiteral("1.2")},
        {QStringLiteral(" 1.2 "), QStringLiteral(" 1.2 ")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeVersion(c.text), c.normalized) << c.text.toStdString();

    // Normalizing makes a four-part build number valid, but cannot make a two-part one valid.
    EXPECT_TRUE(isValidVersion(normalizeVersion(QStringLiteral("1.0.0.7"))));
    EXPECT_FALSE(isValidVersion(normalizeVersion(QStringLiteral("1.2"))));
}

// Missing parts count as zero, so "1.2" equals "1.2.0" and an empty string equals "0.0.0". A part
// that is not a plain digit run, such as "a", "" or "-1", also counts as zero.
TEST(VersionRulesTest, CompareVersionsOrdersPartsAsNumbers) {
    const struct {
        QString a;
        QString b;
        int order;
    } cases[] = {
        {QStringLiteral("1.2"), QStringLiteral("1.2.0"), 0},
        {QStringLiteral("1.10.0"), QStringLiteral("1.9.9"), 1},
        {QStringLiteral("1.1.4"), QString(), 1},
        {QString(), QStringLiteral("0.0.0"), 0},
        {QStringLiteral("1.1.4"), QStringLiteral("1.1.4"), 0},
        {QStringLiteral("1.2.3"), QStringLiteral("1.2.4"), -1},
        {QStringLiteral("2.0.0"), QStringLiteral("10.0.0"), -1},
        {QStringLiteral("1.2.3.1"), QStringLiteral("1.2.3"), 1},
        {QStringLiteral("1.2.3.0.0"), QStringLiteral("1.2.3"), 0},
        {QStringLiteral("01.002.3"), QStringLiteral("1.2.3"), 0},
        {QStringLiteral("1.a.3"), QStringLiteral("1.0.3"), 0},
        {QStringLiteral("1.a.3"), QStringLiteral("1.1.0"), -1},
        {QStringLiteral("1..3"), QStringLiteral("1.0.3"), 0},
        {QStringLiteral("-1.0.0"), QStringLiteral("0.0.0"), 0},
        // Parts too long for any integer type still order by value.
        {QStringLiteral("1.99999999999999999999.0"), QStringLiteral("1.2.0"), 1},
        {QStringLiteral("1.99999999999999999999"), QStringLiteral("1.99999999999999999998.7"), 1},
        {QStringLiteral("0.0.4294967296"), QStringLiteral("0.0.1"), 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the arguments must negate the result, so every case checks both directions.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}
