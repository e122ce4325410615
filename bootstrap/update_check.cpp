/*
 * Asks the update-check server for an offered version and reports later outcomes to it.
 * checkUpdate builds a digest-signed check4update address, fetches the answer through fetch with
 * its body capped, parses it and stores it in one process-wide record. reportUpdateResult reads
 * that record back, so it sends anything only after checkUpdate has stored a successful answer.
 * The same record holds an optional base-address override that both requests read.
 */
#include "bootstrap/update_check.h"

#include "base/debug_settings.h"
#include "base/version_rules.h"
#include "bootstrap/update_answer.h"
#include "log/log.h"
#include "net/http_request.h"
#include "platform/clock.h"
#include "stat/statistics_identity.h"
#include "wrenkit_config.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrl>

#include <cstdio>

namespace {

const QString kProductId = QStringLiteral("wrenkit-pc");
// Secrets that only take part in the digests; neither is ever sent.
const QByteArray kSigningKey = QByteArrayLiteral("qm7$@w81#hK29dP&3T5XZ)b#NRa4c!v819%mtm27k3pqav8w");
const QByteArray kReportSalt = QByteArrayLiteral("pek7#%9B2*@Hr81");
const QString kReportPrefix = QStringLiteral("15ed");

// One lock guards both the last answer and the override, so a reader never sees a half-copied
// UpdateInfo.
struct UpdateRecord {
    QMutex lock;
    UpdateInfo info;
    QString baseOverride;
};

UpdateRecord &updateRecord() {
    // A function-local static is built on first use, and C++ makes that initialization
    // thread-safe, so any thread may be the first caller.
    static UpdateRecord record;
    return record;
}

void storeUpdateInfo(const UpdateInfo &info) {
    UpdateRecord &record = updateRecord();
    QMutexLocker locker(&record.lock);
    record.info = info;
}

QString md5Hex(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

/// Local wall-clock time as 14 digits, year to second.
QString timeStamp() {
    const platform::LocalTime now = platform::localTimeNow();
    // Each field is zero-padded to its width, for example month 3 becomes "03", so the stamp is
    // always 14 digits.
    return QString::asprintf("%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                             now.second);
}

/// GETs `url` into memory; returns the HTTP status (200 on success), or
/// libcurl's error number when the transfer broke down, and the body. A body
/// above the answer cap fails the request instead of filling memory.
int fetch(const QString &url, QByteArray *body) {
    QBuffer buffer(body);
    buffer.open(QIODevice::WriteOnly);
    HttpRequest request{QUrl(url), &buffer};
    request.setBodyLimit(kMaxUpdateAnswerBytes);
    const HttpOutcome outcome = request.perform();
    // A transport error number is returned in place of the HTTP status, so callers tell success
    // only by the value 200.
    const int status =
        outcome.transportError != 0 ? outcome.transportError : static_cast<int>(outcome.httpStatus);
    std::printf("iRet=%d  url=%s\n", status, url.toUtf8().constData());
    std::fflush(stdout);
    return status;
}

} // namespace

QString updateCheckBaseAddress() {
    {
        UpdateRecord &record = updateRecord();
        QMutexLocker locker(&record.lock);
        if (!record.baseOverride.isEmpty())
            return record.baseOverride;
    }
    const QString configured = debugSetting(QStringLiteral("checkUrl"));
    return configured.isEmpty() ? QStringLiteral(WRENKIT_CHECK_URL) : configured;
}

void setUpdateCheckBaseAddress(const QString &address) {
    UpdateRecord &record = updateRecord();
    QMutexLocker locker(&record.lock);
    record.baseOverride = address;
}

UpdateInfo currentUpdateInfo() {
    UpdateRecord &record = updateRecord();
    QMutexLocker locker(&record.lock);
    return record.info;
}

QString checkUpdate(const QString &sourceVersion) {
    // The normalized text feeds the digest, the address and the stored record alike.
    const QString sv = normalizeVersion(sourceVersion);
    const QString t = timeStamp();
    // n is the MD5 of pid, sv, t and the key in this order. The address must carry the same sv and
    // t values for the digest to match them.
    const QString n = md5Hex(
        QStringLiteral("pid=%1&sv=%2&t=%3&k=%4").arg(kProductId, sv, t, QString::fromLatin1(kSigningKey)));
    const QString url = QStringLiteral("%1/check4update?n=%2&pid=%3&sv=%4&t=%5&uid=0")
                            .arg(updateCheckBaseAddress(), n, kProductId, sv, t);

    QByteArray body;
    const int status = fetch(url, &body);
    LogEntry("checkUpdate", __LINE__) << QStringLiteral("iRet=%1, url=%2").arg(status).arg(url);
    // Any non-200 outcome, including a transport error, empties the record. reportUpdateResult
    // then sends nothing until a later check succeeds.
    if (status != 200) {
        storeUpdateInfo(UpdateInfo());
        return QString();
    }

    const UpdateInfo info = parseUpdateAnswer(body, sv);
    storeUpdateInfo(info);
    return info.destVersion;
}

void reportUpdateResult(ReportKind kind) {
    const UpdateInfo info = currentUpdateInfo();
    if (info.empty)
        return;

    const QString r = info.ruleId.toString();
    // n is the prefix, then the MD5 hex of prefix, r and salt with its first four digits dropped:
    // 4 + 28 = 32 characters. An absent "r" converts to empty text.
    const QString n = kReportPrefix + md5Hex(kReportPrefix + r + QString::fromLatin1(kReportSalt)).mid(4);
    const QString guid = md5Hex(machineUuid());
    const QString t = timeStamp();

    QStringList items;
    // Acquire, Extracted and ExtractFailed add no scode or s item. Only Acquire changes the path.
    switch (kind) {
    case ReportKind::Downloaded:
        items << QStringLiteral("scode=900") << QStringLiteral("s=1");
        break;
    case ReportKind::DownloadFailed:
        items << QStringLiteral("scode=203") << QStringLiteral("s=0");
        break;
    case ReportKind::Installed:
        items << QStringLiteral("scode=901") << QStringLiteral("s=1");
        break;
    case ReportKind::InstallFailed:
        items << QStringLiteral("scode=308") << QStringLiteral("s=0");
        break;
    case ReportKind::Acquire:
    case ReportKind::Extracted:
    case ReportKind::ExtractFailed:
        break;
    }
    items << QStringLiteral("r=") + r << QStringLiteral("n=") + n
          << QStringLiteral("sv=") + info.sourceVersion << QStringLiteral("tv=") + info.destVersion
          << QStringLiteral("guid=") + guid << QStringLiteral("pid=") + kProductId << QStringLiteral("t=") + t
          << QStringLiteral("uid=0");
    const QString path = kind == ReportKind::Acquire ? QStringLiteral("acquire") : QStringLiteral("report");
    const QString url =
        QStringLiteral("%1/%2?%3").arg(updateCheckBaseAddress(), path, items.join(QLatin1Char('&')));

    QByteArray ignored;
    // The answer serves only fetch's printed status line.
    fetch(url, &ignored);
}
