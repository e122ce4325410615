#include "bootstrap/update_answer.h"

#include "base/version_rules.h"
#include "i18n/json_variant.h"

#include <QVariantMap>

namespace {

/// The offered version out of the server's "updateInfo" member: a bare version,
/// or the address or file name of that version's manifest.
QString offeredVersion(QString value) {
    if (value.startsWith(QLatin1String("http")))
        value = value.mid(value.lastIndexOf(QLatin1Char('/')) + 1);
    if (value.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        value.remove(QStringLiteral(".xml"));
    // Exactly three numbers: a four-part answer is refused, not cut down.
    if (!isValidVersion(value))
        value.clear();
    return value;
}

} // namespace

UpdateInfo parseUpdateAnswer(QByteArray body, const QString &sourceVersion) {
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    // Anything but a JSON object reads as an object without members.
    const QVariantMap answer = variantFromJson(body).toMap();
    UpdateInfo info;
    info.empty = false;
    info.destVersion = offeredVersion(answer.value(QStringLiteral("updateInfo")).toString());
    info.sourceVersion = sourceVersion;
    info.ruleId = answer.value(QStringLiteral("r"));
    return info;
}
