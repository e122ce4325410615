#include "stat/report_event.h"

#include "stat/event_url.h"
#include "stat/statistics_endpoint.h"
#include "stat/statistics_identity.h"
#include "stat/statistics_sender.h"

#include <QDateTime>

void reportEvent(const QString &eventId, const QVariantMap &details) {
    EventFields fields;
    fields.eventId = eventId;
    fields.machineUuid = machineUuid();
    fields.version = installedVersion();
    // The time is the event's, taken now, not when the request leaves.
    fields.utcSeconds = QDateTime::currentSecsSinceEpoch();
    StatisticsSender::instance().enqueue(buildEventUrl(statisticsEndpoint(), fields, details));
}
