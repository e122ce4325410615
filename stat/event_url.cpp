/*
 * Builds the statistics request text: fixed and caller fields become query items in a fixed order,
 * a signature binds the time to the secret, and the details follow as percent-encoded JSON.
 */
#include "stat/event_url.h"

#include "i18n/json_variant.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

#include <map>

namespace {

constexpr char kAct[] = "websdkprotocol";
constexpr char kSecret[] = "PelvinRQTarkm";
constexpr char kProductId[] = "Wrenkit";

// A null text would be rendered as a bare key; the collector expects "key=".
QString presentText(const QString &text) {
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

QString requestSignature(const QString &timeText) {
    // The signed text is the act value, then the time exactly as sent in the "time" item, then the
    // secret, so both ends hash the same bytes.
    const QByteArray text = QByteArray(kAct) + timeText.toUtf8() + QByteArray(kSecret);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

QByteArray percentEncodeDetails(const QByteArray &bytes) {
    return bytes.toPercentEncoding();
}

QString buildEventUrl(const QString &endpoint, const EventFields &fields, const QVariantMap &details) {
    const QByteArray moreInfo = percentEncodeDetails(variantToJson(details));
    const QString timeText = QString::number(fields.utcSeconds);

    // The collector reads the fields in key order; a sorted map keeps it so.
    const std::map<QString, QString> sortedFields = {
        {QStringLiteral("eventid"), fields.eventId},
        {QStringLiteral("prodid"), QString::fromLatin1(kProductId)},
        {QStringLiteral("ver"), fields.version},
        {QStringLiteral("mac"), fields.machineUuid},
        {QStringLiteral("imei"), QString()},
        {QStringLiteral("uid"), QString()},
    };

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("act"), QString::fromLatin1(kAct));
    query.addQueryItem(QStringLiteral("time"), timeText);
    query.addQueryItem(QStringLiteral("key"), requestSignature(timeText));
    // These items follow act, time and key in the map's key order: eventid, imei, mac, prodid,
    // uid, ver.
    for (const auto &field : sortedFields)
        query.addQueryItem(field.first, presentText(field.second));
    QUrl url(endpoint);
    url.setQuery(query);
    // moreinfo is appended after url.toString(), so QUrl never touches its encoding.
    return QStringLiteral("%1&moreinfo=%2").arg(url.toString(), QString::fromLatin1(moreInfo));
}
