#include "bootstrap/phases_status.h"

#include "i18n/string_table.h"

#include <algorithm>

float transferFraction(qint64 done, qint64 total) {
    if (total <= 0)
        return kFractionTransferStart;
    // Single precision on both operands, as the reporter threads compute it, so
    // a failure line continues the bar exactly where the last progress line left
    // it. Bytes of a base that failed midway count too, so `done` can pass
    // `total`; the bar still stops where installing begins.
    const float fraction =
        static_cast<float>(done) / static_cast<float>(total) * 0.7f + kFractionTransferStart;
    return std::clamp(fraction, kFractionTransferStart, 0.8f);
}

float installFraction(int index, int count) {
    if (count <= 0)
        return 0.8f;
    return 0.8f + 0.18f * static_cast<float>(index) / static_cast<float>(count);
}

QString statusText(const char *key, const QString &name) {
    const QString text = StringTable::text(QString::fromLatin1(key));
    if (name.isNull() || !text.contains(QLatin1String("%1")))
        return text;
    return text.arg(name);
}

void postStatus(ProgressListener *listener, PipelineStage stage, PipelineCode code, const char *key,
                float fraction, const QString &name) {
    if (listener)
        listener->onProgress(stage, code, statusText(key, name), fraction);
}
