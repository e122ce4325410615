/*
 * Tests of variantFromJson and variantToJson. Parsed integers get the narrowest exact integer
 * type, and a number with no exact integer type becomes Double. Only a single object or array,
 * with optional surrounding whitespace, is accepted, and very deep nesting is refused. Writing
 * produces compact JSON with map members in key order that parses back to an equal value.
 */
#include "i18n/json_variant.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(VariantFromJson, NumbersTakeTheNarrowestExactType) {
    const QVariant parsed = variantFromJson(R"([1, 4294967295, -1, 1.5, "x", null])");
    ASSERT_EQ(parsed.userType(), QMetaType::QVariantList);
    const QVariantList list = parsed.toList();
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[0].userType(), QMetaType::Int);
    EXPECT_EQ(list[1].userType(), QMetaType::UInt);
    EXPECT_EQ(list[1].toUInt(), 4294967295u);
    EXPECT_EQ(list[2].userType(), QMetaType::Int);
    EXPECT_EQ(list[2].toInt(), -1);
    EXPECT_EQ(list[3].userType(), QMetaType::Double);
    EXPECT_EQ(list[4].userType(), QMetaType::QString);
    EXPECT_EQ(list[4].toString(), QStringLiteral("x"));
    // A JSON null becomes an invalid QVariant, not a typed null value.
    EXPECT_FALSE(list[5].isValid());
}

TEST(VariantFromJson, TypeTable) {
    struct Case {
        const char *json;
        int type;
    };
    // Each pair of rows sits on a range edge. 2147483647 is the largest Int, and one more needs
    // UInt. -2147483649 is below the Int range and has no unsigned form, so it becomes LongLong.
    // 4294967296 is past the UInt range. 18446744073709551616 is past the ULongLong range and
    // falls back to Double. Any fraction or exponent gives Double, even for 1.0.
    const Case cases[] = {
        {"2147483647", QMetaType::Int},
        {"2147483648", QMetaType::UInt},
        {"-2147483648", QMetaType::Int},
        {"-2147483649", QMetaType::LongLong},
        {"4294967296", QMetaType::LongLong},
        {"9223372036854775807", QMetaType::LongLong},
        {"9223372036854775808", QMetaType::ULongLong},
        {"18446744073709551615", QMetaType::ULongLong},
        {"18446744073709551616", QMetaType::Double},
        {"1.0", QMetaType::Double},
        {"1e2", QMetaType::Double},
        {"true", QMetaType::Bool},
        {"false", QMetaType::Bool},
        {"{}", QMetaType::QVariantMap},
        {"[]", QMetaType::QVariantList},
    };
    for (const Case &c : cases) {
        // Wrapped in an array because a bare scalar is not an accepted document.
        const QVariant parsed = variantFromJson(QByteArray("[") + c.json + "]");
        ASSERT_EQ(parsed.userType(), QMetaType::QVariantList) << c.json;
        EXPECT_EQ(parsed.toList().value(0).userType(), c.type) << c.json;
    }
}

TEST(VariantFromJson, ObjectsDecodeUtf8AndKeepTheLaterOfRepeatedNames) {
    const QVariant parsed =
        variantFromJson(u8R"({"ключ": "значение \u00e9", "k": 1, "k": [true, {"n": null}]})");
    ASSERT_EQ(parsed.userType(), QMetaType::QVariantMap);
    const QVariantMap map = parsed.toMap();
    EXPECT_EQ(map.value(QStringLiteral("ключ")).toString(), QStringLiteral("значение é"));
    // The second "k" replaced the earlier value 1, so k now holds the two-element list.
    const QVariantList k = map.value(QStringLiteral("k")).toList();
    ASSERT_EQ(k.size(), 2);
    EXPECT_EQ(k[0].userType(), QMetaType::Bool);
    EXPECT_TRUE(k[1].toMap().contains(QStringLiteral("n")));
    EXPECT_FALSE(k[1].toMap().value(QStringLiteral("n")).isValid());
}

TEST(VariantFromJson, RejectsWhatIsNotOneObjectOrArray) {
    // Each entry is rejected for one reason: it is empty or blank, it is a bare scalar, it has
    // trailing text or a second document, it has a trailing comma, it is unterminated, or it
    // starts with a byte-order mark. The two entries built with an explicit size keep their NUL
    // byte, so the parser has to honour the full length rather than stop at the NUL.
    const QByteArray rejected[] = {
        "",
        "   ",
        "42",
        "\"text\"",
        "null",
        "{} x",
        "{}{}",
        "[1,]",
        "{\"a\":1",
        "\xEF\xBB\xBF{\"a\":1}", // byte-order mark
        QByteArray("{}\0{}", 5), // text after a NUL byte is still trailing text
        QByteArray("[1]\0", 4),
    };
    for (const QByteArray &json : rejected)
        EXPECT_FALSE(variantFromJson(json).isValid()) << json.toHex().constData();

    // Leading and trailing spaces, tabs and line ends around the one document are allowed.
    EXPECT_EQ(variantFromJson(" \r\n\t{\"a\":1} \r\n").userType(), QMetaType::QVariantMap);
}

TEST(VariantFromJson, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    // 200000 nested arrays must give an invalid result rather than overflow the stack. Because 512
    // levels still parse, the depth limit is at least 512.
    const QByteArray deep = QByteArray(200000, '[') + QByteArray(200000, ']');
    EXPECT_FALSE(variantFromJson(deep).isValid());

    const QByteArray allowed = QByteArray(512, '[') + QByteArray(512, ']');
    EXPECT_TRUE(variantFromJson(allowed).isValid());
}

TEST(VariantToJson, WritesEachTypeCompactly) {
    struct Case {
        QVariant value;
        const char *json;
    };
    // The non-obvious rows are these. -0.0 is written as 0. NaN and infinity become null because
    // JSON has no form for them. 1/3 is written with 15 significant digits. QChar '7' converts to
    // the number 7, while 'x' gives -1. A QDate has no JSON form and is written as null.
    const Case cases[] = {
        {QVariant(true), "true"},
        {QVariant(-7), "-7"},
        {QVariant(4294967295u), "4294967295"},
        {QVariant(qlonglong(-9223372036854775807LL - 1)), "-9223372036854775808"},
        {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615"},
        {QVariant(0.1), "0.1"},
        {QVariant(1.0 / 3.0), "0.333333333333333"},
        {QVariant(1.0), "1"},
        {QVariant(1e20), "1e+20"},
        {QVariant(1.5e-7), "1.5e-07"},
        {QVariant(2.5f), "2.5"},
        {QVariant(-0.0), "0"}, // "-0" would read back as the integer 0
        {QVariant(std::numeric_limits<double>::quiet_NaN()), "null"},
        {QVariant(std::numeric_limits<double>::infinity()), "null"},
        {QVariant(QChar(u'7')), "7"},
        {QVariant(QChar(u'x')), "-1"},
        {QVariant(QStringLiteral("a\"b\\c\n\u00e9/")), "\"a\\\"b\\\\c\\n\xC3\xA9/\""},
        {QVariant(QStringList{QStringLiteral("x"), QStringLiteral("y")}), "[\"x\",\"y\"]"},
        {QVariant(QVariantList{1, QVariant(), QStringLiteral("s")}), "[1,null,\"s\"]"},
        {QVariant(), "null"},
        {QVariant(QDate(2020, 1, 1)), "null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(variantToJson(c.value), QByteArray(c.json)) << c.json;
}

TEST(VariantToJson, MapMembersFollowKeyOrderAndRoundTrip) {
    QVariantMap inner;
    inner.insert(QStringLiteral("z"), QVariantList{1, 2});
    QVariantMap map;
    map.insert(QStringLiteral("b"), 2);
    map.insert(QStringLiteral("a"), QStringLiteral("один"));
    map.insert(QStringLiteral("c"), inner);
    const QByteArray json = variantToJson(map);
    // QVariantMap iterates in key order, so "b", although inserted first, is written after "a".
    EXPECT_EQ(json, QByteArray(u8R"({"a":"один","b":2,"c":{"z":[1,2]}})"));
    // Every value here reads back with the type it was stored with, so the whole map compares
    // equal.
    EXPECT_EQ(variantFromJson(json), QVariant(map));
}

} // namespace
