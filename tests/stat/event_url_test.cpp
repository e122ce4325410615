/*
 * Checks buildEventUrl, which turns EventFields and a details map into a collector URL. The URL
 * has fixed query items in a set order, a signature over the time text, and the details as compact
 * JSON, percent-encoded as the last item. requestSignature and percentEncodeDetails are also
 * checked alone.
 */
#include "stat/event_url.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Fixed fields shared by the URL tests. The braces in machineUuid exercise percent-encoding of the
// mac item.
EventFields sampleFields() {
    EventFields fields;
    fields.eventId = QStringLiteral("101");
    fields.machineUuid = QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    fields.version = QStringLiteral("1.1.4");
    fields.utcSeconds = 1700000000;
    return fields;
}

TEST(EventUrl, HasEveryItemInTheCollectorsOrder) {
    const QString url =
        buildEventUrl(QStringLiteral("https://stat.example/c.gif"), sampleFields(), QVariantMap());
    // Empty details still give moreinfo as an empty JSON object, and imei and uid are present but
    // empty.
    EXPECT_EQ(
        url.toStdString(),
        "https://stat.example/c.gif?act=websdkprotocol&time=1700000000"
        "&key=628191d3a592ab3fd55be3af45c5e445"
        "&eventid=101&imei=&mac=%7B0f8fad5b-d9cb-469f-a165-70867728950e%7D&prodid=Wrenkit&uid=&ver=1.1.4"
        "&moreinfo=%7B%7D");
}

TEST(EventUrl, KeySignsTheTimeText) {
    // MD5 of "websdkprotocol" + time + "PelvinRQTarkm", lower-case hexadecimal.
    EXPECT_EQ(requestSignature(QStringLiteral("1700000000")).toStdString(),
              "628191d3a592ab3fd55be3af45c5e445");
    EXPECT_EQ(requestSignature(QString()).toStdString(), "2d1f992c3b1a9b04c2c22dc38aebfa37");
}

TEST(EventUrl, DetailsAreCompactJsonEncodedAsUtf8AndComeLast) {
    QVariantMap details;
    details.insert(QStringLiteral("name"), QStringLiteral("Quorvia 中文 ü&x=1"));
    details.insert(QStringLiteral("code"), -3);
    // The keys come out sorted, so code precedes name although it was inserted after it. Non-ASCII
    // text is encoded from its UTF-8 bytes, and & and = are escaped so they cannot split the
    // query.
    const QString url = buildEventUrl(QStringLiteral("https://stat.example/c.gif"), sampleFields(), details);

    const QString expected = QStringLiteral("&moreinfo=%7B%22code%22%3A-3%2C%22name%22%3A%22Quorvia%20"
                                            "%E4%B8%AD%E6%96%87%20%C3%BC%26x%3D1%22%7D");
    EXPECT_TRUE(url.endsWith(expected)) << url.toStdString();
    // The encoded details keep the query intact: they read back as one item.
    const QUrlQuery query(QUrl(url, QUrl::TolerantMode));
    // Ten items: act, time, key, eventid, imei, mac, prodid, uid, ver and moreinfo.
    EXPECT_EQ(query.queryItems().size(), 10);
    EXPECT_EQ(query.queryItems().last().first, QStringLiteral("moreinfo"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("moreinfo"), QUrl::FullyDecoded),
              QStringLiteral("{\"code\":-3,\"name\":\"Quorvia 中文 ü&x=1\"}"));
}

TEST(EventUrl, PercentEncodingKeepsOnlyUnreservedBytes) {
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"{} +/%", "%7B%7D%20%2B%2F%25"},
        {"\xc3\xbc", "%C3%BC"},
        {"", ""},
    };
    // Space becomes %20, not +, hexadecimal digits are upper case, and empty input stays empty.
    for (const auto &c : cases)
        EXPECT_EQ(percentEncodeDetails(c.in), c.out) << c.in.toStdString();
}

} // namespace
