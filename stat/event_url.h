#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

/// Signature of an event sent at `timeText`: lower-case hexadecimal MD5 of
/// "websdkprotocol" + `timeText` + the shared secret. Any thread.
QString requestSignature(const QString &timeText);

/// `bytes` with every byte except A-Z, a-z, 0-9, "-", ".", "_" and "~" written
/// as "%" and two upper-case hexadecimal digits.
QByteArray percentEncodeDetails(const QByteArray &bytes);

/// What an event request carries besides its details.
struct EventFields {
    QString eventId;
    QString machineUuid; ///< sent as "mac"
    QString version;     ///< sent as "ver"
    qint64 utcSeconds = 0;
};

/// The full request text of one event: `endpoint` with the query items act,
/// time, key, then eventid, imei (empty), mac, prodid, uid (empty), ver, and
/// last "moreinfo" with `details` as percent-encoded compact JSON. Any thread.
QString buildEventUrl(const QString &endpoint, const EventFields &fields, const QVariantMap &details);
